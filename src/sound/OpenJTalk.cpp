/*
 * Turns a text into speech by running an external synthesiser as a child process, then reads its
 * wave and analysis back from files. synthesize() is the blocking path: it makes a temporary
 * folder, has runOnce() start and poll the process, and maps how the run ended to a result or an
 * error message. startOpenJTalk() is the shared first step, so a caller with its own QProcess gets
 * the same arguments and input and collects the sound with readOpenJTalkWave(). parseAnalysis()
 * turns the trace file into a reading and a list of unread words.
 */
#include "OpenJTalk.h"
#include "common/FileSystem.h"

#include "SpeechText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <unistd.h>

namespace faruna {

namespace {

// Where Debian installs the program and the dictionary (open-jtalk, open-jtalk-mecab-naist-jdic);
// a locally built copy under /usr/local counts as well.
const char *const ProgramPlaces[] = {"/usr/bin/open_jtalk", "/usr/local/bin/open_jtalk"};
const char *const DictionaryPlaces[] = {"/var/lib/mecab/dic/open-jtalk/naist-jdic",
                                        "/usr/local/share/open_jtalk/dic"};

// A 600-second mono 16-bit wave at 48 kHz is about 58 MB: nothing spoken is longer.
constexpr qint64 MaxWaveBytes = qint64(64) << 20;
// A trace above 16 MiB (16,777,216 bytes) is treated like a missing one: the reading comes out
// empty while the wave is kept.
constexpr qint64 MaxTraceBytes = qint64(16) << 20;
// Also the longest a cancel request goes unnoticed between two looks at the flag.
constexpr int PollMs = 20;
// Added to the niceness the child inherits: from the usual 0 it runs at 10, and a higher number
// means less processor time under load.
constexpr int BackgroundNice = 10;

QString number(double value)
{
    return QString::number(value, 'f', 3);
}

// An empty result stands for a missing, irregular, oversized or unopenable file as well as for an
// empty one; callers can't tell these apart.
QByteArray readBounded(const QString &path, qint64 limit)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > limit)
        return {};
    QFile file(path);
    if (!openRegularFile(file))
        return {};
    // The limit is applied again because the file may have grown since its size was checked.
    return file.read(limit);
}

} // namespace

// Program and dictionary are looked up separately, so they may come from different installations.
// Within each list the first match wins, which makes the order of the places their preference.
std::optional<JTalkSetup> findOpenJTalk()
{
    JTalkSetup setup;
    for (const char *place : ProgramPlaces) {
        const QFileInfo info(QString::fromLatin1(place));
        if (info.isFile() && info.isExecutable()) {
            setup.program = info.filePath();
            break;
        }
    }
    for (const char *place : DictionaryPlaces) {
        const QString dir = QString::fromLatin1(place);
        // The folder alone isn't enough: it counts as a dictionary when sys.dic is in it.
        if (QFileInfo(dir + QStringLiteral("/sys.dic")).isFile()) {
            setup.dictionary = dir;
            break;
        }
    }
    if (setup.program.isEmpty() || setup.dictionary.isEmpty())
        return std::nullopt;
    return setup;
}

// Looks at the path, the file's type and its suffix, not at the contents. A damaged voice passes
// here and shows up later as a failed run in synthesize().
bool isUsableVoice(const QString &path)
{
    const QFileInfo info(path);
    return info.isAbsolute() && info.isFile() &&
           info.suffix().compare(QStringLiteral("htsvoice"), Qt::CaseInsensitive) == 0;
}

// A configured voice that has since been moved or deleted is passed over without an error, and the
// order of `installed` then decides.
QString chooseVoice(const VoiceSettings &settings, const QStringList &installed)
{
    if (isUsableVoice(settings.voice))
        return settings.voice;
    for (const QString &voice : installed) {
        if (isUsableVoice(voice))
            return voice;
    }
    return {};
}

QStringList openJTalkArguments(const JTalkSetup &setup, const QString &voice,
                               const VoiceSettings &settings, const QString &waveFile,
                               const QString &traceFile)
{
    // Clamped here, where the command line is built, so both synthesize() and direct callers of
    // startOpenJTalk() are covered.
    const VoiceSettings c = settings.clamped();
    QStringList args{
        QStringLiteral("-x"), setup.dictionary,  QStringLiteral("-m"),  voice,
        QStringLiteral("-r"), number(c.speed),   QStringLiteral("-fm"), number(c.pitch),
        QStringLiteral("-g"), number(c.volume),  QStringLiteral("-jf"), number(c.intonation),
        QStringLiteral("-a"), number(c.quality), QStringLiteral("-ow"), waveFile};
    if (!traceFile.isEmpty())
        args << QStringLiteral("-ot") << traceFile;
    return args;
}

void startOpenJTalk(QProcess &process, const JTalkSetup &setup, const QString &voice,
                    const VoiceSettings &settings, const QString &input, const QString &waveFile,
                    const QString &traceFile, bool background)
{
    // Results travel through files, so nothing here reads the program's output. Both redirections
    // must be set before start() to take effect.
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    // The modifier runs in the child between fork and exec, so the window's own process keeps its
    // priority. Only async-signal-safe calls belong there. If nice() fails, the run goes on at
    // normal priority.
    if (background)
        process.setChildProcessModifier([] { (void)nice(BackgroundNice); });
    process.start(setup.program, openJTalkArguments(setup, voice, settings, waveFile, traceFile));
    // A start that failed at once leaves nothing to write to; the caller learns of it from the
    // process object, as runOnce() does through waitForStarted().
    if (process.state() == QProcess::NotRunning)
        return;
    // Held until the program reads it; one line of at most MaxSpeechBytes fits any pipe.
    process.write(input.toUtf8() + '\n');
    // Gives the program its end of input; QProcess closes the channel after the pending bytes have
    // been written.
    process.closeWriteChannel();
}

QByteArray readOpenJTalkWave(const QString &waveFile)
{
    return readBounded(waveFile, MaxWaveBytes);
}

namespace {

enum class RunEnd
{
    Made,
    NotStarted,
    Failed,
    TimedOut,
    Cancelled,
};

// Time is counted in polls that ran out, not read from a clock: with a limit of 20000 ms the run
// is killed after 1000 polls of 20 ms.
RunEnd runOnce(const JTalkSetup &setup, const QString &voice, const VoiceSettings &settings,
               const QString &input, const QString &waveFile, const QString &traceFile,
               const std::atomic<bool> *cancel, int timeoutMs, bool background)
{
    QProcess process;
    startOpenJTalk(process, setup, voice, settings, input, waveFile, traceFile, background);
    if (!process.waitForStarted(timeoutMs))
        return RunEnd::NotStarted;
    int waited = 0;
    while (!process.waitForFinished(PollMs)) {
        waited += PollMs;
        if ((cancel && cancel->load()) || waited >= timeoutMs) {
            process.kill();
            // Waits without limit for the killed child to be gone, so it no longer writes when the
            // caller's temporary folder is removed.
            process.waitForFinished(-1);
            return waited >= timeoutMs ? RunEnd::TimedOut : RunEnd::Cancelled;
        }
    }
    // The exit code means something only after a normal exit, so a crash is tested for first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return RunEnd::Failed;
    return RunEnd::Made;
}

} // namespace

// An empty input and a cancelled run both return an empty result without an error, so callers must
// not take an empty wave for a failure by itself. The timeout applies to each run, not to the
// whole call: a failed run is followed by a probe with a fresh limit.
Synthesis synthesize(const JTalkSetup &setup, const QString &voice, const VoiceSettings &settings,
                     const QString &text, bool wantReading, const std::atomic<bool> *cancel,
                     int timeoutMs, bool background)
{
    Synthesis result;
    const QString input = speechInput(text);
    if (input.isEmpty())
        return result;
    if (!isUsableVoice(voice)) {
        result.error = QStringLiteral("音声ファイルが見つかりません：%1").arg(voice);
        return result;
    }
    // Only this user can see into the folder, so no one can swap the files under the names.
    QTemporaryDir work;
    if (!work.isValid()) {
        result.error = QStringLiteral("一時フォルダーを作れません。");
        return result;
    }
    const QString waveFile = work.filePath(QStringLiteral("speech.wav"));
    // An empty path makes openJTalkArguments() leave out -ot, so no trace is written.
    const QString traceFile = wantReading ? work.filePath(QStringLiteral("trace.txt")) : QString();

    switch (runOnce(setup, voice, settings, input, waveFile, traceFile, cancel, timeoutMs,
                    background)) {
    case RunEnd::Made:
        break;
    case RunEnd::NotStarted:
        result.error = QStringLiteral("音声合成のプログラムを起動できません。");
        return result;
    case RunEnd::TimedOut:
        result.error = QStringLiteral("音声合成が終わりません。");
        return result;
    case RunEnd::Cancelled:
        return result;
    case RunEnd::Failed: {
        // The program fails the same way on a text with nothing it can say and on a voice file
        // it cannot load: one kana with the same voice tells the two apart.
        const QString probe = work.filePath(QStringLiteral("probe.wav"));
        if (runOnce(setup, voice, settings, QStringLiteral("あ"), probe, {}, cancel, timeoutMs,
                    background) == RunEnd::Made)
            result.error = QStringLiteral("音声合成に失敗しました（読める語がありません）。");
        else
            result.error = QStringLiteral("音声ファイルを使えません（壊れているか、音声ファイルで"
                                          "はありません）：%1")
                               .arg(voice);
        return result;
    }
    }
    // Must be read before returning: the folder and its files disappear with `work`.
    result.wave = readOpenJTalkWave(waveFile);
    if (result.wave.isEmpty())
        result.error = QStringLiteral("音声合成の結果を読めません。");
    if (wantReading)
        parseAnalysis(readBounded(traceFile, MaxTraceBytes), result.reading, result.unreadWords);
    return result;
}

// Skips everything up to the analysis heading, then takes one word per line until the first blank
// line. Pronunciations are joined without separators, so キョー and ワ give キョーワ. Without the heading
// both outputs stay empty.
void parseAnalysis(const QByteArray &trace, QString &reading, QStringList &unreadWords)
{
    reading.clear();
    unreadWords.clear();
    const QList<QByteArray> lines = trace.split('\n');
    bool inAnalysis = false;
    for (const QByteArray &raw : lines) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!inAnalysis) {
            inAnalysis = line == u"[Text analysis result]";
            continue;
        }
        if (line.isEmpty())
            break;
        // surface,part of speech,sub1,sub2,sub3,conjugation,form,base,reading,pronunciation,...
        const QStringList fields = line.split(u',');
        // The pronunciation is field 9, so a shorter line can't be used.
        if (fields.size() < 10)
            continue;
        const QString &surface = fields[0];
        QString pronunciation = fields[9];
        pronunciation.remove(u'’'); // accent marks
        if (fields[1] == u"記号" && pronunciation == u"、") {
            // A symbol read as a pause: punctuation, or a word the dictionary lacks.
            const bool punctuation = surface.size() == 1 && !surface[0].isLetterOrNumber();
            if (!punctuation && !surface.trimmed().isEmpty())
                unreadWords.append(surface);
            reading += u'、';
            continue;
        }
        reading += pronunciation;
    }
}

} // namespace faruna
