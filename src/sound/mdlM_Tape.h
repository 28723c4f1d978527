#pragma once
// The announcement tape: the route's announcements loaded when a route is set, stepped forward
// and back by the tape buttons, each announced after an optional chime and spoken by the
// announcer. It reaches the console and the options through TapeHost, so it holds no widget.

#include "SpeechEngine.h"
#include "SpeechText.h"
#include "TapeFile.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace faruna {

// What the tape touches outside itself: its group on the console, the sound options and the
// sound channels.
class TapeHost
{
public:
    virtual ~TapeHost() = default;
    virtual void setGroupCaption(const QString &caption) = 0;
    virtual void setGroupEnabled(bool enabled) = 0;
    // The four tape buttons.
    virtual void setButtonsEnabled(bool enabled) = 0;
    // Why the route's announcement file was refused, for the operator; empty when it was not.
    virtual void setGroupToolTip(const QString &) {}
    // "常に右記のサウンドを鳴らす" for the tape (the fixed pre-announcement sound) is chosen.
    virtual bool fixedSoundChosen() const = 0;
    // The sound path of the sound page's entry `index` (3 fixed, 4..6 for flags 1..3).
    virtual QString soundPath(int index) const = 0;
    // The wait flag for pre-announcement sounds: -1 for synchronous play, 0 otherwise.
    virtual std::int16_t soundWaitFlag() const = 0;
    virtual void playSound(const QString &path, const QString &channel, std::int16_t wait,
                           std::int16_t pause) = 0;
    // The name of the running system.
    virtual QString osInfo() const = 0;
};

class mdlM_Tape
{
public:
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;

    // `engine` makes the announcer at TapeInit; it gives nothing when there is none.
    mdlM_Tape(TapeHost &host, EngineFactory engine);
    ~mdlM_Tape();

    void TapeInit();
    // Reads the route's announcement file and puts it in service at once.
    void LoadTapeData(const QString &folder, const QString &route);
    // The same in two steps, for a route setting that may still be refused after the file is
    // read: the tape in service always belongs to the route in service. Staging reads the file
    // and holds what it gave; committing puts it in service (a file that did not load leaves no
    // tape), discarding keeps the tape in service and its position.
    void stageTapeData(const QString &folder, const QString &route);
    void commitStagedTape();
    void discardStagedTape();
    void TapeRelease();
    void TapeNext();
    void TapeBack();
    void SpeakEntry(std::int32_t position);
    // The stop button.
    void StopSpeech();

    // Flags of the entry at a 1-based position; 0 outside 1..count.
    std::int16_t stepFlagAt(std::int32_t position) const;
    std::int16_t soundFlagAt(std::int32_t position) const;

    std::int32_t position() const { return m_position; }
    std::int32_t count() const { return static_cast<std::int32_t>(m_entries.size()); }
    const std::vector<TapeEntry> &entries() const { return m_entries; }
    bool engineAvailable() const { return m_available; }
    // The route in service has a tape: its file was read without error.
    bool hasTape() const { return m_hasTape; }
    // Why the announcement file of the route in service was refused: its name and what the
    // reader found. Empty when it loaded, and when there was no such file.
    const QString &lastLoadProblem() const { return m_problem; }
    // The announcer while the engine is held; nothing before TapeInit and after TapeRelease.
    SpeechEngine *engine() const { return m_engine.get(); }

    // Builds the tape of a route whose announcement file is missing (not refused); no entries
    // leave the route without a tape, as before.
    using TapeGenerator = std::function<std::vector<TapeEntry>()>;
    void setTapeGenerator(TapeGenerator generator) { m_generate = std::move(generator); }
    // The tape in service was built by the generator.
    bool generated() const { return m_generated; }

    // The readings dictionary of a broadcast data folder (Readings::fileName() there), read
    // again only when the file has changed, and handed to the announcer. Every route setting
    // reads it from the folder of the route's tape.
    void loadReadings(const QString &folder);
    std::shared_ptr<const Readings> readings() const { return m_readings; }
    // What the dictionary's reader had to leave out, one line each; empty when all was read.
    const QStringList &readingsProblems() const { return m_readingsProblems; }

private:
    // Sound page entry for a flag sound, 0 for none.
    static int flagSound(std::int16_t soundFlag);
    void announce(const QString &sound, const QString &channel);

    // What a route setting read, until its route is in service or refused.
    struct StagedTape
    {
        TapeFileResult read;
        QString problem;
    };

    TapeHost &m_host;
    EngineFactory m_makeEngine;
    std::unique_ptr<SpeechEngine> m_engine;
    bool m_available = false;
    std::vector<TapeEntry> m_entries;
    std::int32_t m_position = 0;
    bool m_hasTape = false;
    QString m_problem;
    std::optional<StagedTape> m_staged;
    TapeGenerator m_generate;
    bool m_generated = false;

    void showProblems();
    // What the dictionary was read from: its path, time and size.
    struct ReadingsStamp
    {
        QString path;
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const ReadingsStamp &) const = default;
    };
    std::optional<ReadingsStamp> m_readingsStamp;
    std::shared_ptr<const Readings> m_readings;
    QStringList m_readingsProblems;
};

} // namespace faruna
