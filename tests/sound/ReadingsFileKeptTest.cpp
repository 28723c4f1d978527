// The readings dictionary's editor never throws away what it could not show: comment lines and
// unreadable lines stay in place when OK writes the file, and a file it could not load whole is
// only shown, never written.

#include "sound/ReadingsDialog.h"
#include "sound/SpeechEngine.h"
#include "sound/SpeechText.h"
#include "support/QuietEngine.h"
#include "support/TestSupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

// `count` good pairs of distinct two-kanji names, LF, after the heading.
QByteArray pairs(int count)
{
    QByteArray text = "表記,読み\n";
    for (int i = 0; i < count; ++i) {
        const QChar a(0x4E00 + i / 400), b(0x4E00 + i % 400);
        text += (QString(a) + b + QStringLiteral(",よみ\n")).toUtf8();
    }
    return text;
}

void addPair(ReadingsDialog &dialog, const char *written, const char *reading)
{
    dialog.txtWritten->setText(QString::fromUtf8(written));
    dialog.txtReading->setText(QString::fromUtf8(reading));
    dialog.cmdAdd->click();
}

void deletePair(ReadingsDialog &dialog, const char *written)
{
    for (int row = 0; row < dialog.tblPairs->rowCount(); ++row) {
        if (dialog.tblPairs->item(row, 0)->text() == QString::fromUtf8(written)) {
            dialog.tblPairs->selectRow(row);
            dialog.cmdDelete->click();
            return;
        }
    }
    ADD_FAILURE() << "no pair " << written;
}

const QByteArray Kept = "表記,読み\r\n"
                        "# 駅名は路線図の表記どおり\r\n"
                        "放出,はなてん\r\n"
                        "京橋,\r\n"
                        "\x83o\x83X,ばす\r\n"
                        "# 終わり近く\r\n"
                        "天満,てんま\r\n";

struct EditCase
{
    const char *what;
    QByteArray file;
    std::function<void(ReadingsDialog &)> edit;
    QByteArray written;   // the file after OK
    const char *problems; // "|"-separated texts the list of unreadable lines holds
};

const EditCase EditCases[] = {
    {"OK without a change", Kept, [](ReadingsDialog &) {}, Kept, "4行目|5行目"},
    // Deleting and adding give the pairs' own lines only; a pair deleted and given anew keeps
    // its place.
    {"pairs deleted, changed and added", Kept,
     [](ReadingsDialog &d) {
         deletePair(d, "放出");
         deletePair(d, "天満");
         addPair(d, "天満", "てんまばし");
         addPair(d, "野江", "のえ");
     },
     "表記,読み\r\n"
     "# 駅名は路線図の表記どおり\r\n"
     "京橋,\r\n"
     "\x83o\x83X,ばす\r\n"
     "# 終わり近く\r\n"
     "天満,てんまばし\r\n"
     "野江,のえ\r\n",
     "4行目：読みがありません|5行目：UTF-8"},
    // A byte-order mark stays first, the file's LF stays, a missing last line end is added
    // only when a line follows.
    {"LF, a byte-order mark, no last line end", "\xEF\xBB\xBF# メモ\n放出,はなてん",
     [](ReadingsDialog &d) { addPair(d, "野江", "のえ"); },
     "\xEF\xBB\xBF# メモ\n放出,はなてん\n野江,のえ\n", ""},
    // A last line ending in a lone CR only lacks its LF.
    {"a lone CR at the end", "放出,はなてん\r",
     [](ReadingsDialog &d) { addPair(d, "野江", "のえ"); }, "放出,はなてん\r\n野江,のえ\r\n", ""},
    {"the second pair of a 表記", "放出,はなてん\n放出,ほうしゅつ\n",
     [](ReadingsDialog &d) { deletePair(d, "放出"); }, "放出,ほうしゅつ\n", "2行目"},
};

class ReadingsFileKept : public testing::TestWithParam<EditCase>
{
};

TEST_P(ReadingsFileKept, OkChangesOnlyThePairsOwnLines)
{
    const EditCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(Readings::fileName());
    writeFile(path, c.file);
    QuietEngine engine;
    QString status;
    QString listed;
    setReadingsDialogResponder([&](ReadingsDialog &dialog) {
        EXPECT_FALSE(dialog.isReadOnly());
        EXPECT_TRUE(dialog.cmdOK->isEnabled());
        status = dialog.statusText();
        listed = dialog.problemsText();
        c.edit(dialog);
        return true;
    });
    EXPECT_TRUE(editReadings(engine, path, nullptr));
    setReadingsDialogResponder({});
    EXPECT_EQ(readFile(path), c.written);

    const QString want = QString::fromUtf8(c.problems);
    if (want.isEmpty()) {
        EXPECT_TRUE(listed.isEmpty()) << listed.toStdString();
        return;
    }
    EXPECT_TRUE(status.contains(QStringLiteral("そのまま残します"))) << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("コメント行も残ります"))) << status.toStdString();
    for (const QString &line : want.split(u'|'))
        EXPECT_TRUE(listed.contains(line)) << line.toStdString() << " in " << listed.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, ReadingsFileKept, testing::ValuesIn(EditCases), test::ByWhat);

TEST(ReadingsFileKept, EveryProblemLineIsListedOrCounted)
{
    QByteArray file = "# 先頭のコメント\n";
    for (int i = 0; i < 30; ++i)
        file += "駅" + QByteArray::number(i) + ",\n";
    QTemporaryDir dir;
    const QString path = dir.filePath(Readings::fileName());
    writeFile(path, file);
    QuietEngine engine;
    QString listed;
    setReadingsDialogResponder([&](ReadingsDialog &dialog) {
        listed = dialog.problemsText();
        return true;
    });
    EXPECT_TRUE(editReadings(engine, path, nullptr));
    setReadingsDialogResponder({});
    const QStringList lines = listed.split(u'\n');
    ASSERT_EQ(lines.size(), Readings::MaxProblemLines + 1) << listed.toStdString();
    EXPECT_TRUE(lines.front().contains(QStringLiteral("2行目")));
    EXPECT_TRUE(lines[Readings::MaxProblemLines - 1].contains(
        QStringLiteral("%1行目").arg(Readings::MaxProblemLines + 1)));
    EXPECT_TRUE(
        lines.back().contains(QStringLiteral("ほかに%1行").arg(30 - Readings::MaxProblemLines)));
    EXPECT_EQ(readFile(path), file);
}

// A file the editor could not load whole: it opens to look at, with the reason, and even an OK
// writes nothing.
TEST(ReadingsFileKept, AFileNotReadWholeIsOnlyShown)
{
    QByteArray oversize = pairs(1000);
    oversize += QByteArray(int(Readings::MaxFileBytes), '#') + "\n";
    const QByteArray tooMany = pairs(Readings::MaxEntries + 10);
    struct Case
    {
        const char *what;
        QByteArray file;
        int rows;
        const char *reason;
    };
    for (const Case &c :
         {Case{"over the size limit", oversize, 0, "大きすぎる"},
          Case{"over the count limit", tooMany, Readings::MaxEntries, "組までです"}}) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString path = dir.filePath(Readings::fileName());
        writeFile(path, c.file);
        QuietEngine engine;
        bool shown = false;
        setReadingsDialogResponder([&](ReadingsDialog &dialog) {
            shown = true;
            EXPECT_TRUE(dialog.isReadOnly());
            EXPECT_EQ(dialog.tblPairs->rowCount(), c.rows);
            EXPECT_FALSE(dialog.cmdAdd->isEnabled());
            EXPECT_FALSE(dialog.cmdDelete->isEnabled());
            EXPECT_FALSE(dialog.cmdOK->isVisibleTo(&dialog));
            EXPECT_EQ(dialog.cmdCancel->text(), QStringLiteral("閉じる"));
            EXPECT_TRUE(dialog.statusText().contains(QStringLiteral("見るだけ")));
            EXPECT_TRUE(dialog.problemsText().contains(QString::fromUtf8(c.reason)))
                << dialog.problemsText().toStdString();
            // Nothing can be put in, and even an OK writes nothing.
            dialog.txtWritten->setText(QStringLiteral("野江"));
            dialog.txtReading->setText(QStringLiteral("のえ"));
            EXPECT_FALSE(dialog.addPair());
            return true;
        });
        EXPECT_FALSE(editReadings(engine, path, nullptr));
        setReadingsDialogResponder({});
        EXPECT_TRUE(shown);
        EXPECT_EQ(readFile(path), c.file);

        QStringList problems;
        const Readings readings = Readings::read(path, &problems);
        EXPECT_FALSE(readings.isWhole());
        QString why;
        EXPECT_FALSE(readings.save(path, &why));
        EXPECT_TRUE(why.contains(Readings::fileName())) << why.toStdString();
        EXPECT_EQ(readFile(path), c.file);
    }
}

} // namespace
