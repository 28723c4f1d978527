// The resource library's folder, file and colour dialogs: the filter conversion, the answering
// seam, and the real dialogs driven as a user would.

#include "reslib/Zk3ChooseColor.h"
#include "reslib/Zk3FileDlg.h"
#include "reslib/Zk3FolderDlg.h"
#include "support/WidgetDriving.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace faruna {
namespace {

using test::whenModal;

// Tests the folder, file and colour dialogs in three steps: the filter conversion alone, the calls
// answered by a responder, and the calls that open real Qt dialogs. makeZk3Filter builds a
// NUL-separated string, toQtNameFilters turns it into Qt's list, and Zk3FileDlg passes that list
// on to the responder or the dialog. Responders stay set between calls, so the Zk3Seam fixture
// clears them after its test. In the real-dialog tests whenModal must be called before the dialog
// function, which does not return until the dialog is closed.
TEST(Zk3FileFilter, TurnsDescriptionPatternPairsIntoQtFilters)
{
    struct Case
    {
        QString filter;
        QStringList expected;
    };
    // Pairs become filters in their given order. A description without a pattern yields no entry,
    // and both a null string and an empty pair list yield an empty list.
    const Case cases[] = {
        // Descriptions that already end in their pattern stay as they are.
        {makeZk3Filter({{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                        {QStringLiteral("MIDIサウンド(*.mid)"), QStringLiteral("*.mid")}}),
         {QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("MIDIサウンド(*.mid)")}},
        // A bare description gets its patterns; ";" between patterns becomes a blank.
        {makeZk3Filter({{QStringLiteral("画像"), QStringLiteral("*.bmp;*.gif")}}),
         {QStringLiteral("画像 (*.bmp *.gif)")}},
        // Built by hand, without the final NUL, and with a description left without pattern.
        {QStringLiteral("Plug-in") + QChar(0) + QStringLiteral("*.4SP") + QChar(0) +
             QStringLiteral("orphan"),
         {QStringLiteral("Plug-in (*.4SP)")}},
        {QString(), {}},
        {makeZk3Filter({}), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(toQtNameFilters(c.filter), c.expected) << c.filter.toStdString();
}

TEST(Zk3FileFilter, KeepsTheNulLayoutTheLibraryTakes)
{
    const QString filter = makeZk3Filter({{QStringLiteral("a"), QStringLiteral("*.a")}});
    // Each string ends in a NUL and one more closes the list, so this single pair takes 7
    // characters: a, NUL, three for the pattern, NUL, NUL.
    EXPECT_EQ(filter, QStringLiteral("a") + QChar(0) + QStringLiteral("*.a") + QChar(0) + QChar(0));
}

class Zk3Seam : public ::testing::Test
{
protected:
    // Runs even when an assertion ended the test early. The responders capture the test's local
    // variables by reference, so one left in place would later write to variables that no longer
    // exist.
    ~Zk3Seam() override
    {
        setZk3FolderResponder({});
        setZk3FileResponder({});
        setZk3ColorResponder({});
    }
    QWidget owner;
};

TEST_F(Zk3Seam, ResponderAnswersInPlaceOfTheDialogs)
{
    Zk3FolderRequest folderAsked;
    setZk3FolderResponder([&](const Zk3FolderRequest &request) {
        // The request is copied out so that it can be checked after the call has returned.
        folderAsked = request;
        return QStringLiteral("/data/fare");
    });
    EXPECT_EQ(Zk3FolderDlg(&owner, QStringLiteral("フォルダーを選択してください")),
              QStringLiteral("/data/fare"));
    EXPECT_EQ(folderAsked.owner, &owner);
    EXPECT_EQ(folderAsked.prompt, QStringLiteral("フォルダーを選択してください"));

    Zk3FileRequest fileAsked;
    setZk3FileResponder([&](const Zk3FileRequest &request) {
        fileAsked = request;
        // An empty string is also what the real dialog gives when it is cancelled, so this
        // responder plays a user who chose nothing.
        return QString();
    });
    EXPECT_EQ(Zk3FileDlg(&owner, 0, makeZk3Filter({{QStringLiteral("x"), QStringLiteral("*.x")}}),
                         QString(), QStringLiteral("選択")),
              QString());
    EXPECT_EQ(fileAsked.owner, &owner);
    // The responder receives filters already in Qt's form, so the conversion happens before it is
    // asked.
    EXPECT_EQ(fileAsked.nameFilters, QStringList{QStringLiteral("x (*.x)")});
    EXPECT_EQ(fileAsked.title, QStringLiteral("選択"));

    // Colour and table arrive by reference: the responder writes its answer into the caller's
    // variables, and its return value becomes the result of Zk3ChooseColor.
    setZk3ColorResponder([&](QWidget *who, OleColor &color, CustomColorTable &table) {
        EXPECT_EQ(who, &owner);
        color = 0x00123456;
        // Index 16 is the 17th entry, one past the 16 colours the dialog can show.
        table[16] = 7;
        return 1;
    });
    OleColor color = 0;
    CustomColorTable table{};
    EXPECT_EQ(Zk3ChooseColor(&owner, color, table), 1);
    EXPECT_EQ(color, 0x00123456u);
    EXPECT_EQ(table[16], 7u);
}

// No responder is set for these tests, so the calls reach the real dialogs. The temporary folder
// is removed with the fixture.
class Zk3RealDialog : public ::testing::Test
{
protected:
    QWidget owner;
    QTemporaryDir temp;
};

TEST_F(Zk3RealDialog, FolderDialogReturnsTheChosenFolderOrEmptyWhenCancelled)
{
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("運賃")));
    const QString wanted = temp.filePath(QStringLiteral("運賃"));

    QWidget *parentSeen = nullptr;
    QString titleSeen;
    // Only arranges what will happen once the dialog is up. The captured locals are still alive
    // then, because the call that opens it is made from this same function.
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        parentSeen = dialog->parentWidget();
        titleSeen = dialog->windowTitle();
        dialog->setDirectory(temp.path());
        dialog->selectFile(wanted);
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so
        // QFileDialog's own version still runs.
        static_cast<QDialog *>(dialog)->accept();
    });
    // Compared as QDir, so a different spelling of the same folder, such as a trailing slash, does
    // not fail the test.
    EXPECT_EQ(QDir(Zk3FolderDlg(&owner, QStringLiteral("フォルダーを選択してください"))),
              QDir(wanted));
    EXPECT_EQ(parentSeen, &owner);
    EXPECT_EQ(titleSeen, QStringLiteral("フォルダーを選択してください"));

    whenModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(Zk3FolderDlg(&owner, QStringLiteral("フォルダーを選択してください")), QString());
}

TEST_F(Zk3RealDialog, FileDialogOffersTheFiltersAndReturnsTheFullPath)
{
    const QString wave = temp.filePath(QStringLiteral("発車.wav"));
    // An empty file will do, as only its path is looked at; opening it for writing creates it.
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList filtersSeen;
    QString titleSeen;
    QWidget *parentSeen = nullptr;
    whenModal<QFileDialog>([&](QFileDialog *dialog) {
        filtersSeen = dialog->nameFilters();
        titleSeen = dialog->windowTitle();
        parentSeen = dialog->parentWidget();
        // The folder is set first because the name selected next is a bare one and is looked up
        // there.
        dialog->setDirectory(temp.path());
        dialog->selectFile(QStringLiteral("発車.wav"));
        static_cast<QDialog *>(dialog)->accept();
    });
    const QString filter =
        makeZk3Filter({{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                       {QStringLiteral("MIDIサウンド(*.mid)"), QStringLiteral("*.mid")}});
    const QString chosen =
        Zk3FileDlg(&owner, 0, filter, QString(), QStringLiteral("サウンドの選択"));
    EXPECT_EQ(QFileInfo(chosen), QFileInfo(wave));
    // The comparison above is about which file is meant, so the full path needs a check of its
    // own.
    EXPECT_TRUE(QFileInfo(chosen).isAbsolute());
    EXPECT_EQ(filtersSeen, (QStringList{QStringLiteral("Waveサウンド(*.wav)"),
                                        QStringLiteral("MIDIサウンド(*.mid)")}));
    EXPECT_EQ(titleSeen, QStringLiteral("サウンドの選択"));
    EXPECT_EQ(parentSeen, &owner);

    whenModal<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    EXPECT_EQ(Zk3FileDlg(&owner, 0, filter, QString(), QStringLiteral("サウンドの選択")),
              QString());
}

TEST_F(Zk3RealDialog, ColourDialogKeepsTheCustomColourTable)
{
    CustomColorTable table{};
    // Each entry gets a different colour, so a shifted or swapped one shows. Entry 4 is 40, 215, 4
    // and entry 16 is 160, 95, 16; all parts stay within 0 to 255.
    for (int i = 0; i < 17; ++i)
        table[i] = rgbColor(i * 10, 255 - i * 10, i);

    // The wells open with the table; the user confirms a colour and redefines well 3.
    std::array<OleColor, 16> wellsSeen{};
    OleColor startSeen = 0;
    QWidget *parentSeen = nullptr;
    whenModal<QColorDialog>([&](QColorDialog *dialog) {
        // Qt keeps its custom colours for the whole process and not per dialog, so they are read
        // here, while the dialog is open, to see what the call put in them.
        for (int i = 0; i < 16; ++i)
            wellsSeen[i] = toOleColor(QColorDialog::customColor(i));
        startSeen = toOleColor(dialog->currentColor());
        parentSeen = dialog->parentWidget();
        QColorDialog::setCustomColor(3, toQColor(0x00ABCDEF));
        // The confirmed colour differs from the starting one, and its three bytes differ from each
        // other, so a mix-up of red and blue would be noticed.
        dialog->setCurrentColor(toQColor(0x00FF8000));
        static_cast<QDialog *>(dialog)->accept();
    });
    OleColor color = 0x00112233;
    EXPECT_NE(Zk3ChooseColor(&owner, color, table), 0);
    EXPECT_EQ(color, 0x00FF8000u);
    EXPECT_EQ(startSeen, 0x00112233u);
    EXPECT_EQ(parentSeen, &owner);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(wellsSeen[i], rgbColor(i * 10, 255 - i * 10, i)) << i;
    EXPECT_EQ(table[3], 0x00ABCDEFu);
    // Well 4 was not touched, so its old value shows that redefining well 3 left its neighbour
    // alone.
    EXPECT_EQ(table[4], rgbColor(40, 215, 4));
    EXPECT_EQ(table[16], rgbColor(160, 95, 16)) << "the 17th entry is carried along";

    // Cancelling leaves the colour, but wells the user defined still reach the table.
    whenModal<QColorDialog>([](QColorDialog *dialog) {
        QColorDialog::setCustomColor(0, toQColor(0x00010203));
        // Picked and then rejected: if the dialog's current colour were taken regardless, red
        // would replace the colour confirmed before.
        dialog->setCurrentColor(Qt::red);
        dialog->reject();
    });
    EXPECT_EQ(Zk3ChooseColor(&owner, color, table), 0);
    EXPECT_EQ(color, 0x00FF8000u);
    EXPECT_EQ(table[0], 0x00010203u);
    // The well redefined in the first run is still in the table, so the second call did not bring
    // back the old value.
    EXPECT_EQ(table[3], 0x00ABCDEFu);
}

} // namespace
} // namespace faruna
