#pragma once
// What passengers and the driver hear and see beyond the tape: the stop button (the lamp
// 「とまります」, its chime and 「次、とまります。」), the driver's ten message buttons, and the
// announcements built from the stop names for a route without a tape. The stop request itself
// is the display model's; this lights it through the controller and sounds when it lights,
// whoever lit it. Its keys are the program's (on the console and the display shown); settings
// in [stop], [announcer] and [messages] of the model's settings.

#include "stop/ChimeFile.h"
#include "stop/MessageWindow.h"
#include "stop/StopSettings.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMenu;

namespace faruna {

class DisplayController;
class DisplayModel;
class Form1;
class ModelSettings;
class ProgramKeys;
class mdlM_Tape;
class SampleBuffer;
class SpeechEngine;
class StopLamp;

class StopAnnouncer : public QObject
{
    Q_OBJECT

public:
    using EngineSource = std::function<SpeechEngine *()>;

    // Puts the lamp on the panel and binds its keys among the program's (which outlive it);
    // reads the settings. A press is refused while the console is disabled.
    StopAnnouncer(Form1 &panel, ProgramKeys &keys, const QWidget &console, DisplayModel &model,
                  DisplayController &controller, ModelSettings &settings, EngineSource engine,
                  QObject *parent = nullptr);
    ~StopAnnouncer() override;

    // The announcer exists now (or anew): the texts that may be asked for at any moment are
    // synthesised ahead, and the user's chime is read if it has not been.
    void engineReady();

    // The stop button, as a passenger presses it: through the display's controller.
    void pressStopButton();
    // Message button 0..9 (Ctrl+1 .. Ctrl+0).
    void speakMessage(int index);
    void showMessageWindow();

    // The panel menu's items: 「降車ボタン」, 「案内放送...」 and 「放送の設定...」.
    void addMenuItems(QMenu &menu);

    const StopSettings &stopSettings() const { return m_stop; }
    const AnnouncerSettings &announcerSettings() const { return m_announcer; }
    const MessageSettings &messageSettings() const { return m_messages; }
    // Each takes effect at once and is saved in its section; false (nothing changed) for a key
    // the stop button cannot have. `chosen`: the chime file as the settings dialog has read it,
    // taken as it is when it is the file the settings name; otherwise a new file is read here.
    bool setStopSettings(const StopSettings &settings, const ChimeFile *chosen = nullptr);
    void setAnnouncerSettings(const AnnouncerSettings &settings);
    void setMessageSettings(const MessageSettings &settings);

    // The tape for a route with these stops when the option is on; no entries when it is off.
    std::vector<TapeEntry> generatedTape(const QStringList &stops) const;
    // Builds the tape of every route without a tape file from the stops `stops` gives (the
    // route in service's, read when its tape is put in service).
    void serveTape(mdlM_Tape &tape, std::function<QStringList()> stops);

    // The chime at the mixer's rate: the user's wave, read when it was chosen and again only
    // when the file has changed since; the built-in 「ピンポーン」 when there is none or it cannot
    // be played, which is told once (until the file plays again or another is chosen).
    std::shared_ptr<const SampleBuffer> chime();
    // The user's chime file as last read; nothing before it has been read or when there is none.
    const ChimeFile *chimeFile() const { return m_userChime ? &*m_userChime : nullptr; }
    // The built-in chime's wave file.
    static QByteArray builtinChime();

    StopLamp &lamp() { return *m_lamp; }
    MessageWindow *messageWindow() const { return m_window; }
    // Why the last save of the settings failed; empty when it did not.
    const QString &saveProblem() const { return m_saveProblem; }

private:
    // A chime started by the key before its request ran; it stays only if the request lights.
    struct EarlyChime
    {
        std::shared_ptr<const SampleBuffer> lead;
        std::uint64_t voice = 0; // on a mixer voice of its own; 0: on the announcer's channel
    };

    // True when a request made now lights the lamp: nothing can change the display before it runs.
    bool requestWillLight() const;
    void startChimeEarly();
    void cutEarlyChime();
    void announceStop();
    void bindKeys();
    void keepTextsPrepared();
    std::shared_ptr<const SampleBuffer> builtinChimeAt(int rate);
    void tellChimeProblem(const QString &problem);
    void save();

    Form1 &m_panel;
    ProgramKeys &m_keys;
    const QWidget &m_console;
    DisplayModel &m_model;
    DisplayController &m_controller;
    ModelSettings &m_settings;
    EngineSource m_engine;
    StopSettings m_stop;
    AnnouncerSettings m_announcer;
    MessageSettings m_messages;
    StopLamp *m_lamp = nullptr; // owned by the panel
    QPointer<MessageWindow> m_window;
    std::optional<ChimeFile> m_userChime;
    std::shared_ptr<const SampleBuffer> m_builtinChime;
    QString m_chimeTold; // the last chime problem told, so it is told only once
    std::optional<EarlyChime> m_early;
    QString m_saveProblem;
};

} // namespace faruna
