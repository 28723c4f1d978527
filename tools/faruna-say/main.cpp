// faruna-say [options] TEXT|- OUT.wav: writes what the announcer would say and prints the
// reading the synthesiser used, and the words it could not read. --readings FILE reads the text
// with a readings dictionary (yomi.csv) first, as the announcer does.

#include "common/SafeSaveFile.h"
#include "sound/OpenJTalk.h"
#include "sound/SpeechText.h"
#include "sound/VoiceSettings.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <cmath>
#include <cstdio>

using namespace faruna;

namespace {

// Bounds what is read from standard input; a text given as an argument is not measured against it.
constexpr qint64 MaxInputBytes = 64 * 1024;

void print(FILE *to, const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), to);
}

// Prints the reason and returns the exit code, so callers can write `return fail(...)`. The
// default 2 is for bad arguments or input; main passes 1 when the output file, the synthesiser,
// the voice or the synthesis fails.
int fail(const QString &text, int code = 2)
{
    print(stderr, QStringLiteral("faruna-say: ") + text);
    return code;
}

// Shared by the check before synthesis and the refusal while saving, so both give the same
// message.
QString notAFile(const QString &path)
{
    return QStringLiteral(
               "出力先が普通のファイルではありません (フォルダ、デバイス、FIFO、ソケット、"
               "行き先のないリンク): %1")
        .arg(path);
}

// Ties a command line letter to the VoiceSettings member it sets and the inclusive range it
// accepts.
struct NumberOption
{
    const char *name;
    const char *description;
    double VoiceSettings::*field;
    double min;
    double max;
};

// main builds its parser options from this table in the same order and finds the entry again by
// index, so a new row needs no other code.
const NumberOption NumberOptions[] = {
    {"r", "話す速さ (speed) 0.5..2.0, 既定 1", &VoiceSettings::speed, VoiceSettings::MinSpeed,
     VoiceSettings::MaxSpeed},
    {"p", "声の高さ (pitch, half tones) -12..12, 既定 0", &VoiceSettings::pitch,
     VoiceSettings::MinPitch, VoiceSettings::MaxPitch},
    {"g", "音量 (volume, dB) -20..10, 既定 0", &VoiceSettings::volume, VoiceSettings::MinVolume,
     VoiceSettings::MaxVolume},
    {"i", "抑揚 (intonation) 0..2, 既定 1", &VoiceSettings::intonation,
     VoiceSettings::MinIntonation, VoiceSettings::MaxIntonation},
    {"a", "声質 (voice quality) 0.40..0.70, 既定 0.55", &VoiceSettings::quality,
     VoiceSettings::MinQuality, VoiceSettings::MaxQuality},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "放送文を音声合成して Wave ファイルに書き、使った読みを表示します。\n"
        "Speaks TEXT (or standard input for -) into OUT.wav as the announcer would and prints "
        "the reading used."));
    parser.addHelpOption();
    const QCommandLineOption voiceOption(
        QStringLiteral("m"), QStringLiteral("声のファイル (.htsvoice)"), QStringLiteral("voice"));
    parser.addOption(voiceOption);
    const QCommandLineOption readingsOption(
        QStringLiteral("readings"), QStringLiteral("読み方辞書 (表記,読み の CSV、yomi.csv)"),
        QStringLiteral("FILE"));
    parser.addOption(readingsOption);
    // numbers[k] belongs to NumberOptions[k]; the loop that reads the values depends on this.
    std::vector<QCommandLineOption> numbers;
    for (const NumberOption &o : NumberOptions) {
        numbers.emplace_back(QString::fromLatin1(o.name), QString::fromUtf8(o.description),
                             QStringLiteral("value"));
        parser.addOption(numbers.back());
    }
    parser.addPositionalArgument(QStringLiteral("TEXT"),
                                 QStringLiteral("放送文 (- で標準入力から)"));
    parser.addPositionalArgument(QStringLiteral("OUT.wav"),
                                 QStringLiteral("書き出す Wave ファイル"));
    // parse() only reports errors, where process() would print and exit by itself. That keeps
    // messages and exit codes in fail(), but also means help must be handled by hand.
    if (!parser.parse(QCoreApplication::arguments()))
        return fail(parser.errorText());
    // Comes before the argument count check so that help works without TEXT and OUT.wav.
    if (parser.isSet(QStringLiteral("help"))) {
        std::fputs(parser.helpText().toUtf8().constData(), stdout);
        return 0;
    }
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2)
        return fail(QStringLiteral("放送文と出力ファイルを指定してください (TEXT|- OUT.wav)。"));
    // Before the synthesis, which takes a while; the write checks again.
    if (!writeTarget(args[1]))
        return fail(notAFile(args[1]), 1);

    VoiceSettings settings;
    for (size_t k = 0; k < numbers.size(); ++k) {
        // An option not given leaves the default of VoiceSettings in place.
        if (!parser.isSet(numbers[k]))
            continue;
        bool ok = false;
        const double value = parser.value(numbers[k]).toDouble(&ok);
        const NumberOption &o = NumberOptions[k];
        if (!ok || !std::isfinite(value) || value < o.min || value > o.max)
            return fail(QStringLiteral("-%1 の値が範囲外です: %2 (%3..%4)")
                            .arg(QString::fromLatin1(o.name), parser.value(numbers[k]))
                            .arg(o.min)
                            .arg(o.max));
        // Writes through the member pointer, so one loop serves all the number options.
        settings.*o.field = value;
    }
    if (parser.isSet(voiceOption)) {
        settings.voice = parser.value(voiceOption);
        // A voice named explicitly must be usable; this fails instead of falling back to an
        // installed one.
        if (!isUsableVoice(settings.voice))
            return fail(QStringLiteral("声のファイルが見つかりません (絶対パスの .htsvoice): %1")
                            .arg(settings.voice));
    }

    QString text = args[0];
    if (text == u"-") {
        QFile in;
        if (!in.open(stdin, QIODevice::ReadOnly))
            return fail(QStringLiteral("標準入力を読めません。"));
        // Reads one byte beyond the limit: 65536 bytes are accepted, while a 65537th shows that
        // the text is too long without reading the rest.
        const QByteArray bytes = in.read(MaxInputBytes + 1);
        if (bytes.size() > MaxInputBytes)
            return fail(QStringLiteral("放送文が長すぎます。"));
        text = QString::fromUtf8(bytes);
    }
    if (parser.isSet(readingsOption)) {
        const QString path = parser.value(readingsOption);
        if (!QFileInfo::exists(path))
            return fail(QStringLiteral("読み方辞書が見つかりません: %1").arg(path));
        QStringList problems;
        const Readings readings = Readings::read(path, &problems);
        // A refused file gives no dictionary; bad lines only lose themselves.
        if (readings.isEmpty() && !problems.isEmpty())
            return fail(problems.join(u'\n'));
        // The dictionary is still used when some lines were bad; those are reported on stderr and
        // the run goes on.
        for (const QString &problem : std::as_const(problems))
            print(stderr, QStringLiteral("faruna-say: ") + problem);
        // Replaces the text with its readings applied, so the check and the synthesis below both
        // work on the result.
        text = speechInput(text, &readings);
    }
    // Only tests whether anything speakable remains; the cleaned text is not kept, and
    // synthesize() receives `text`.
    if (speechInput(text).isEmpty())
        return fail(QStringLiteral("放送文が空です。"));

    const auto setup = findOpenJTalk();
    if (!setup)
        return fail(QStringLiteral("音声合成 (open_jtalk と辞書) が見つかりません。scripts/setup "
                                   "で入れてください。"),
                    1);
    // Takes the settings with any voice from -m and the installed voices; an empty result means
    // there is none to speak with.
    const QString voice = chooseVoice(settings, installedVoices());
    if (voice.isEmpty())
        return fail(
            QStringLiteral("声のファイルが見つかりません。scripts/setup で入れてください。"), 1);

    const Synthesis made = synthesize(*setup, voice, settings, text, true);
    // No sound without an error means that the text held nothing to read aloud, which gets its own
    // message.
    if (made.wave.isEmpty())
        return fail(
            made.error.isEmpty() ? QStringLiteral("読み上げる語がありません。") : made.error, 1);
    // Set by the save when the target is not an ordinary file, which could have changed since the
    // check before synthesis. It separates that case from a failed write.
    bool refused = false;
    if (!saveWholeFile(args[1], made.wave, {}, &refused))
        return fail(refused ? notAFile(args[1]) : QStringLiteral("書き込めません: %1").arg(args[1]),
                    1);

    // Printed only once the file is saved. Unread words are reported too but do not change the
    // exit code.
    print(stdout, QStringLiteral("読み: ") + made.reading);
    if (!made.unreadWords.isEmpty())
        print(stdout, QStringLiteral("読めない語 (仮名で書くと読みを決められます): ") +
                          made.unreadWords.join(QStringLiteral("、")));
    return 0;
}
