/*
 * Builds the page for the automatic ticket-number labels and the panel pictures, and shows or
 * enables its parts according to the choices made. createControls must run first, since
 * connectControls and loadValues work on its widgets. loadValues sets the defaults and fills the
 * style list. Check1 governs the ticket-number frame, and the choice between automatic and
 * individual pictures governs the three picture frames. Chosen colours and paths stay in the
 * buttons and text boxes, where the dialog's settings code reads them.
 */
#include "OptionPanelPage.h"

#include "reslib/Zk3FileDlg.h"
#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"

namespace faruna {

using namespace optionui;

namespace {

// The ticket-number styles: the first piece, then the count of numbers the style shows.
struct TicketStyle
{
    const char16_t *firstPiece;
    int count;
};
// The position in this table is what the settings record stores for Combo2. New styles belong at
// the end, or stored numbers would point to a different style.
constexpr TicketStyle kTicketStyles[] = {
    {u"1,2,3...", 18},           {u"0,1,2...", 17},           {u"「なし」、1,2...", 17},
    {u"「なし」、2,3...", 18},   {u"「無券」、1,2...", 17},   {u"「無券」、2,3...", 18},
    {u"「券なし」、1,2...", 17}, {u"「券なし」、2,3...", 18}, {u"「券無し」、1,2...", 17},
    {u"「券無し」、2,3...", 18}, {u"(無地)、1,2...", 17},     {u"(無地)、2,3...", 18},
};

QString panelFilter()
{
    // Each entry matches one pattern only, so a picture named .jpeg is not listed under *.jpg.
    return makeZk3Filter({{QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp")},
                          {QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")},
                          {QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")}});
}

} // namespace

OptionPanelPage::OptionPanelPage(frmOption &dialog, QGroupBox *page)
    : QObject(&dialog), m_dialog(dialog), m_page(page)
{
}

void OptionPanelPage::createControls()
{
    QGroupBox *page = m_page;
    Check1 = makeCheck(page, QStringLiteral("整理券番号自動表示機能を使用"), {14, 18, 260, 17});

    // Holds the controls that depend on Check1, so that enabling this one frame covers them
    // together. Check1 sits outside it and stays usable when the frame is disabled.
    Frame3 = new QFrame(page);
    Frame3->setGeometry(8, 36, 517, 118);
    Frame3->setFrameShape(QFrame::Box);
    Frame3->setFrameShadow(QFrame::Sunken);
    Label15 = makeLabel(Frame3,
                        QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記"
                                       "チェックをOFFにしてください。"),
                        {8, 5, 500, 14});
    Label4[1] = makeLabel(Frame3, QStringLiteral("整理券番号のバックライトカラー(文字色)"),
                          {8, 26, 260, 14});
    static const char16_t *const kStates[3] = {u"OFF：", u"ON1：", u"ON2："};
    static constexpr OleColor kDesignColors[3] = {0x00008000, 0x0000C000, 0x00C0FFC0};
    // The states stand at left 20, 120 and 220 and use Label4[2] to Label4[4], because index 1 is
    // the heading above them. The colours run from dark to light green.
    for (int i = 0; i < 3; ++i) {
        const int left = 20 + i * 100;
        Label4[i + 2] = makeLabel(Frame3, QString::fromUtf16(kStates[i]), {left, 48, 36, 14});
        Command5[i] = makeColorButton(Frame3, kDesignColors[i], {left + 38, 44, 41, 22});
    }
    Label4[5] = makeLabel(Frame3, QStringLiteral("整理券番号表示設定"), {8, 72, 120, 14});
    Combo2 = makeList(Frame3, {20, 88, 240, 20});
    Check2 =
        makeCheck(Frame3, QStringLiteral("数字が1桁の番号は頭に0を付け足す"), {280, 90, 230, 17});

    Frame4 = makeFrame(page, QStringLiteral("本体パネル"), {8, 156, 517, 124});
    Option3[0] = makeOption(Frame4, QStringLiteral("内蔵しているパネルを自動で割り当てる"),
                            {12, 18, 250, 17});
    Option3[1] = makeOption(Frame4, QStringLiteral("個別に設定する"), {280, 18, 150, 17});
    static const char16_t *const kFrames[3] = {u"バックライトOFF時の画像：", u"ON1の画像：",
                                               u"ON2の画像："};
    // Built-in and user option of each state, in the order OFF, ON1, ON2.
    static constexpr int kBuiltIn[3] = {7, 3, 4};
    static constexpr int kUser[3] = {6, 2, 5};
    // For i = 1, the ON1 frame is placed at left 176 and gets Option3[3] for the built-in picture
    // and Option3[2] for the user's own. The path box and its button use i itself.
    for (int i = 0; i < 3; ++i) {
        Frame6[i] = makeFrame(Frame4, QString::fromUtf16(kFrames[i]), {8 + i * 168, 36, 164, 82});
        Option3[kBuiltIn[i]] = makeOption(Frame6[i], QStringLiteral("内蔵"), {8, 16, 60, 16});
        Option3[kUser[i]] =
            makeOption(Frame6[i], QStringLiteral("ユーザーパネル"), {8, 33, 140, 16});
        txtSelectPanel[i] = makeText(Frame6[i], {8, 54, 114, 20});
        Command6[i] = makeButton(Frame6[i], QStringLiteral("..."), {124, 54, 32, 20});
        // The frames start hidden and disabled, matching the automatic assignment that loadValues
        // selects; Option3_Click shows them.
        Frame6[i]->setVisible(false);
        Frame6[i]->setEnabled(false);
    }

    // A plain yellow area behind the notice. It is made before Label5[1] because later siblings
    // lie on top; the other way round it would cover the text.
    Label12 = new QLabel(page);
    Label12->setGeometry(8, 283, 517, 46);
    // Without this the label would not paint its Window colour and the yellow would not show.
    Label12->setAutoFillBackground(true);
    QPalette yellow = Label12->palette();
    yellow.setColor(QPalette::Window, toQColor(kNoticeYellow));
    Label12->setPalette(yellow);
    Label5[1] = makeLabel(page,
                          QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用くだ"
                                         "さい。大きいパネルの場合、はみ出た部分（右・下）が切り"
                                         "取られます。逆に小さいパネルの場合は左上から表示され、"
                                         "余白部分はグレーになりますのでご注意ください。"),
                          {12, 285, 510, 43}, true);
    // One pair chooses between automatic and individual; the other three choose built-in or user
    // picture for OFF, ON1 and ON2. Each state is thus independent of the others.
    makeExclusive(this, {Option3[0], Option3[1]});
    makeExclusive(this, {Option3[7], Option3[6]});
    makeExclusive(this, {Option3[3], Option3[2]});
    makeExclusive(this, {Option3[4], Option3[5]});
}

void OptionPanelPage::connectControls()
{
    connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
    // The system's Click of an option button runs when it becomes selected.
    for (int i = 0; i < int(Option3.size()); ++i)
        connect(Option3[i], &QRadioButton::toggled, this, [this, i](bool on) {
            // Switching within a pair toggles two buttons; only the one that becomes selected runs
            // the handler.
            if (on)
                Option3_Click(i);
        });
    for (int i = 0; i < 3; ++i) {
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
    }
}

void OptionPanelPage::loadValues()
{
    Check1->setChecked(true);
    Option3[0]->setChecked(true);
    // The built-in options of OFF, ON1 and ON2. They are selected although their frames are
    // hidden, so each state has a choice ready when individual setting is turned on.
    for (int i : {7, 3, 4})
        Option3[i]->setChecked(true);
    AddComboItem();
}

void OptionPanelPage::AddComboItem()
{
    // Emptying the list first lets this be called again without doubling the entries.
    Combo2->clear();
    for (std::size_t i = 0; i < std::size(kTicketStyles); ++i) {
        // The first entry becomes "1,2,3... 18 （既定の表示）" and the second "0,1,2... 17".
        QString text = QString::fromUtf16(kTicketStyles[i].firstPiece) + u' ' +
                       QString::number(kTicketStyles[i].count);
        if (i == 0)
            text += QStringLiteral(" （既定の表示）");
        Combo2->addItem(text);
    }
    Combo2->setCurrentIndex(0);
}

void OptionPanelPage::Check1_Click()
{
    // The ticket-number settings follow the tick; a greyed box still shows the labels.
    Frame3->setEnabled(Check1->checkState() != Qt::Unchecked);
}

void OptionPanelPage::Option3_Click(int)
{
    // The index is not needed: the state of Option3[0] alone decides. A click on a built-in or
    // user option only applies the same visibility again.
    const bool individual = !Option3[0]->isChecked();
    for (QGroupBox *frame : Frame6) {
        frame->setEnabled(individual);
        frame->setVisible(individual);
    }
}

void OptionPanelPage::Command5_Click(int Index)
{
    m_dialog.GetBtnColor(Command5[Index]);
}

void OptionPanelPage::Command6_Click(int Index)
{
    const QString path =
        Zk3FileDlg(&m_dialog, 0, panelFilter(), QString(), QStringLiteral("パネル画像の選択"));
    // An empty path means no file was chosen, and the earlier entry is kept.
    if (!path.isEmpty())
        txtSelectPanel[Index]->setText(path);
}

} // namespace faruna
