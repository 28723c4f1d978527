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
    return toCp932(QString::fromUtf8(utf8));
}

struct ParseCase
{
    const char *name;
    QByteArray bytes;
    std::vector<TapeEntry> entries;         // expected when failure is empty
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

        {"empty file", "", {}, F{TapeFileError::NoLines, 0}},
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

TEST(TapeFile, ParsesEveryCase)
{
    for (const ParseCase &c : parseCases()) {
        SCOPED_TRACE(c.name);
        const TapeFileResult result = parseTapeFile(c.bytes);
        if (c.failure) {
            ASSERT_TRUE(result.failure.has_value());
            EXPECT_EQ(result.failure->error, c.failure->error);
            EXPECT_EQ(result.failure->line, c.failure->line);
        } else {
            ASSERT_FALSE(result.failure.has_value()) << result.failure->text().toStdString();
            EXPECT_EQ(result.entries, c.entries);
        }
    }
}

TEST(TapeFile, RefusesMoreThanTheLimit)
{
    QByteArray many;
    for (int i = 0; i <= MaxTapeEntries; ++i)
        many += "a,0,0\r\n";
    EXPECT_EQ(parseTapeFile(many).failure->error, TapeFileError::TooLarge);
    many.chop(7);
    EXPECT_EQ(parseTapeFile(many).entries.size(), size_t(MaxTapeEntries));

    const QByteArray huge(MaxTapeFileBytes + 1, 'a');
    EXPECT_EQ(parseTapeFile(huge).failure->error, TapeFileError::TooLarge);
}

TEST(TapeFile, FailureTextNamesTheLine)
{
    EXPECT_EQ(TapeFileFailure({TapeFileError::EmptyLine, 3}).text(),
              QString::fromUtf8("3行目：空の行があります。"));
    EXPECT_EQ(TapeFileFailure({TapeFileError::Missing, 0}).text(),
              QString::fromUtf8("放送用データが見つかりません。"));
}

TEST(TapeFile, FindsTheRouteFileInAnyLetterCase)
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath("123Tp.CSV"), "a,1,0\r\n");
    test::writeFile(dir.filePath("5tp.csv"), "b,0,1\r\n");
    for (const QString &folder : {dir.path(), dir.path() + "/", dir.path() + "\\"}) {
        SCOPED_TRACE(folder.toStdString());
        const TapeFileResult route123 = readTapeFile(tapeFilePath(folder, "123"));
        ASSERT_TRUE(route123.ok());
        EXPECT_EQ(route123.entries, (std::vector<TapeEntry>{{"a", 1, 0}}));
        EXPECT_EQ(readTapeFile(tapeFilePath(folder, "5")).entries,
                  (std::vector<TapeEntry>{{"b", 0, 1}}));
    }
    // 12 is not a prefix of 123: a missing file is missing.
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "12")).failure->error, TapeFileError::Missing);
}

TEST(TapeFile, OnlyARegularFileIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("7tp.csv"));
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "7")).failure->error, TapeFileError::Missing);
    const QByteArray fifo = QFile::encodeName(dir.filePath("8tp.csv"));
    ASSERT_EQ(mkfifo(fifo.constData(), 0600), 0);
    // Opening a FIFO with no writer would hang: it must count as missing before any open.
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "8")).failure->error, TapeFileError::Missing);
    EXPECT_EQ(readTapeFile(QString()).failure->error, TapeFileError::Missing);

    test::writeFile(dir.filePath("9tp.csv"), QByteArray(MaxTapeFileBytes + 1, 'a'));
    EXPECT_EQ(readTapeFile(tapeFilePath(dir.path(), "9")).failure->error, TapeFileError::TooLarge);
}

TEST(TapeFile, WrittenFilesReadBack)
{
    const std::vector<TapeEntry> entries{
        {QString::fromUtf8("次は、髙田馬場です。"), 1, 2},
        {QString::fromUtf8("お降りの方はお知らせください。"), 0, 0},
        {"JR, 12", -1, 32767}};
    const auto bytes = writeTapeFile(entries);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_TRUE(bytes->endsWith("\"JR, 12\",-1,32767\r\n"));
    EXPECT_EQ(parseTapeFile(*bytes).entries, entries);

    EXPECT_FALSE(writeTapeFile({}).has_value());
    EXPECT_FALSE(writeTapeFile({{"say \"hi\"", 0, 0}}).has_value());
    EXPECT_FALSE(writeTapeFile({{"two\r\nlines", 0, 0}}).has_value());
    EXPECT_FALSE(writeTapeFile({{QString::fromUtf8("😀"), 0, 0}}).has_value());
}
