#include "OptionTicketPage.h"

#include "settings/OptionWidgets.h"
#include "settings/SymbolButton.h"
#include "settings/frmOption.h"

#include <QDate>

namespace faruna {

using namespace optionui;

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
    Command11->setAutoDefault(false);
    Label11 = makeLabel(Frame10, QStringLiteral("上記プラグインのプロパティ："), {13, 54, 182, 14});
    List1 = new QListWidget(Frame10);
    List1->setGeometry(6, 68, 301, 100);
    Label13 = makeLabel(Frame10, QStringLiteral("上記プラグインの特記事項："), {311, 54, 188, 14});
    txtPlginComment = new QPlainTextEdit(Frame10);
    txtPlginComment->setGeometry(311, 67, 197, 101);
    txtPlginComment->setReadOnly(true);
    txtPlginComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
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

    for (QGroupBox *frame : {Frame10, Frame7}) {
        frame->setVisible(false);
        frame->setEnabled(false);
    }
    makeExclusive(this, {Option4[0], Option4[1], Option4[2]});
}

void OptionTicketPage::connectControls()
{
    connect(chkUseSeiriPrev, &QCheckBox::stateChanged, this, [this] { chkUseSeiriPrev_Click(); });
}

void OptionTicketPage::loadValues()
{
    Option4[0]->setChecked(true);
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

} // namespace faruna
