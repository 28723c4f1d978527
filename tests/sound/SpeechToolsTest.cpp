// The command-line tools of the announcements, run as a user runs them: faruna-say writes the
// announcer's wave and prints the reading; tapeconv makes a route's announcement file.

#include "common/Cp932.h"
#include "sound/OpenJTalk.h"
#include "sound/TapeFile.h"
#include "support/TestSupport.h"
#include "support/WriteTargets.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

// What one run of a tool left behind: its exit code and both output streams as text. The tests
// judge a tool by this and by the files it did or did not make, never by calling its code.
struct ToolRun
{
    // Stays -1 when the program could not be started, which matches none of the codes expected
    // below (0, 1, 2).
    int exitCode = -1;
    QString out;
    QString err;
};

// The name fills both places in the path, so "tapeconv" runs tools/tapeconv/tapeconv under the
// build directory. The input is for a tool told to read standard input; the others are given none.
ToolRun run(const QString &tool, const QStringList &args, const QByteArray &input = {})
{
    QProcess process;
    process.start(QStringLiteral(FARUNA_BINARY_DIR "/tools/%1/%1").arg(tool), args);
    if (!process.waitForStarted())
        return {};
    process.write(input);
    // Gives the tool its end of input. Without it a run reading from "-" would go on waiting for
    // more text until the time limit.
    process.closeWriteChannel();
    // There is no event loop here, so this wait is also what sends the input and collects the
    // streams read next.
    process.waitForFinished(60000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Speaking needs both the synthesiser and a voice to choose with no preference given. Tests whose
// refusal comes before any synthesis do not ask, so they run on machines without either.
bool haveVoice()
{
    return findOpenJTalk() && !chooseVoice({}, installedVoices()).isEmpty();
}

} // namespace

TEST(FarunaSay, BadArgumentsAreRefusedWithAMessage)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out.wav");
    // Each row has one fault. For the unknown option only its name is looked for, not the wording
    // around it; two spaces count as an empty text.
    const struct
    {
        const char *name;
        QStringList args;
        const char *message;
    } cases[] = {
        {"no output", {QStringLiteral("次は")}, "出力ファイルを指定してください"},
        {"too many", {"a", "b", "c"}, "出力ファイルを指定してください"},
        {"speed out of range", {"-r", "9", "a", out}, "-r の値が範囲外です"},
        {"pitch not a number", {"-p", "high", "a", out}, "-p の値が範囲外です"},
        {"relative voice", {"-m", "x.htsvoice", "a", out}, "声のファイルが見つかりません"},
        {"unknown option", {"--loud", "a", out}, "loud"},
        {"empty text", {"  ", out}, "放送文が空です"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = run("faruna-say", c.args);
        // 2 stands for arguments that are refused; a run that fails over its voice, its output or
        // its input's content ends with 1.
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(FarunaSay, WritesTheWaveAndPrintsTheReading)
{
    if (!haveVoice())
        GTEST_SKIP() << "Open JTalk or its voice is not installed (scripts/setup installs them)";
    QTemporaryDir dir;
    const QString out = dir.filePath("out.wav");
    const ToolRun r =
        run("faruna-say", {QString::fromUtf8("次は、髙田橋です。運賃は230円、JRです。"), out});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The reading is compared whole: は as a particle becomes ワ, 230円 is read as a number, JR
    // letter by letter, and each 。 comes out as a pause like 、.
    EXPECT_EQ(r.out,
              QString::fromUtf8("読み: ツギワ、タカダキョーデス、ウンチンワニヒャクサンジューエン、"
                                "ジェイアールデス、\n"));
    const QByteArray wave = test::readFile(out);
    EXPECT_TRUE(wave.startsWith("RIFF"));
    EXPECT_GT(wave.size(), 48000); // more than half a second of 16-bit speech

    // From standard input; a word it cannot read is named.
    const ToolRun piped = run("faruna-say", {"-", out}, QString::fromUtf8("次は𠀋です").toUtf8());
    // An unreadable word does not fail the run: it is reported on standard output and the exit
    // code stays 0.
    EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    EXPECT_TRUE(piped.out.contains(QString::fromUtf8("読めない語"))) << piped.out.toStdString();
}

TEST(FarunaSay, AReadingsDictionaryIsAppliedFirst)
{
    if (!haveVoice())
        GTEST_SKIP() << "Open JTalk or its voice is not installed (scripts/setup installs them)";
    QTemporaryDir dir;
    const QString out = dir.filePath("out.wav");
    const QString yomi = dir.filePath("yomi.csv");
    test::writeFile(yomi, QString::fromUtf8("表記,読み\r\n放出,はなてん\r\n京橋,\r\n").toUtf8());
    const QString text = QString::fromUtf8("次は、放出です。");
    // Run without the dictionary first, to show that the synthesiser's own reading differs; ハナテン
    // can then come only from the readings file.
    const ToolRun plain = run("faruna-say", {text, out});
    EXPECT_TRUE(plain.out.contains(QString::fromUtf8("ホーシュツ"))) << plain.out.toStdString();
    const ToolRun r = run("faruna-say", {"--readings", yomi, text, out});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QString::fromUtf8("読み: ツギワ、ハナテンデス、\n"));
    // The bad line is named; the rest of the dictionary served.
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("yomi.csv 3行目"))) << r.err.toStdString();

    // A dictionary that is no file, or is missing, is refused before speaking.
    for (const QString &bad : {dir.path(), dir.filePath("none.csv")}) {
        const ToolRun refused = run("faruna-say", {"--readings", bad, text, out});
        EXPECT_EQ(refused.exitCode, 2) << bad.toStdString();
        EXPECT_FALSE(refused.err.isEmpty());
    }
}

TEST(FarunaSay, AVoiceFileTheSynthesiserCannotLoadIsNamed)
{
    if (!haveVoice())
        GTEST_SKIP() << "Open JTalk or its voice is not installed (scripts/setup installs them)";
    QTemporaryDir dir;
    const QString out = dir.filePath("out.wav");
    const QString good = chooseVoice({}, installedVoices());
    const QString garbage = dir.filePath("garbage.htsvoice");
    test::writeFile(garbage, "not a voice\n");
    const QString cut = dir.filePath("cut.htsvoice");
    // The first 4096 bytes of a real voice, so the file begins correctly and only its missing rest
    // gives it away.
    test::writeFile(cut, test::readFile(good).left(4096));
    const QString empty = dir.filePath("empty.htsvoice");
    test::writeFile(empty, {});
    const QString unusable = QString::fromUtf8("音声ファイルを使えません");
    const struct
    {
        const char *name;
        QString voice;
        const char *text;
        QString message;
    } cases[] = {
        {"not a voice", garbage, "次は、駅前です。", unusable},
        {"cut short", cut, "次は、駅前です。", unusable},
        {"empty", empty, "次は、駅前です。", unusable},
        // A good voice and a text with nothing to say is the text's fault.
        {"nothing to say", good, "、。", QString::fromUtf8("読める語がありません")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = run("faruna-say", {"-m", c.voice, QString::fromUtf8(c.text), out});
        // These paths are absolute and the files exist, so they get past the argument check that
        // refuses x.htsvoice with 2.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message)) << r.err.toStdString();
        // When the voice is at fault, its path must be named and the text must not be blamed. The
        // last row is left out because its own message contains 読める語.
        if (c.message == unusable) {
            EXPECT_TRUE(r.err.contains(c.voice)) << r.err.toStdString();
            EXPECT_FALSE(r.err.contains(QString::fromUtf8("読める語"))) << r.err.toStdString();
        }
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(Tapeconv, MakesTheAnnouncementFileOrRefusesBadLines)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("12tp.txt");
    const QString out = dir.filePath("12tp.csv");
    // The input has a byte order mark, a bare LF and no line end after its last line. The output
    // drops the mark, keeps the quotes and ends both lines with CRLF.
    test::writeFile(in,
                    QString::fromUtf8("\uFEFF\"次は、本町です。\",1,2\n終点です。,0,3").toUtf8());
    ToolRun r = run("tapeconv", {in, out});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(test::readFile(out),
              toCp932(QString::fromUtf8("\"次は、本町です。\",1,2\r\n終点です。,0,3\r\n")));

    const struct
    {
        const char *name;
        const char *utf8;
        const char *message;
    } bad[] = {
        {"two fields", "a,1,0\nb,1\n", "2行目"},
        {"empty line", "a,1,0\n\nb,0,0\n", "2行目：空の行があります。"},
        {"outside Shift-JIS", "😀,0,0\n", "1行目：シフトJISにない文字があります。"},
    };
    for (const auto &c : bad) {
        SCOPED_TRACE(c.name);
        // The good run above, or an earlier row, may have left an output; it has to go or the
        // check for no file would find the old one.
        QFile::remove(out);
        test::writeFile(in, QByteArray(c.utf8));
        r = run("tapeconv", {in, out});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
    // A missing output name is a fault of the arguments, hence 2 and not the 1 of a bad line.
    EXPECT_EQ(run("tapeconv", {in}).exitCode, 2);
}

TEST(Tapeconv, AListSavedAsShiftJisIsToldToBeUtf8)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("12tp.txt");
    const QString out = dir.filePath("12tp.csv");
    const struct
    {
        const char *name;
        QByteArray bytes;
        const char *message;
    } cases[] = {
        {"Shift-JIS from the first line",
         toCp932(QString::fromUtf8("\"次は、本町です。\",1,2\r\n")),
         "1行目：UTF-8 ではありません。"},
        {"UTF-8, then a Shift-JIS line",
         QString::fromUtf8("a,1,0\n").toUtf8() + toCp932(QString::fromUtf8("本町,0,0\n")),
         "2行目：UTF-8 ではありません。"},
        {"a byte no UTF-8 has, after CR-only line ends", QByteArray("a,1,0\rb,0,0\r\xFF,0,0\r"),
         "3行目：UTF-8 ではありません。"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(in, c.bytes);
        const ToolRun r = run("tapeconv", {in, out});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.message))) << r.err.toStdString();
        // This is what the emoji in the test above gets. Here it would mislead, since the
        // characters are fine and the file's encoding is not.
        EXPECT_FALSE(r.err.contains(QString::fromUtf8("シフトJISにない文字")))
            << r.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
    }
}

TEST(Tapeconv, WritesFilesAndLinksToThemAndRefusesEverythingElse)
{
    // The list is kept apart from the outputs, so each target has a fresh directory of its own.
    QTemporaryDir inputs;
    const QString in = inputs.filePath("12tp.txt");
    test::writeFile(in, QString::fromUtf8("終点です。,0,3\n").toUtf8());
    const QByteArray tape = toCp932(QString::fromUtf8("終点です。,0,3\r\n"));
    for (const test::TargetKind kind : test::allTargetKinds()) {
        QTemporaryDir dir;
        const test::WriteTarget target(kind, dir.path(), QStringLiteral("12tp.csv"));
        // Only device kinds may be passed over; any other target that could not be set up fails
        // the test instead of being skipped unnoticed.
        if (!target.ready()) {
            ASSERT_TRUE(test::isDeviceKind(kind)); // no right to make device nodes here
            continue;
        }
        const ToolRun r = run("tapeconv", {in, target.path()});
        // The target is told whether the tool claimed success, so the exit code and what is found
        // on disk are checked against each other.
        target.expectAfterWrite(r.exitCode == 0, tape);
        if (!test::targetMayBeWritten(kind)) {
            EXPECT_EQ(r.exitCode, 1);
            EXPECT_TRUE(r.err.contains(QString::fromUtf8("出力先が普通のファイルではありません")))
                << r.err.toStdString();
        }
    }
}

TEST(FarunaSay, AnOutputThatIsNoFileIsRefusedBeforeSpeaking)
{
    for (const test::TargetKind kind : test::allTargetKinds()) {
        // Kinds that may be written would go on to real synthesis, which needs a voice; what is
        // left is refused without one, so this test has no skip.
        if (test::targetMayBeWritten(kind))
            continue;
        QTemporaryDir dir;
        const test::WriteTarget target(kind, dir.path(), QStringLiteral("out.wav"));
        if (!target.ready()) {
            ASSERT_TRUE(test::isDeviceKind(kind)); // no right to make device nodes here
            continue;
        }
        const ToolRun r = run("faruna-say", {QString::fromUtf8("次は"), target.path()});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QString::fromUtf8("出力先が普通のファイルではありません")))
            << r.err.toStdString();
        // No contents are given, as nothing may have been written.
        target.expectAfterWrite(false);
    }
}

TEST(FarunaSay, WritesThroughALinkToAFile)
{
    if (!haveVoice())
        GTEST_SKIP() << "Open JTalk or its voice is not installed (scripts/setup installs them)";
    QTemporaryDir dir;
    const test::WriteTarget target(test::TargetKind::LinkToRegular, dir.path(),
                                   QStringLiteral("out.wav"));
    const ToolRun r = run("faruna-say", {QString::fromUtf8("次は"), target.path()});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    target.expectAfterWrite(r.exitCode == 0);
    // Read from where the link leads, so the wave must have reached the file behind it. Speech has
    // no fixed bytes to compare with, so its RIFF heading has to do.
    EXPECT_TRUE(test::readFile(target.lands()).startsWith("RIFF"));
}
