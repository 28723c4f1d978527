/*
 * Takes the place of the speech engine and the console around a tape, so that a test can drive the
 * tape and compare what it asked for. Both recorders append to one log that the test owns, which
 * is what makes the order between sounds and speech visible. They hold it by reference, so it has
 * to outlive them. Captions and enabled states are not logged; the host keeps the latest value,
 * and it answers the tape's questions from fields the test may set at any time.
 */
#pragma once
// A tape with a recording announcer and host: what the tape asks of them, in order.

#include "common/Cp932.h"
#include "sound/mdlM_Tape.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace faruna::test {

// Every call the tape made, as text: "stop", "speak:<text>", "prepare:<a>|<b>",
// "sound:<path>@<channel>/<wait>", "state".
using CallLog = std::vector<QString>;

class RecordingEngine : public SpeechEngine
{
public:
    // The state is fixed for the engine's life: one made with true still answers true after a
    // Stop().
    explicit RecordingEngine(CallLog &log, bool state = false) : m_log(log), m_state(state) {}
    void Speak(const QString &text) override { m_log.push_back("speak:" + text); }
    void speakWith(const QString &text, const VoiceSettings &settings) override
    {
        m_log.push_back("speakWith:" + text);
        triedSettings = settings;
    }
    void Stop() override { m_log.push_back("stop"); }
    bool State() const override
    {
        // Allowed in a const method because the member is a reference, and the log it refers to is
        // not const.
        m_log.push_back("state");
        return m_state;
    }
    void prepare(const QStringList &texts) override
    {
        m_log.push_back("prepare:" + texts.join('|'));
    }
    VoiceSettings voiceSettings() const override { return m_settings; }
    void setVoiceSettings(const VoiceSettings &settings) override { m_settings = settings; }

    VoiceSettings triedSettings; // of the last speakWith

private:
    CallLog &m_log;
    bool m_state;
    VoiceSettings m_settings;
};

class RecordingHost : public TapeHost
{
public:
    explicit RecordingHost(CallLog &log) : m_log(log) {}
    void setGroupCaption(const QString &c) override { caption = c; }
    void setGroupEnabled(bool e) override { groupEnabled = e; }
    void setButtonsEnabled(bool e) override { buttonsEnabled = e; }
    bool fixedSoundChosen() const override { return fixedSound; }
    QString soundPath(int index) const override { return QStringLiteral("snd%1.wav").arg(index); }
    std::int16_t soundWaitFlag() const override { return wait; }
    void playSound(const QString &path, const QString &channel, std::int16_t w,
                   std::int16_t pause) override
    {
        // The entry ends in the wait flag and then the pause, so "sound:snd4.wav@S3/0/0" has 0 for
        // both.
        m_log.push_back(QStringLiteral("sound:%1@%2/%3/%4").arg(path, channel).arg(w).arg(pause));
    }
    QString osInfo() const override { return os; }

    QString caption = QStringLiteral("音合使用不可");
    bool groupEnabled = false;
    bool buttonsEnabled = false;
    bool fixedSound = false;
    std::int16_t wait = 0;
    QString os = QStringLiteral("Debian GNU/Linux 12 (bookworm)");

private:
    CallLog &m_log;
};

} // namespace faruna::test
