// The ticket preview: loading a plug-in on the options page (property lines, notes, pane size,
// company list), choosing and removing it, the date choice, and the ticket DispData draws for
// each stop, compared on pixels with the ticket the bridge draws for the expected values.

#include "ConsoleFixture.h"
#include "operation/TicketPreviewGroup.h"
#include "reslib/Dlg111.h"
#include "reslib/Zk3FileDlg.h"
#include "reslib/Zk4Plugin.h"
#include "settings/OptionTicketPage.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace faruna::test {
namespace {

// The two sample plug-ins differ in what the tests need: Classic prints no barcode and has one
// company, Barcode prints one and has two companies to switch between.
const QString Classic = QStringLiteral(FARUNA_SOURCE_DIR "/samples/classic.4SP");
const QString Barcode = QStringLiteral(FARUNA_SOURCE_DIR "/samples/barcode.4SP");

QStringList lines(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList items(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Fixture for the ticket preview, joining the options page, where a plug-in is loaded, to the
// console, where the ticket is drawn. SetPlgin fills the property list, the notes, the pane size
// and the company list. Setting a route or stepping a stop then draws the ticket of the plug-in
// named in the path box. Tests compare the pane with an image drawn directly by the bridge for the
// values they expect.
class TicketPreview : public Console
{
protected:
    TicketPreview()
    {
        // The clock reads the member at each call, so a test changes the time simply by assigning
        // to now.
        ctl->setClock([this] { return now; });
        // The number after each name is the ticket number. The third stop has ticket 4 but index
        // 3, so a mix-up of the two values changes the ticket there; at the first two stops they
        // are equal.
        writeRoute(QStringLiteral("12"), Hy3Writer(3)
                                             .record(QStringLiteral("みなと台駅前"), 1)
                                             .record(QStringLiteral("本町一丁目"), 2)
                                             .record(QStringLiteral("市役所前"), 4)
                                             .bytes());
    }
    // The page's frames are enabled only with the preview in use.
    void openPage() { options->chkUseSeiriPrev->setCheckState(Qt::Checked); }

    // The responders are global and their lambdas refer to locals of the test. Clearing them here
    // also covers a test that a failed ASSERT has left early.
    ~TicketPreview() override
    {
        setZk3FileResponder({});
        setDlg111Responder({});
    }

    OptionTicketPage &page() { return options->ticketPage(); }

    // Prepares everything a drawn ticket needs: the preview in use, the plug-in loaded and its
    // path in the box. SetPlgin answers 2 for success and does the filling, but the path has to be
    // entered separately, and that is the one the drawing uses.
    void usePlugin(const QString &path)
    {
        options->chkUseSeiriPrev->setCheckState(Qt::Checked);
        ASSERT_EQ(options->SetPlgin(path), 2);
        options->txtSeiriPlgDir->setText(path);
    }

    // The ticket the bridge draws for these values on a pane of the plug-in's size.
    QImage expected(const QString &path, const QString &stop, const QString &date,
                    const QString &time, int route, int ticket, int index, int company)
    {
        // Takes its size from the pane, so the plug-in must be loaded before this is called.
        // Format and white background match the pane as well, since the images are compared as a
        // whole.
        QImage image(ctl->picSeirikenPrev->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        EXPECT_EQ(ZK4_DrawSeiriken(path, image, stop, date, time, route, std::int16_t(ticket),
                                   std::int16_t(index), std::int16_t(company)),
                  1);
        return image;
    }

    QImage pane() const { return ctl->picSeirikenPrev->image(); }

    // The start time is 9 January 2008, 17:05:30, which the plug-in's own date form prints as
    // 01-09-2008, month first.
    QDateTime now{QDate(2008, 1, 9), QTime(17, 5, 30)};
};

TEST_F(TicketPreview, PropertyLinesWithoutAndWithABarcode)
{
    ASSERT_EQ(options->SetPlgin(Classic), 2);
    // Without a barcode the list has six lines. The four lines on barcode count, scheme, route
    // range and stop range appear only when the plug-in can print one, which gives ten below.
    EXPECT_EQ(lines(options->List1), (QStringList{
                                         QStringLiteral("日付の印字 ---> 可能"),
                                         QStringLiteral("時刻の印字 ---> 不可"),
                                         QStringLiteral("系統番号の印字 ---> 不可"),
                                         QStringLiteral("停名の印字 ---> 可能"),
                                         QStringLiteral("バーコード印字 ---> 不可"),
                                         QStringLiteral("社名切り替え:---> 可能"),
                                     }));
    EXPECT_TRUE(options->txtPlginComment->toPlainText().startsWith(
        QStringLiteral("昔ながらの整理券です。")));
    EXPECT_EQ(ctl->picSeirikenPrev->geometry(), QRect(361, 26, 220, 93));
    EXPECT_EQ(items(ctl->Combo1), QStringList{QStringLiteral("みなと交通")});

    ASSERT_EQ(options->SetPlgin(Barcode), 2);
    EXPECT_EQ(lines(options->List1),
              (QStringList{
                  QStringLiteral("日付の印字 ---> 可能"),
                  QStringLiteral("時刻の印字 ---> 可能"),
                  QStringLiteral("系統番号の印字 ---> 可能"),
                  QStringLiteral("停名の印字 ---> 可能"),
                  QStringLiteral("バーコード印字 ---> 可能"),
                  QStringLiteral("バーコード本数 ---> 32"),
                  QStringLiteral("バーコード系統方式 ---> 系統番号＋往復フラグ"),
                  QStringLiteral("設定可能な系統範囲 ---> 1 ～ 999"),
                  QStringLiteral("停留所認識範囲 ---> 1 ～ 99"),
                  QStringLiteral("社名切り替え:---> 可能"),
              }));
    EXPECT_EQ(ctl->picSeirikenPrev->size(), QSize(224, 112));
    EXPECT_EQ(items(ctl->Combo1),
              (QStringList{QStringLiteral("みなと交通"), QStringLiteral("みなと観光バス")}));
    // The pane lies inside the widened window.
    ctl->Check4->setChecked(true);
    // A pane 224 pixels wide at x 361 ends at 584, inside the widened client width of 594. In the
    // narrow window it would lie wholly outside.
    EXPECT_LE(ctl->picSeirikenPrev->geometry().right(), ctl->width() - 1);
}

TEST_F(TicketPreview, SerialSchemeAndNoCompanySwitching)
{
    QByteArray bytes = readFile(Barcode);
    bytes.replace("\"barcodeScheme\": 2", "\"barcodeScheme\": 1");
    bytes.replace("\"company\": 2", "\"company\": 0");
    bytes.replace("{company}", "");
    const QString path = dir.filePath(QStringLiteral("serial.4SP"));
    writeFile(path, bytes);

    ASSERT_EQ(options->SetPlgin(path), 2);
    const QStringList got = lines(options->List1);
    // Stops the test here if lines are absent, because the next checks index into the list.
    ASSERT_EQ(got.size(), 10);
    EXPECT_EQ(got[6], QStringLiteral("バーコード系統方式 ---> 連番式"));
    EXPECT_EQ(got[9], QStringLiteral("社名切り替え:---> 不可"));
    // Company field 0: the list is left empty, and the ticket is drawn for company -1.
    EXPECT_EQ(ctl->Combo1->count(), 0);
    options->chkUseSeiriPrev->setCheckState(Qt::Checked);
    options->txtSeiriPlgDir->setText(path);
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    EXPECT_EQ(ctl->Combo1->currentIndex(), -1);
    EXPECT_EQ(pane(), expected(path, QStringLiteral("みなと台駅前"), QStringLiteral("01-09-2008"),
                               QStringLiteral("17:05:30"), 12, 1, 1, -1));
}

TEST_F(TicketPreview, AnInvalidOrEmptyPluginChangesNothing)
{
    ASSERT_EQ(options->SetPlgin(Barcode), 2);
    const QStringList before = lines(options->List1);
    const QString notes = options->txtPlginComment->toPlainText();

    const QString bad = dir.filePath(QStringLiteral("bad.4SP"));
    QByteArray bytes = readFile(Classic);
    // Makes the ticket ten times as wide, 2200 instead of 220, which is enough for the file to be
    // refused although the rest of it is unchanged.
    bytes.replace("\"width\": 220", "\"width\": 2200");
    writeFile(bad, bytes);
    // Four ways to fail: a refused width, an empty path, a file that does not exist and a
    // directory. Each returns 0 and leaves the Barcode plug-in's lists and pane in place.
    for (const QString &path :
         {bad, QString(), dir.filePath(QStringLiteral("none.4SP")), dir.path()}) {
        EXPECT_EQ(options->SetPlgin(path), 0) << path.toStdString();
        EXPECT_EQ(lines(options->List1), before);
        EXPECT_EQ(options->txtPlginComment->toPlainText(), notes);
        EXPECT_EQ(ctl->picSeirikenPrev->size(), QSize(224, 112));
        EXPECT_EQ(ctl->Combo1->count(), 2);
    }
    // SetPlgin reports failure only by its result. The error box belongs to the button that
    // chooses a file.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(TicketPreview, ChoosingAPluginFillsThePathOrReportsALoadError)
{
    openPage();
    std::vector<Zk3FileRequest> asked;
    QString answer = Barcode;
    // Takes answer by reference, so assigning a new path before the second click changes what the
    // dialog returns.
    setZk3FileResponder([&](const Zk3FileRequest &request) {
        asked.push_back(request);
        return answer;
    });
    QTest::mouseClick(options->Command1, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].owner, options.get());
    EXPECT_EQ(asked[0].title, QStringLiteral("プラグインの選択"));
    EXPECT_EQ(asked[0].nameFilters, QStringList{QStringLiteral("整理券プラグイン(*.4SP)")});
    EXPECT_EQ(options->txtSeiriPlgDir->text(), Barcode);
    EXPECT_EQ(options->List1->count(), 10);
    EXPECT_TRUE(messages.messages().empty());

    // Not a plug-in: the box, the path and lists as they were, but the company list emptied.
    answer = dir.filePath(QStringLiteral("12.hy3"));
    options->Command1->click();
    ASSERT_EQ(messages.messages().size(), 1u);
    const MessageRequest &box = messages.messages()[0];
    EXPECT_EQ(box.text, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"));
    EXPECT_EQ(box.title, QStringLiteral("プラグインロードエラー"));
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(box.owner, options.get());
    EXPECT_EQ(options->txtSeiriPlgDir->text(), Barcode);
    EXPECT_EQ(options->List1->count(), 10);
    // The button empties the company list itself before loading. SetPlgin alone leaves the list
    // untouched when it refuses a file, as the test before this one shows.
    EXPECT_EQ(ctl->Combo1->count(), 0);
}

TEST_F(TicketPreview, CancellingTheFileDialogChangesNothing)
{
    openPage();
    setZk3FileResponder([](const Zk3FileRequest &) { return Barcode; });
    options->Command1->click();
    // Selects the second company, because a list that was emptied and filled again would fall back
    // to another selection and so give itself away.
    ctl->Combo1->setCurrentIndex(1);
    // An empty path is the dialog's answer for cancel. It has to be recognised before the company
    // list is emptied and before a load is tried, or the checks below would find the list changed
    // or an error box.
    setZk3FileResponder([](const Zk3FileRequest &) { return QString(); });
    options->Command1->click();
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(options->txtSeiriPlgDir->text(), Barcode);
    EXPECT_EQ(options->List1->count(), 10);
    EXPECT_EQ(items(ctl->Combo1),
              (QStringList{QStringLiteral("みなと交通"), QStringLiteral("みなと観光バス")}));
    EXPECT_EQ(ctl->Combo1->currentIndex(), 1);
}

TEST_F(TicketPreview, RemovingThePluginEmptiesThePageOnly)
{
    openPage();
    ASSERT_EQ(options->SetPlgin(Barcode), 2);
    options->txtSeiriPlgDir->setText(Barcode);
    QTest::mouseClick(options->Command11, Qt::LeftButton);
    EXPECT_EQ(options->txtSeiriPlgDir->text(), QString());
    EXPECT_EQ(options->List1->count(), 0);
    EXPECT_EQ(options->txtPlginComment->toPlainText(), QString());
    // The console keeps the companies and pane size of the removed plug-in. Only the path,
    // property lines and notes on the options page are emptied.
    EXPECT_EQ(ctl->Combo1->count(), 2);
    EXPECT_EQ(ctl->picSeirikenPrev->size(), QSize(224, 112));
}

TEST_F(TicketPreview, TheFixedDateComesFromTheDateDialog)
{
    openPage();
    const QString before = options->Label10->text();
    // The date dialog returns 0 for cancel and 1 for a chosen date, which it writes into the
    // structure it was given.
    setDlg111Responder([](QWidget *, SystemTime &) { return 0; });
    options->Command7->click();
    EXPECT_EQ(options->Label10->text(), before);

    QWidget *owner = nullptr;
    bool zeroed = false;
    setDlg111Responder([&](QWidget *who, SystemTime &date) {
        owner = who;
        // Year, month and day arrive as zero, so the dialog is opened without a date, not with
        // today's or the one on the label.
        zeroed = date.wYear == 0 && date.wMonth == 0 && date.wDay == 0;
        date.wYear = 2008;
        date.wMonth = 1;
        date.wDay = 9;
        return 1;
    });
    QTest::mouseClick(options->Command7, Qt::LeftButton);
    EXPECT_EQ(owner, options.get());
    EXPECT_TRUE(zeroed);
    EXPECT_EQ(options->Label10->text(), QStringLiteral("2008/01/09"));

    // It is the date the plug-in prints, on every stop and whatever the day.
    usePlugin(Barcode);
    options->Option4[2]->setChecked(true);
    // A day other than the fixed date shows that the clock no longer supplies it. The time still
    // comes from the clock and prints as 08:00:00.
    now = QDateTime(QDate(2011, 3, 4), QTime(8, 0, 0));
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    ctl->Command2_Click(1);
    // The label's text is printed as it stands, year first with slashes, and not in the
    // month-first form used for clock dates.
    EXPECT_EQ(pane(), expected(Barcode, QStringLiteral("本町一丁目"), QStringLiteral("2008/01/09"),
                               QStringLiteral("08:00:00"), 12, 2, 2, 0));
}

TEST_F(TicketPreview, DateOptionsAcrossMidnight)
{
    usePlugin(Barcode);
    ctl->Combo1->setCurrentIndex(1);
    now = QDateTime(QDate(2008, 1, 9), QTime(23, 59, 50));
    // The leading zeros are dropped on the ticket: route 00012 is drawn with the number 12.
    setRoute(QStringLiteral("00012"), QStringLiteral("1"));
    EXPECT_EQ(pane(),
              expected(Barcode, QStringLiteral("みなと台駅前"), QStringLiteral("01-09-2008"),
                       QStringLiteral("23:59:50"), 12, 1, 1, 1));

    // Twenty seconds later, but on the next day, so the date options below give different results.
    now = QDateTime(QDate(2008, 1, 10), QTime(0, 0, 10));
    // Today's date at every print.
    ctl->Command2_Click(1);
    EXPECT_EQ(pane(), expected(Barcode, QStringLiteral("本町一丁目"), QStringLiteral("01-10-2008"),
                               QStringLiteral("00:00:10"), 12, 2, 2, 1));

    // The route-setting date stays until the next route setting.
    options->Option4[1]->setChecked(true);
    ctl->Command2_Click(1);
    EXPECT_EQ(pane(), expected(Barcode, QStringLiteral("市役所前"), QStringLiteral("01-09-2008"),
                               QStringLiteral("00:00:10"), 12, 4, 3, 1));
    // Setting the same route again is enough to take the new day as the route-setting date.
    setRoute(QStringLiteral("00012"), QStringLiteral("1"));
    EXPECT_EQ(pane(),
              expected(Barcode, QStringLiteral("みなと台駅前"), QStringLiteral("01-10-2008"),
                       QStringLiteral("00:00:10"), 12, 1, 1, 1));
}

TEST_F(TicketPreview, WithThePreviewOffOrNoPluginThePaneIsOnlyCleared)
{
    usePlugin(Classic);
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    QImage white(ctl->picSeirikenPrev->size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    // Makes sure a ticket was really drawn first. Otherwise the white pane expected below would
    // prove nothing.
    ASSERT_NE(pane(), white);

    options->chkUseSeiriPrev->setCheckState(Qt::Unchecked);
    // The pane changes when a stop is shown, not when the check box does, so a step is needed to
    // see the effect.
    ctl->Command2_Click(1);
    EXPECT_EQ(pane(), white);

    // An empty path still makes the drawing call, which draws nothing and fails nothing.
    options->chkUseSeiriPrev->setCheckState(Qt::Checked);
    options->txtSeiriPlgDir->clear();
    ctl->Command2_Click(1);
    EXPECT_EQ(pane(), white);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(TicketPreview, RightClickAndCopyPutTheTicketOnTheClipboard)
{
    usePlugin(Classic);
    setRoute(QStringLiteral("12"), QStringLiteral("1"));
    // Opens the wide window, because the pane lies outside the narrow one and could not be clicked
    // there.
    ctl->Check4->setChecked(true);
    ctl->show();
    // Puts known text on the clipboard, so that the last check can tell that the copy replaced it.
    QApplication::clipboard()->setText(QStringLiteral("before"));

    QTest::mouseClick(ctl->picSeirikenPrev, Qt::RightButton, {}, QPoint(10, 10));
    // The menu opens without blocking, so it can be checked right after the click.
    EXPECT_TRUE(ctl->MnuHide->isVisible());
    EXPECT_EQ(ctl->MnuHideCopy->text(), QStringLiteral("コピー(&C)"));
    ctl->MnuHideCopy->trigger();
    // Triggering the action from code does not close the menu, so it is closed by hand.
    ctl->MnuHide->hide();

    const QImage copied = QApplication::clipboard()->image();
    // The clipboard may return another pixel format, and images of different formats do not
    // compare equal, so the copy is converted to the pane's format first.
    EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), pane());
    EXPECT_NE(QApplication::clipboard()->text(), QStringLiteral("before"));
}

TEST_F(TicketPreview, TheSwitchGivesOuterWidthsOf600And359)
{
    // The offscreen platform has no frame: the client width is the outer width less the
    // fixed dialog border of 3 pixels on each side.
    constexpr int Border = 3;
    ctl->Check4->setChecked(true);
    // With 3 pixels on each side the client width is 594 when open and 353 when closed. The height
    // stays the same.
    EXPECT_EQ(ctl->width() + 2 * Border, 600);
    EXPECT_EQ(ctl->height(), frmCtl::DesignHeight);
    ctl->Check4->setChecked(false);
    EXPECT_EQ(ctl->width() + 2 * Border, 359);
    EXPECT_EQ(ctl->Check4->toolTip(), QStringLiteral("整理券プレビューを開きます"));
}

} // namespace
} // namespace faruna::test
