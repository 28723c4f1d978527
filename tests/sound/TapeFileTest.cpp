// The announcement file reader, fed the bytes a user's file holds.

#include "sound/TapeFile.h"
#include "common/Cp932.h"
#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace faruna;

namespace {

// Code page 932 bytes of a UTF-8 literal, so each case shows its text as a user writes it.
QByteArray sjis(const char *utf8)
{
    // Cases that need broken bytes, such as \x81\x7f, build a QByteArray directly instead of going
    // through this conversion.
    return toCp932(QString::fromUtf8(utf8));
}

// One input with the outcome expected of it. The parser takes a file as a whole, so a case expects
// either all its entries or one failure.
struct ParseCase
{
    // Shown by SCOPED_TRACE when the case fails, so it has to tell the case from its neighbours.
    const char *name;
    QByteArray bytes;
    std::vector<TapeEntry> entries;         // expected when failure is empty
    // Decides which half of the case is checked: when it is set, only the error and the line are
    // compared and entries is ignored.
    std::optional<TapeFileFailure> failure; // expected error and line
};

std::vector<ParseCase> parseCases()
{
    using E = TapeEntry;
    using F = TapeFileFailure;
    return {
        {"two lines, CR LF after each",
         sjis("次は、駅前です。,1,2\r\nお降りの方はお知らせください。,0,0\r\n"),
         {E{QString::fromUtf8("次は、駅前です。"), 1, 2},
          E{QString::fromUtf8("お降りの方はお知らせください。"), 0, 0}},
         {}},
        {"no CR LF after the last line",
         sjis("駅前,1,2\r\n市役所,0,3"),
         {E{QString::fromUtf8("駅前"), 1, 2}, E{QString::fromUtf8("市役所"), 0, 3}},
         {}},
        {"quoted text keeps its commas",
         sjis("\"次は、市役所前、市役所前です。\",1,2\r\n"),
         {E{QString::fromUtf8("次は、市役所前、市役所前です。"), 1, 2}},
         {}},
        {"quoted text with ASCII commas", "\"a,b,c\",0,1\r\n", {E{"a,b,c", 0, 1}}, {}},
        {"quoted empty text", "\"\",1,0\r\n", {E{"", 1, 0}}, {}},
        {"blanks around fields",
         sjis("  駅前 , 1 ,\t3 \r\n \"本町\" ,-1,+2"),
         {E{QString::fromUtf8("駅前"), 1, 3}, E{QString::fromUtf8("本町"), -1, 2}},
         {}},
        {"16-bit limits", "a,32767,-32768\r\n", {E{"a", 32767, -32768}}, {}},
        {"lone LF line ends", "a,1,0\nb,0,1\n", {E{"a", 1, 0}, E{"b", 0, 1}}, {}},
        {"half-width kana", sjis("ｴｷﾏｴ,0,0"), {E{QString::fromUtf8("ｴｷﾏｴ"), 0, 0}}, {}},
        // Input # takes a quoted number as the number: exporters that quote every field.
        {"quoted flags",
         sjis("\"次は、駅前です。\",\"1\",\"2\"\r\n\"終点です。\",\"0\",\"-3\"\r\n"),
         {E{QString::fromUtf8("次は、駅前です。"), 1, 2},
          E{QString::fromUtf8("終点です。"), 0, -3}},
         {}},
        {"one flag quoted, blanks in and around the quotes",
         "t, \" 1 \" ,3\r\n",
         {E{"t", 1, 3}},
         {}},
        // A Ctrl-Z ends the file, as DOS editors and exporters put one after the last line.
        {"Ctrl-Z after the last line end",
         "a,1,0\r\nb,0,1\r\n\x1A",
         {E{"a", 1, 0}, E{"b", 0, 1}},
         {}},
        {"Ctrl-Z right after the last entry", "a,1,2\x1A", {E{"a", 1, 2}}, {}},
        {"nothing after a Ctrl-Z is read",
         QByteArray("a,1,0\r\n\x1A\x1A\r\n\x81\x7f garbage\0"),
         {E{"a", 1, 0}},
         {}},
        {"quoted flags and a Ctrl-Z", "\"t\",\"1\",\"2\"\r\n\x1A", {E{"t", 1, 2}}, {}},

        {"empty file", "", {}, F{TapeFileError::NoLines, 0}},
        {"a Ctrl-Z alone", "\x1A\r\na,1,0\r\n", {}, F{TapeFileError::NoLines, 0}},
        {"an empty line before the Ctrl-Z",
         "a,1,0\r\n\r\n\x1A",
         {},
         F{TapeFileError::EmptyLine, 2}},
        {"a quoted flag that is no number", "t,\"x\",1\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"an empty quoted flag", "t,1,\"\"\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"a flag with one quote", "t,\"1,2\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"a quoted flag beyond 16 bits", "t,\"32768\",0\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"doubled quotes around a flag", "t,\"\"1\"\",0\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"empty line after the last entry", "a,1,0\r\n\r\n", {}, F{TapeFileError::EmptyLine, 2}},
        {"empty line between entries",
         "a,1,0\r\n\r\nb,0,0\r\n",
         {},
         F{TapeFileError::EmptyLine, 2}},
        {"empty first line", "\r\na,1,0", {}, F{TapeFileError::EmptyLine, 1}},
        {"a lone line end", "\r\n", {}, F{TapeFileError::EmptyLine, 1}},
        {"two fields", "a,1,0\r\nb,1\r\n", {}, F{TapeFileError::BadLine, 2}},
        {"one field", "a\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"four fields", "a,1,0,0\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"unquoted commas are separators",
         sjis("次は、駅前,です,1,2"),
         {},
         F{TapeFileError::BadLine, 1}},
        {"step flag beyond 16 bits", "a,32768,0\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"sound flag beyond 16 bits", "a,0,-32769\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"a flag of many digits", "a,0,99999999999999999999\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"empty flag", "a,,1\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"flag with a decimal point", "a,1.0,1\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"flag with letters", "a,1,x\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"a sign alone", "a,-,1\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"unclosed quote", "\"a,1,0\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"text after the closing quote", "\"a\"b,1,0\r\n", {}, F{TapeFileError::BadLine, 1}},
        {"blanks only", "   \r\n", {}, F{TapeFileError::BadLine, 1}},
        {"a byte that is not code page 932",
         QByteArray("a,0,0\r\n\x81\x7f,0,0\r\n"),
         {},
         F{TapeFileError::BadEncoding, 2}},
        {"a cut-off two-byte character",
         QByteArray("\x93,0,0"),
         {},
         F{TapeFileError::BadEncoding, 1}},
    };
}

} // namespace

// Runs the whole table in one test. A failed ASSERT leaves the test body, so the cases after it
// are not tried; a failed EXPECT lets the loop go on.
TEST(TapeFile, ParsesEveryCase)
{
    for (const ParseCase &c : parseCases()) {
        SCOPED_TRACE(c.name);
        const TapeFileResult result = parseTapeFile(c.bytes);
        if (c.failure) {
            // Must stop here when there is no failure, because the next two lines look inside the
            // optional.
            ASSERT_TRUE(result.failure.has_value());
            EXPECT_EQ(result.failure->error, c.failure->error);
            EXPECT_EQ(result.failure->line, c.failure->line);
        } else {
            // The streamed text is evaluated only if the assertion fails, which is just when there
            // is a failure to take it from.
            ASSERT_FALSE(result.failure.has_value()) << result.failure->text().toStdString();
            EXPECT_EQ(result.entries, c.entries);
        }
    }
}

// Checks both limits, the number of entries and the number of bytes, from the side where a file is
// refused; for the entries also from the side where it is still read.
TEST(TapeFile, RefusesMoreThanTheLimit)
{
    QByteArray many;
    // The <= is meant: it makes one line more than the limit allows.
    for (int i = 0; i <= MaxTapeEntries; ++i)
        many += "a,0,0\r\n";
    EXPECT_EQ(parseTapeFile(many).failure->error, TapeFileError::TooLarge);
    // One line "a,0,0\r\n" is 7 bytes, so this takes off exactly the last line and leaves the
    // greatest number of entries that is read. It also shows that this many lines fit into the
    // byte limit, so the refusal above came from the count.
    many.chop(7);
    EXPECT_EQ(parseTapeFile(many).entries.size(), size_t(MaxTapeEntries));

    // Without a comma these bytes would be a BadLine if they were parsed. TooLarge shows that the
    // size is judged before the content.
    const QByteArray huge(MaxTapeFileBytes + 1, 'a');
    EXPECT_EQ(parseTapeFile(huge).failure->error, TapeFileError::TooLarge);
}

namespace {

// A readable tape of exactly `size` bytes: lines of one long text each, the last one padded.
QByteArray tapeOfSize(qsizetype size)
{
    // The length of a whole line, tail included: the tail takes 6 bytes, which leaves 4090 for the
    // text.
    constexpr qsizetype LineBytes = 4096;
    const QByteArray tail = ",1,0\r\n";
    QByteArray bytes;
    // The strict comparison keeps the last line out of the loop, so something is left for it even
    // when the size is a multiple of 4096. For 8192 the loop adds one line and stops at 4096, and
    // the other 4096 bytes become the last line.
    while (bytes.size() + LineBytes < size)
        bytes += QByteArray(LineBytes - tail.size(), 'a') + tail;
    // The last line takes up what the loop left, and its text is made of another letter than the
    // lines before it.
    bytes += QByteArray(size - bytes.size() - tail.size(), 'b') + tail;
    return bytes;
}

} // namespace

// The limit itself still counts as allowed, both for bytes in memory and for a file on the disk.
TEST(TapeFile, AFileOfExactlyTheLimitIsRead)
{
    const QByteArray full = tapeOfSize(MaxTapeFileBytes);
    // Guards the test's own input: if the helper made a shorter tape, the test would pass without
    // touching the limit.
    ASSERT_EQ(full.size(), MaxTapeFileBytes);
    const TapeFileResult parsed = parseTapeFile(full);
    ASSERT_TRUE(parsed.ok()) << parsed.reason().toStdString();
    // The 4096 is LineBytes of tapeOfSize. The helper makes one line for each 4096 bytes begun,
    // while the division drops a remainder, so the two agree only while the limit is a multiple of
    // 4096.
    EXPECT_EQ(parsed.entries.size(), size_t(MaxTapeFileBytes / 4096));
    // The last line is whole: its flag stands in the final bytes of the file.
    EXPECT_EQ(parsed.entries.back().stepFlag, 1);

    QTemporaryDir dir;
    test::writeFile(dir.filePath("3tp.csv"), full);
    EXPECT_TRUE(readTapeFile(tapeFilePath(dir.path(), "3")).ok());
    // The same kind of readable content, now over the limit, so only the size can be the reason
    // for the refusal.
    test::writeFile(dir.filePath("4tp.csv"), tapeOfSize(MaxTapeFileBytes + 1));
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "4")).failure->error, TapeFileError::TooLarge);
}

// What the console shows when a file is there but not taken: the file, the line, the reason.
TEST(TapeFile, ARefusedFileSaysWhichFileLineAndWhy)
{
    // Four outcomes side by side: a bad line, a file without lines, a good file and no file at
    // all.
    QTemporaryDir dir;
    // The capital T matters: the reason has to name the file as it is spelled on the disk, not as
    // the route number would spell it.
    test::writeFile(dir.filePath("12Tp.csv"), "a,1,0\r\nb,1\r\n");
    test::writeFile(dir.filePath("13tp.csv"), "");
    test::writeFile(dir.filePath("14tp.csv"), "\"t\",\"1\",\"2\"\r\n\x1A");
    struct Case
    {
        const char *route;
        // False for a good file and also for a missing one. A missing file still has a reason to
        // show, so an empty reason and refused() do not answer the same question.
        bool refused;
        // 0 where no single line is to blame; the reason then leaves out the line number too.
        int line;
        const char *reason;
    };
    const Case cases[] = {
        {"12", true, 2,
         "12Tp.csv 2行目：文章、送りフラグ、サウンドフラグの3項目として読めません。"},
        {"13", true, 0, "13tp.csv：放送用データに行がありません。"},
        {"14", false, 0, ""},
        {"15", false, 0, "15tp.csv：放送用データが見つかりません。"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.route);
        const QString path = tapeFilePath(dir.path(), c.route);
        const TapeFileResult read = readTapeFile(path);
        // The result carries the path it was asked for even when nothing was found there.
        EXPECT_EQ(read.path, path);
        EXPECT_EQ(read.refused(), c.refused);
        EXPECT_EQ(read.line(), c.line);
        EXPECT_EQ(read.reason(), QString::fromUtf8(c.reason));
    }
    // Bytes parsed as they are have no file to name.
    EXPECT_EQ(
        parseTapeFile("a\r\n").reason(),
        QString::fromUtf8("1行目：文章、送りフラグ、サウンドフラグの3項目として読めません。"));
}

TEST(TapeFile, FailureTextNamesTheLine)
{
    EXPECT_EQ(TapeFileFailure({TapeFileError::EmptyLine, 3}).text(),
              QString::fromUtf8("3行目：空の行があります。"));
    EXPECT_EQ(TapeFileFailure({TapeFileError::Missing, 0}).text(),
              QString::fromUtf8("放送用データが見つかりません。"));
}

// The name is matched without regard to case in both the "tp" and the extension, and the route
// number has to match as a whole.
TEST(TapeFile, FindsTheRouteFileInAnyLetterCase)
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath("123Tp.CSV"), "a,1,0\r\n");
    test::writeFile(dir.filePath("5tp.csv"), "b,0,1\r\n");
    // The folder may come bare or with either kind of slash at its end, and all three spellings
    // must lead to the same file.
    for (const QString &folder : {dir.path(), dir.path() + "/", dir.path() + "\\"}) {
        SCOPED_TRACE(folder.toStdString());
        const TapeFileResult route123 = readTapeFile(tapeFilePath(folder, "123"));
        ASSERT_TRUE(route123.ok());
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of the macro's arguments.
        EXPECT_EQ(route123.entries, (std::vector<TapeEntry>{{"a", 1, 0}}));
        EXPECT_EQ(readTapeFile(tapeFilePath(folder, "5")).entries,
                  (std::vector<TapeEntry>{{"b", 0, 1}}));
    }
    // 12 is not a prefix of 123: a missing file is missing.
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "12")).failure->error, TapeFileError::Missing);
}

// A name that fits is not enough. A folder, a FIFO and an empty path all count as missing, so a
// caller has one case to handle for "nothing to read here".
TEST(TapeFile, OnlyARegularFileIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("7tp.csv"));
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "7")).failure->error, TapeFileError::Missing);
    // mkfifo is a plain system call and needs the name in the file system's own encoding.
    const QByteArray fifo = QFile::encodeName(dir.filePath("8tp.csv"));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // Opening a FIFO with no writer would hang: it must count as missing before any open.
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "8")).failure->error, TapeFileError::Missing);
    EXPECT_EQ(readTapeFile(QString()).failure->error, TapeFileError::Missing);

    // A regular file that is too big is reported as such and not as missing, since the user has to
    // be told of it.
    test::writeFile(dir.filePath("9tp.csv"), QByteArray(MaxTapeFileBytes + 1, 'a'));
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "9")).failure->error, TapeFileError::TooLarge);
}

// What the writer accepts, the reader must give back unchanged.
TEST(TapeFile, WrittenFilesReadBack)
{
    // 髙 is in code page 932 but not in plain Shift_JIS, the comma forces quotes around the text,
    // and the flags include a negative number and the 16-bit maximum.
    const std::vector<TapeEntry> entries{
        {QString::fromUtf8("次は、髙田馬場です。"), 1, 2},
        {QString::fromUtf8("お降りの方はお知らせください。"), 0, 0},
        {"JR, 12", -1, 32767}};
    const auto bytes = writeTapeFile(entries);
    ASSERT_TRUE(bytes.has_value());
    // The last line gets its CR LF too, and the flags stay outside the quotes.
    EXPECT_TRUE(bytes->endsWith("\"JR, 12\",-1,32767\r\n"));
    EXPECT_EQ(parseTapeFile(*bytes).entries, entries);

    // The writer gives nothing at all for a tape that would not read back: no entries would be
    // NoLines, a Ctrl-Z would end the file in the middle of a text, and the emoji has no code page
    // 932 bytes. Quotation marks and line breaks inside a text are refused, not escaped.
    EXPECT_FALSE(writeTapeFile({}).has_value());
    EXPECT_FALSE(writeTapeFile({{"say \"hi\"", 0, 0}}).has_value());
    EXPECT_FALSE(writeTapeFile({{"two\r\nlines", 0, 0}}).has_value());
    EXPECT_FALSE(writeTapeFile({{"cut\x1A off", 0, 0}}).has_value());
    EXPECT_FALSE(writeTapeFile({{QString::fromUtf8("😀"), 0, 0}}).has_value());
}
