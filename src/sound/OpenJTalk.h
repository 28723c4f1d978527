#pragma once
// The synthesiser behind the announcer's voice: Open JTalk's program, run once per text with an
// argument list (never a shell). The text goes in on standard input, the wave and the analysis
// come back through files in a private temporary folder. synthesize() blocks (for tools); the
// announcer starts its runs with startOpenJTalk() and hears of their end from the process.

#include "VoiceSettings.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>

class QProcess;

namespace faruna {

class SampleBuffer;

// Where the synthesiser's program and dictionary are.
struct JTalkSetup
{
    QString program;
    QString dictionary;
};

// The installed program and dictionary, or nothing when either is missing.
std::optional<JTalkSetup> findOpenJTalk();

// A voice file the synthesiser may be handed: an absolute path of a regular file named
// *.htsvoice, so that it can never be read as an option.
bool isUsableVoice(const QString &path);

// The voice that settings name, or the first installed one; empty when there is none.
QString chooseVoice(const VoiceSettings &settings, const QStringList &installed);

// What the synthesiser made of a text.
struct Synthesis
{
    QByteArray wave;         // a complete Wave file; empty on failure or for nothing to say
    QString reading;         // the katakana reading it used, with 、 for pauses
    QStringList unreadWords; // words it could not read (it pauses there)
    QString error;           // why nothing was made, for a user
};

// The argument list for one run; text never appears in it.
QStringList openJTalkArguments(const JTalkSetup &setup, const QString &voice,
                               const VoiceSettings &settings, const QString &waveFile,
                               const QString &traceFile);

// Starts one run on `input` (already speechInput()): the wave goes to waveFile, the analysis to
// traceFile when one is given. In the background (work nobody waits for yet) the synthesiser
// runs at a lower priority than the window. Returns at once; `process` reports the end.
void startOpenJTalk(QProcess &process, const JTalkSetup &setup, const QString &voice,
                    const VoiceSettings &settings, const QString &input, const QString &waveFile,
                    const QString &traceFile = {}, bool background = false);

// The wave a finished run wrote; nothing when it is missing, not a regular file or too big.
QByteArray readOpenJTalkWave(const QString &waveFile);

// Runs the synthesiser on speechInput(text). `cancel` set from another thread ends the run
// early (nothing is returned). Gives up after `timeoutMs`. In the background (work nobody
// waits for yet) the synthesiser runs at a lower priority than the window.
Synthesis synthesize(const JTalkSetup &setup, const QString &voice, const VoiceSettings &settings,
                     const QString &text, bool wantReading,
                     const std::atomic<bool> *cancel = nullptr, int timeoutMs = 20000,
                     bool background = false);

// The reading and the unread words from the synthesiser's analysis output.
void parseAnalysis(const QByteArray &trace, QString &reading, QStringList &unreadWords);

} // namespace faruna
