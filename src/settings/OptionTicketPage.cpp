/*
 * Builds and runs the options page for the ticket preview: a check box that reveals two frames,
 * one for the plug-in and one for the printed date. createControls has to run first, because
 * connectControls and loadValues use the widgets it makes. After that the page is driven by
 * clicks. A chosen plug-in file goes through SetPlgin, which fills the page and also reaches
 * through the dialog into the control panel, if there is one, to size the preview pane and fill
 * its company list.
 */
#include "OptionTicketPage.h"

#include "common/MessageBox.h"
#include "operation/frmCtl.h"
#include "reslib/Dlg111.h"
#include "reslib/Zk3FileDlg.h"
#include "reslib/Zk4Plugin.h"
#include "settings/OptionWidgets.h"
#include "settings/SymbolButton.h"
#include "settings/frmOption.h"

#include <QDate>

namespace faruna {

using namespace optionui;

// The dialog becomes the QObject parent and so deletes this page object; no widget exists until
// createControls runs.
OptionTicketPage::OptionTicketPage(frmOption &dialog, QGroupBox *page)
    : QObject(&dialog), m_dialog(dialog), m_page(page)
{
}

void OptionTicketPage::createControls()
{
    QGroupBox *page = m_page;
    chkUseSeiriPrev =
        makeCheck(page, QStringLiteral("整理券プレビュー機能を使用する"), {22, 15, 214, 19});

    Frame10 = makeFrame(page, QStringLiteral("整理券プラグイン設定"), {10, 36, 516, 176});
    Label2 = makeLabel(Frame10,
                       QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も"
                                      "入れないでください）："),
                       {14, 18, 490, 14});
    txtSeiriPlgDir = makeText(Frame10, {15, 33, 415, 20});
    Command1 = makeButton(Frame10, QStringLiteral("..."), {431, 33, 35, 20});
    Command11 = new SymbolButton(QStringLiteral("r"), Frame10);
    Command11->setGeometry(469, 33, 35, 20);
    // Set by hand because this button does not come from makeButton. In a dialog, an auto-default
    // button can be pressed by the Enter key.
    Command11->setAutoDefault(false);
    Label11 = makeLabel(Frame10, QStringLiteral("上記プラグインのプロパティ："), {13, 54, 182, 14});
    List1 = new QListWidget(Frame10);
    List1->setGeometry(6, 68, 301, 100);
    Label13 = makeLabel(Frame10, QStringLiteral("上記プラグインの特記事項："), {311, 54, 188, 14});
    txtPlginComment = makeTextBoxInFace<QPlainTextEdit>(Frame10);
    txtPlginComment->setGeometry(311, 67, 197, 101);
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Only the Base colour of a copied palette changes, so the read-only notes take the dialog's
    // grey and keep their other colours.
    QPalette notes = txtPlginComment->palette();
    notes.setColor(QPalette::Base, toQColor(kDialogGrey));
    txtPlginComment->setPalette(notes);

    Frame7 = makeFrame(
        page,
        QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに有効）"),
        {10, 219, 516, 109});
    Option4[0] = makeOption(
        Frame7, QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）"),
        {16, 16, 390, 16});
    Option4[1] =
        makeOption(Frame7, QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）"),
                   {16, 37, 377, 16});
    Label14 = makeLabel(Frame7,
                        QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回"
                                       "系統設定するまで整理券の日付変更を行いません。"),
                        {36, 54, 463, 25}, true);
    Option4[2] = makeOption(Frame7, QStringLiteral("右記の日付に固定"), {16, 85, 133, 16});
    Label10 = new QLabel(Frame7);
    Label10->setGeometry(149, 84, 89, 19);
    Label10->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label10->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Command7 = makeButton(Frame7, QStringLiteral("日付選択..."), {242, 83, 78, 21});

    // Matches the check box, which starts unchecked. stateChanged fires only on a change, so
    // without this the frames would stay visible until the first toggle.
    for (QGroupBox *frame : {Frame10, Frame7}) {
        frame->setVisible(false);
        frame->setEnabled(false);
    }
    makeExclusive(this, {Option4[0], Option4[1], Option4[2]});
}

void OptionTicketPage::connectControls()
{
    // stateChanged also fires when code sets the box, so the frames follow a programmatic change
    // as well as a click.
    connect(chkUseSeiriPrev, &QCheckBox::stateChanged, this, [this] { chkUseSeiriPrev_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command11, &QPushButton::clicked, this, [this] { Command11_Click(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
}

void OptionTicketPage::loadValues()
{
    Option4[0]->setChecked(true);
    // Same year/month/day shape as Command7_Click writes, so the label reads alike whether or not
    // a date was picked.
    Label10->setText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
}

void OptionTicketPage::chkUseSeiriPrev_Click()
{
    const bool on = chkUseSeiriPrev->checkState() == Qt::Checked;
    for (QGroupBox *frame : {Frame10, Frame7}) {
        frame->setEnabled(on);
        frame->setVisible(on);
    }
}

namespace {

// Exactly 1 counts as supported; any other value, 2 for example, reads as not possible.
QString supported(std::int32_t flag)
{
    return flag == 1 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可");
}

} // namespace

// Both early returns come before the first change to the page. The plug-in's notes go straight
// into txtPlginComment, while its abilities are collected as lines and added to List1 together.
std::int32_t OptionTicketPage::SetPlgin(const QString &strFileName)
{
    if (strFileName.isEmpty())
        return 0;
    PlgInfo info{};
    if (ZK4_GetPlgInfo(strFileName, info) == 0)
        return 0;
    ZK4_SetPlgComment(strFileName, txtPlginComment);

    List1->clear();
    QStringList lines{
        QStringLiteral("日付の印字 ") + supported(info.date),
        QStringLiteral("時刻の印字 ") + supported(info.time),
        QStringLiteral("系統番号の印字 ") + supported(info.routeNo),
        QStringLiteral("停名の印字 ") + supported(info.stopName),
        QStringLiteral("バーコード印字 ") + supported(info.barcode),
    };
    // These four rows appear only for a plug-in that prints bar codes, so the list has ten rows
    // with them and six without.
    if (info.barcode == 1) {
        lines << QStringLiteral("バーコード本数 ---> %1").arg(info.bars)
              << QStringLiteral("バーコード系統方式 ") +
                     (info.barcodeScheme == 1 ? QStringLiteral("---> 連番式")
                                              : QStringLiteral("---> 系統番号＋往復フラグ"))
              << QStringLiteral("設定可能な系統範囲 ---> 1 ～ %1").arg(info.maxRoute)
              << QStringLiteral("停留所認識範囲 ---> %1 ～ %2")
                     .arg(info.firstStop)
                     .arg(info.lastStop);
    }
    // Tested as greater than zero, unlike the flags above, so a value of 3 also counts as
    // possible.
    lines << QStringLiteral("社名切り替え:") +
                 (info.company > 0 ? QStringLiteral("---> 可能") : QStringLiteral("---> 不可"));
    List1->addItems(lines);

    // Without a control panel the page is still filled and the result is still 2.
    if (frmCtl *ctl = m_dialog.controlPanel()) {
        ctl->picSeirikenPrev->resize(info.width, info.height);
        if (info.company > 0)
            ZK4_SetCorpAddList(strFileName, ctl->Combo1);
    }
    return 2;
}

void OptionTicketPage::Command1_Click()
{
    const QString path = Zk3FileDlg(
        &m_dialog, 0,
        makeZk3Filter({{QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")}}),
        QString(), QStringLiteral("プラグインの選択"));
    // A cancelled dialog changes nothing: the plug-in in use keeps its company list.
    if (path.isEmpty())
        return;
    // SetPlgin leaves this list alone when the plug-in cannot switch companies, so the previous
    // plug-in's entries would otherwise remain.
    if (frmCtl *ctl = m_dialog.controlPanel())
        ctl->Combo1->clear();
    if (SetPlgin(path) != 0) {
        // The path is shown only after a successful load; a rejected file leaves the earlier text
        // in place.
        txtSeiriPlgDir->setText(path);
        return;
    }
    showMessage(&m_dialog, QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                QStringLiteral("プラグインロードエラー"), MsgButtons::Ok, MsgIcon::Critical);
}

void OptionTicketPage::Command11_Click()
{
    // The company list and the pane size stay as the removed plug-in left them.
    txtSeiriPlgDir->clear();
    List1->clear();
    txtPlginComment->clear();
}

void OptionTicketPage::Command7_Click()
{
    SystemTime date{};
    if (Call_dlg111(&m_dialog, date) == 0)
        return;
    // Month and day are padded to two digits: 2024, 3 and 5 give 2024/03/05. Only the label
    // changes; the choice among the Option4 buttons stays as it was.
    Label10->setText(QStringLiteral("%1/%2/%3")
                         .arg(date.wYear)
                         .arg(date.wMonth, 2, 10, QLatin1Char('0'))
                         .arg(date.wDay, 2, 10, QLatin1Char('0')));
}

} // namespace faruna
