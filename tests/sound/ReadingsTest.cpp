// The readings dictionary: longest 表記 first, readings never read again, variant kanji folded
// first, and every bad line named while the good ones stay.

#include "sound/SpeechText.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

Readings dictionary(const char *csv)
{
    QStringList problems;
    Readings readings = Readings::parse(QByteArray(csv), &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(u'\n').toStdString();
    return readings;
}

} // namespace

TEST(Readings, TheLongestWrittenFormWinsAndReadingsAreNotReadAgain)
{
    const Readings readings = dictionary("表記,読み\r\n"
                                         "放出,はなてん\r\n"
                                         "日本橋,にっぽんばし\r\n"
                                         "日本橋一丁目,にっぽんばしいっちょうめ\n"
                                         "# 読みに他の表記が入っていてもそのまま\n"
                                         "はなてん,ハナテン\n"
                                         "本橋,もとはし\n");
    EXPECT_EQ(readings.size(), 5);
    const struct
    {
        const char *text;
        const char *spoken;
    } cases[] = {
        {"次は、放出です。", "次は、はなてんです。"},
        {"日本橋一丁目", "にっぽんばしいっちょうめ"},
        {"日本橋二丁目", "にっぽんばし二丁目"},
        {"本橋と日本橋", "もとはしとにっぽんばし"},
        // はなてん, put in for 放出, is not rewritten as ハナテン; written as it is, it is.
        {"放出、はなてん", "はなてん、ハナテン"},
        {"新大阪", "新大阪"},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(readings.apply(QString::fromUtf8(c.text)), QString::fromUtf8(c.spoken)) << c.text;
}

TEST(Readings, VariantKanjiAreFoldedBeforeTheDictionaryIsLookedAt)
{
    // Written with the variant form in the file, or in the text: both meet at the common form.
    const Readings readings = dictionary("髙田橋,たかだばし\n"
                                         "神崎,かんざき\n");
    EXPECT_EQ(readings.entries().front().first, QStringLiteral("高田橋"));
    EXPECT_EQ(speechInput(QStringLiteral("次は、高田橋です。"), &readings),
              QStringLiteral("次は、たかだばしです。"));
    EXPECT_EQ(speechInput(QStringLiteral("次は、神﨑です。"), &readings),
              QStringLiteral("次は、かんざきです。"));
    EXPECT_EQ(speechInput(QStringLiteral("次は、神﨑です。")), QStringLiteral("次は、神崎です。"));
    // The reading counts towards the synthesiser's bound, not the written form.
    const Readings longer = dictionary("放出,はなてんはなてんはなてん\n");
    const QString many = QStringLiteral("放出").repeated(400);
    EXPECT_EQ(speechInput(many, &longer).toUtf8().size(), 999);
}

TEST(Readings, BadLinesAreNamedAndTheRestKept)
{
    QByteArray csv = "放出,はなてん\r\n"
                     "京橋,\r\n"               // 2: no reading
                     "堺,さかい\r\n"           // 3: one character would rewrite every name
                     "天満橋,てんまばし,x\r\n" // 4: three fields
                     "\xff\xfe,\x82\xa0\r\n"   // 5: not UTF-8
                     "鶴橋,tsuruhashi\r\n"     // 6: not kana
                     "放出,ほうしゅつ\r\n"     // 7: given twice
                     "\r\n"                    // blank lines are nothing
                     "梅田,うめだ\r\n";
    QStringList problems;
    const Readings readings = Readings::parse(csv, &problems);
    EXPECT_EQ(readings.entries(),
              (std::vector<std::pair<QString, QString>>{{"放出", "はなてん"}, {"梅田", "うめだ"}}));
    ASSERT_EQ(problems.size(), 6) << problems.join(u'\n').toStdString();
    const int lines[] = {2, 3, 4, 5, 6, 7};
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(problems[i].startsWith(QStringLiteral("%1行目：").arg(lines[i])))
            << problems[i].toStdString();
    EXPECT_TRUE(problems[1].contains(QStringLiteral("1文字")));
    EXPECT_TRUE(problems[3].contains(QStringLiteral("UTF-8")));
}

TEST(Readings, AHugeDictionaryIsBoundedAndSaysWhereItStopped)
{
    QByteArray csv;
    csv.reserve(100000 * 24);
    for (int i = 0; i < 100000; ++i)
        csv += "停留所" + QByteArray::number(i) + ",ていりゅうじょ\n";
    QStringList problems;
    const Readings readings = Readings::parse(csv, &problems);
    EXPECT_EQ(readings.size(), Readings::MaxEntries);
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].startsWith(QStringLiteral("%1行目").arg(Readings::MaxEntries + 1)));

    // Many bad lines are listed up to a bound, the rest counted.
    QByteArray bad;
    for (int i = 0; i < 500; ++i)
        bad += "駅" + QByteArray::number(i) + ",\n";
    Readings::parse(bad, &problems);
    ASSERT_EQ(problems.size(), Readings::MaxProblemLines + 1);
    EXPECT_EQ(
        problems.back(),
        QStringLiteral("ほかに%1行が読めませんでした。").arg(500 - Readings::MaxProblemLines));
}

TEST(Readings, OnlyABoundedRegularFileIsRead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(Readings::fileName());
    QStringList problems;
    // No file: an empty dictionary without a word.
    EXPECT_TRUE(Readings::read(path, &problems).isEmpty());
    EXPECT_TRUE(problems.isEmpty());

    ASSERT_TRUE(QDir(dir.path()).mkdir(Readings::fileName()));
    EXPECT_TRUE(Readings::read(path, &problems).isEmpty());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("通常のファイルではない")));
    ASSERT_TRUE(QDir(dir.path()).rmdir(Readings::fileName()));

    test::writeFile(path, QByteArray(Readings::MaxFileBytes + 1, 'a'));
    EXPECT_TRUE(Readings::read(path, &problems).isEmpty());
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("大きすぎる")));

    // Written and read back, bad lines named with the file's name.
    Readings readings;
    ASSERT_TRUE(readings.add(QStringLiteral("放出"), QStringLiteral("はなてん")));
    QString why;
    EXPECT_FALSE(readings.add(QStringLiteral("放出"), QStringLiteral("ほうしゅつ"), &why));
    EXPECT_FALSE(why.isEmpty());
    ASSERT_TRUE(readings.save(path));
    EXPECT_EQ(Readings::read(path, &problems), readings);
    EXPECT_TRUE(problems.isEmpty());
    test::writeFile(path, readings.toCsv() + "京橋,\r\n");
    EXPECT_EQ(Readings::read(path, &problems), readings);
    EXPECT_EQ(problems, QStringList{QStringLiteral("yomi.csv 3行目：読みがありません。")});
    EXPECT_TRUE(readings.remove(QStringLiteral("放出")));
    EXPECT_TRUE(readings.isEmpty());
    EXPECT_EQ(readings.apply(QStringLiteral("放出")), QStringLiteral("放出"));
}

TEST(Readings, AByteOrderMarkInsideAWrittenNameIsRefused)
{
    // Written back first in the file, it would be read as the file's own mark and lost.
    EXPECT_FALSE(Readings::refusal(QString(QChar(0xFEFF)) + QStringLiteral("放出"),
                                   QStringLiteral("はなてん"))
                     .isEmpty());
    EXPECT_TRUE(Readings::refusal(QStringLiteral("放出"), QStringLiteral("はなてん")).isEmpty());
}
