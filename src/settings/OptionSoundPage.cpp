/*
 * Builds the page that assigns sound files to events and sets how and when they are played. Two
 * checkable buttons act as tabs for two frames in the same place, one for forward and back and one
 * for announcements; Option5_Click raises the frame wanted. createControls must run before
 * connectControls and loadValues, which use its widgets. A sound slot has one index shared by its
 * text box, its browse button and the settings record, so cmdSelectSound_Click needs only that
 * index.
 */
#include "OptionSoundPage.h"

#include "reslib/Zk3FileDlg.h"
#include "settings/OptionWidgets.h"
#include "settings/WrapPushButton.h"
#include "settings/frmOption.h"

namespace faruna {

using namespace optionui;

namespace {

QString soundFilter()
{
    return makeZk3Filter({{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                          {QStringLiteral("MIDIサウンド(*.mid)"), QStringLiteral("*.mid")}});
}

} // namespace

OptionSoundPage::OptionSoundPage(frmOption &dialog, QGroupBox *page)
    : QObject(&dialog), m_dialog(dialog), m_page(page)
{
}

void OptionSoundPage::createControls()
{
    QGroupBox *page = m_page;
    // Makes the text box and browse button of one slot. The button stands 2 pixels right of the
    // box: with left 156 and width 330 it begins at 488.
    auto soundRow = [this](QWidget *parent, int index, int left, int top, int width) {
        txtSelectSound[index] = makeText(parent, {left, top, width, 20});
        cmdSelectSound[index] =
            makeButton(parent, QStringLiteral("..."), {left + width + 2, top, 35, 20});
    };
    Label1[0] = makeLabel(page, QStringLiteral("系統設定時のサウンド："), {14, 25, 140, 14});
    soundRow(page, 0, 156, 22, 330);
    Label1[1] = makeLabel(page, QStringLiteral("リセット時のサウンド："), {14, 50, 140, 14});
    soundRow(page, 1, 156, 47, 330);

    // The group keeps exactly one tab button pressed. The index of a button is also the index of
    // the frame it brings up.
    Option5Group = new QButtonGroup(this);
    Option5Group->setExclusive(true);
    Option5[1] = new WrapPushButton(QStringLiteral("送り・戻し時のサウンド..."), page);
    Option5[1]->setGeometry(12, 74, 170, 26);
    Option5[0] = new WrapPushButton(QStringLiteral("放送前のサウンド..."), page);
    Option5[0]->setGeometry(184, 74, 150, 26);
    for (int i = 0; i < 2; ++i) {
        Option5[i]->setCheckable(true);
        // Push buttons in a dialog are auto-default by default, so Enter could otherwise press a
        // tab button.
        Option5[i]->setAutoDefault(false);
        Option5Group->addButton(Option5[i], i);
    }

    // Data forward and back.
    Frame2[1] = makeFrame(page, QStringLiteral("送り・戻し時のサウンド"), {12, 102, 515, 195});
    QGroupBox *step = Frame2[1];
    Frame8 = makeFrame(step, QStringLiteral("再生方法"), {8, 14, 499, 54});
    Option6[0] =
        makeOption(Frame8, QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)"),
                   {10, 18, 480, 16});
    Option6[1] =
        makeOption(Frame8, QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)"),
                   {10, 35, 480, 16});
    Option2[0] = makeOption(step, QStringLiteral("常に右記のサウンドを鳴らす"), {8, 71, 180, 17});
    soundRow(step, 7, 190, 70, 278);
    Option2[1] = makeWrapOption(
        step,
        QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定したサウンドを"
                       "鳴らす（指定した列のデータの内容が1～3以外の場合はサウンドは鳴りませ"
                       "ん）"),
        {8, 90, 499, 28});
    // Kept in a variable because the label and the measurement below must use the same text; the
    // list would miss its gap otherwise.
    const QString columnCaption =
        QStringLiteral("運賃データの                        　　　　　　　　　列目                 "
                       "    のデータが、");
    Label1[2] = makeLabel(step, columnCaption, {26, 122, 470, 14});
    const int listCentre =
        blankRunCentre(Label1[2]->fontMetrics(), columnCaption, QStringLiteral("運賃データの"));
    // 26 is the left edge of the label and 27 about half the list's width of 55. A blank run
    // centred at 200 puts the list at 199, so it spans the middle of the gap.
    Combo1 = makeList(step, {26 + listCentre - 27, 119, 55, 20});
    static const char16_t *const kCases[3] = {u"「1」の場合", u"「2」の場合", u"「3」の場合"};
    // Rows are only 18 pixels apart, at 140, 158 and 176, and belong to slots 8, 9 and 10.
    for (int i = 0; i < 3; ++i) {
        const int top = 140 + i * 18;
        Label1[3 + i] = makeLabel(step, QString::fromUtf16(kCases[i]), {40, top + 2, 80, 14});
        soundRow(step, 8 + i, 120, top, 348);
        // soundRow makes its controls 20 pixels high, which would overlap the next row; 17 leaves
        // a pixel between rows.
        txtSelectSound[8 + i]->setFixedHeight(17);
        cmdSelectSound[8 + i]->setFixedHeight(17);
    }

    // Before an announcement.
    Frame2[0] = makeFrame(
        page,
        QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定は意味を持"
                       "ちません。"),
        {12, 102, 515, 195});
    QGroupBox *before = Frame2[0];
    Frame9 = makeFrame(before, QStringLiteral("再生方法"), {8, 16, 499, 54});
    Option7[0] =
        makeOption(Frame9, QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)"),
                   {10, 18, 480, 16});
    Option7[1] = makeOption(Frame9, QStringLiteral("非同期再生(サウンドを再生しながら放送開始)"),
                            {10, 35, 480, 16});
    Option2[2] = makeOption(before, QStringLiteral("常に右記のサウンドを鳴らす"), {8, 73, 180, 17});
    soundRow(before, 3, 190, 72, 278);
    Option2[3] = makeWrapOption(
        before,
        QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウンドを鳴らす"
                       "（フラグの内容が1～3以外の場合はサウンドは鳴りません）"),
        {8, 96, 499, 28});
    // Labels 3 to 5 are taken by the other frame and 7 by the note below, so these rows use 9 to
    // 11. Their sound slots are 4 to 6.
    static constexpr int kFlagLabels[3] = {9, 10, 11};
    for (int i = 0; i < 3; ++i) {
        const int top = 127 + i * 22;
        Label1[kFlagLabels[i]] =
            makeLabel(before, QString::fromUtf16(kCases[i]), {40, top + 3, 80, 14});
        soundRow(before, 4 + i, 120, top, 348);
    }

    Label1[7] =
        makeLabel(page,
                  QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止するこ"
                                 "とがありますので、あらかじめご了承ください。"),
                  {14, 302, 510, 26}, true);

    Option5[1]->setChecked(true);
    // Frame2[0] was made later and lies on top, so the frame of the pressed button is raised by
    // hand. No handler does it yet, since connectControls can run only once the buttons exist.
    Frame2[1]->raise();
    makeExclusive(this, {Option2[0], Option2[1]});
    makeExclusive(this, {Option2[2], Option2[3]});
    makeExclusive(this, {Option6[0], Option6[1]});
    makeExclusive(this, {Option7[0], Option7[1]});
}

void OptionSoundPage::connectControls()
{
    for (int i = 0; i < 2; ++i)
        connect(Option5[i], &QPushButton::toggled, this, [this, i](bool on) {
            // A change of tab toggles both buttons; reacting to the released one as well could
            // raise the wrong frame last.
            if (on)
                Option5_Click(i);
        });
    for (int i = 0; i < int(cmdSelectSound.size()); ++i) {
        // Slot 2 has no button on this page, so its pointer is null and there is nothing to
        // connect.
        if (cmdSelectSound[i])
            connect(cmdSelectSound[i], &QPushButton::clicked, this,
                    [this, i] { cmdSelectSound_Click(i); });
    }
}

void OptionSoundPage::loadValues()
{
    // The defaults differ on purpose of use: forward and back play while the fare changes, whereas
    // an announcement waits until its sound has ended. Both start with the fixed sound option.
    Option6[1]->setChecked(true);
    Option2[0]->setChecked(true);
    Option7[0]->setChecked(true);
    Option2[2]->setChecked(true);
    // Offers the same number of columns as the column list of the digit page. It must be filled
    // before a stored index can be restored.
    addNumbers(Combo1, kFareColumns);
}

void OptionSoundPage::Option5_Click(int Index)
{
    // Both frames stay visible and share one rectangle, so raising one covers the other and no
    // entry is lost.
    Frame2[Index]->raise();
}

void OptionSoundPage::cmdSelectSound_Click(int Index)
{
    const QString path =
        Zk3FileDlg(&m_dialog, 0, soundFilter(), QString(), QStringLiteral("サウンドの選択"));
    // The slot keeps its earlier path when the file dialog returns an empty one.
    if (!path.isEmpty())
        txtSelectSound[Index]->setText(path);
}

} // namespace faruna
