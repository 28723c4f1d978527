/*
 * Builds the options dialog from six page objects, switches between their stacked frames and
 * applies the display options to the panel window. The pages create and wire their own controls;
 * the dialog then copies the control pointers, so its own code and outside callers read option
 * values straight from the widgets. Colour options live as a property on their buttons. OK runs
 * SetProp, which pushes the current control values to the labels, digits and stop-name strip and
 * ends with the backlight picture. LoadSettings calls SetProp too, after it has filled the
 * controls.
 */
#include "frmOption.h"

#include "app/Form1.h"
#include "app/mdlModel.h"
#include "common/Fonts.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "panel/Backlight.h"
#include "reslib/Zk3ChooseColor.h"
#include "reslib/Zk3FolderDlg.h"
#include "settings/ColorButtonStyle.h"
#include "settings/OptionChimeiPage.h"
#include "settings/OptionDigitPage.h"
#include "settings/OptionFolderPage.h"
#include "settings/OptionPanelPage.h"
#include "settings/OptionSoundPage.h"
#include "settings/OptionTicketPage.h"
#include "settings/OptionWidgets.h"
#include "settings/WrapPushButton.h"

#include <QCloseEvent>
#include <QWindow>

namespace faruna {

using namespace optionui;

namespace {

// Key of the dynamic property that holds a colour button's value; buttonColor, hasButtonColor and
// setButtonColor must all use the same one.
constexpr const char *kColorProperty = "faruna_oleColor";

constexpr int kPageCount = 6;

const char16_t *const kPageCaptions[kPageCount] = {
    u"運賃データと　放送用データ",
    u"パネルと整理券番号表示",
    u"デジタル部品と情報用数字",
    u"停名の設定",
    u"サウンド",
    u"　　整理券　　　プレビュー",
};
const char16_t *const kFrameCaptions[kPageCount] = {
    u"運賃データと放送用データ",
    u"パネルと整理券番号表示",
    u"デジタル部品と情報用数字",
    u"停名の設定",
    u"サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）",
    u"整理券プレビュー",
};

} // namespace

// The order matters: the controls must exist before they are connected, and connecting before
// loadValues lets changes made while loading reach the handlers. No control panel is known yet, so
// m_ctl is null throughout.
frmOption::frmOption(Form1 &panel, QWidget *parent) : QDialog(parent), m_panel(panel)
{
    createControls();
    connectControls();
    loadValues();
}

frmOption::~frmOption() = default;

// An ignored close event keeps the window open; together with the empty reject() this leaves
// accept() in Command4_Click to end the dialog.
void frmOption::closeEvent(QCloseEvent *event)
{
    event->ignore();
}

void frmOption::showEvent(QShowEvent *event)
{
    // A dialog of the panel: kept off the task bar and above the panel window.
    if (windowHandle() && m_panel.windowHandle())
        windowHandle()->setTransientParent(m_panel.windowHandle());
    QDialog::showEvent(event);
}

void frmOption::createControls()
{
    setWindowTitle(QStringLiteral("オプション"));
    // A fixed dialog without system menu: no close, minimise or maximise box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(638, 374);
    setFont(fontForFace(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, toQColor(kDialogGrey));
    grey.setColor(QPalette::Button, toQColor(kDialogGrey));
    // Greyed captions in the system's dark grey; the style's own grey vanishes on this face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    setPalette(grey);
    setAutoFillBackground(true);

    // With a height of 56 the buttons stack without overlapping: the second covers 60 to 115 and
    // the third starts at 116.
    static constexpr int kPageButtonTops[kPageCount] = {3, 60, 116, 172, 228, 284};
    Option1Group = new QButtonGroup(this);
    Option1Group->setExclusive(true);
    for (int i = 0; i < kPageCount; ++i) {
        // All six frames get the same rectangle, so the stacking order alone decides which page is
        // seen.
        Frame1[i] = makeFrame(this, QString::fromUtf16(kFrameCaptions[i]), {97, 5, 533, 333});
        auto *button = new WrapPushButton(QString::fromUtf16(kPageCaptions[i]), this);
        button->setGeometry(6, kPageButtonTops[i], 83, 56);
        button->setCheckable(true);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press a page button.
        button->setAutoDefault(false);
        Option1Group->addButton(button, i);
        Option1[i] = button;
    }
    m_folderPage = new OptionFolderPage(*this, Frame1[0]);
    m_panelPage = new OptionPanelPage(*this, Frame1[1]);
    m_digitPage = new OptionDigitPage(*this, Frame1[2]);
    m_chimeiPage = new OptionChimeiPage(*this, Frame1[3]);
    m_soundPage = new OptionSoundPage(*this, Frame1[4]);
    m_ticketPage = new OptionTicketPage(*this, Frame1[5]);
    m_folderPage->createControls();
    m_panelPage->createControls();
    m_digitPage->createControls();
    m_chimeiPage->createControls();
    m_soundPage->createControls();
    m_ticketPage->createControls();
    adoptPageControls();

    Command4 = makeButton(this, QStringLiteral("OK"), {533, 343, 92, 25});

    // The pages lie on top of each other; the first one is in front at the first opening,
    // as is the sound page's forward/back sub-page.
    Option1[0]->setChecked(true);
    // Raised by hand because the toggled signals are not connected yet, so checking Option1[0]
    // above does not run Option1_Click.
    Frame1[0]->raise();
}

// Must run after every page's createControls, since it copies pointer values and would otherwise
// copy nulls. The copies are taken once: a page that replaced a control later would leave the old
// pointer here.
void frmOption::adoptPageControls()
{
    Label3 = m_folderPage->Label3;
    Text2 = m_folderPage->Text2;
    Command3 = m_folderPage->Command3;
    Command10 = m_folderPage->Command10;
    Check1 = m_panelPage->Check1;
    Frame3 = m_panelPage->Frame3;
    Label15 = m_panelPage->Label15;
    Label4 = m_panelPage->Label4;
    Command5 = m_panelPage->Command5;
    Combo2 = m_panelPage->Combo2;
    Check2 = m_panelPage->Check2;
    Frame4 = m_panelPage->Frame4;
    Option3 = m_panelPage->Option3;
    Frame6 = m_panelPage->Frame6;
    txtSelectPanel = m_panelPage->txtSelectPanel;
    Command6 = m_panelPage->Command6;
    Label5 = m_panelPage->Label5;
    Label12 = m_panelPage->Label12;
    Frame5 = m_digitPage->Frame5;
    Label6 = m_digitPage->Label6;
    Command8 = m_digitPage->Command8;
    M_Degit1 = m_digitPage->M_Degit1;
    Check3 = m_digitPage->Check3;
    Combo4 = m_digitPage->Combo4;
    Label7 = m_digitPage->Label7;
    Frame11 = m_chimeiPage->Frame11;
    Label8 = m_chimeiPage->Label8;
    Command9 = m_chimeiPage->Command9;
    Label9 = m_chimeiPage->Label9;
    Combo3 = m_chimeiPage->Combo3;
    Check4 = m_chimeiPage->Check4;
    Frame12 = m_chimeiPage->Frame12;
    Label17 = m_chimeiPage->Label17;
    Combo6 = m_chimeiPage->Combo6;
    Label16 = m_chimeiPage->Label16;
    Combo5 = m_chimeiPage->Combo5;
    Check5 = m_chimeiPage->Check5;
    Label1 = m_soundPage->Label1;
    txtSelectSound = m_soundPage->txtSelectSound;
    cmdSelectSound = m_soundPage->cmdSelectSound;
    Option5 = m_soundPage->Option5;
    Option5Group = m_soundPage->Option5Group;
    Frame2 = m_soundPage->Frame2;
    Frame8 = m_soundPage->Frame8;
    Frame9 = m_soundPage->Frame9;
    Option6 = m_soundPage->Option6;
    Option2 = m_soundPage->Option2;
    Option7 = m_soundPage->Option7;
    Combo1 = m_soundPage->Combo1;
    chkUseSeiriPrev = m_ticketPage->chkUseSeiriPrev;
    Frame10 = m_ticketPage->Frame10;
    Label2 = m_ticketPage->Label2;
    txtSeiriPlgDir = m_ticketPage->txtSeiriPlgDir;
    Command1 = m_ticketPage->Command1;
    Command11 = m_ticketPage->Command11;
    Label11 = m_ticketPage->Label11;
    List1 = m_ticketPage->List1;
    Label13 = m_ticketPage->Label13;
    txtPlginComment = m_ticketPage->txtPlginComment;
    Frame7 = m_ticketPage->Frame7;
    Option4 = m_ticketPage->Option4;
    Label14 = m_ticketPage->Label14;
    Label10 = m_ticketPage->Label10;
    Command7 = m_ticketPage->Command7;
}

void frmOption::connectControls()
{
    for (int i = 0; i < kPageCount; ++i)
        connect(Option1[i], &QPushButton::toggled, this, [this, i](bool on) {
            // In the exclusive group a switch toggles two buttons. Going from page 0 to page 3,
            // button 0 reports off and is skipped, button 3 reports on and raises its frame.
            if (on)
                Option1_Click(i);
        });
    m_folderPage->connectControls();
    m_panelPage->connectControls();
    m_digitPage->connectControls();
    m_chimeiPage->connectControls();
    m_soundPage->connectControls();
    m_ticketPage->connectControls();
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frmOption::loadValues()
{
    m_folderPage->loadValues();
    m_panelPage->loadValues();
    m_digitPage->loadValues();
    m_chimeiPage->loadValues();
    m_soundPage->loadValues();
    m_ticketPage->loadValues();
}

void frmOption::AddComboItem()
{
    m_panelPage->AddComboItem();
}

// A button that never got a colour yields a default OleColor, which looks like a stored value;
// hasButtonColor tells the two apart.
OleColor frmOption::buttonColor(const QPushButton *button)
{
    return button->property(kColorProperty).value<OleColor>();
}

bool frmOption::hasButtonColor(const QPushButton *button)
{
    return button->property(kColorProperty).isValid();
}

// Stores the value and makes it visible. In 0x00BBGGRR order 0x0000FFFF is full green plus full
// red, so yellow. The one shared style instance is set only if the button lacks it, and update()
// is needed because changing a property does not repaint.
void frmOption::setButtonColor(QPushButton *button, OleColor color)
{
    button->setProperty(kColorProperty, QVariant::fromValue(color));
    // A graphical button shows its colour flat, inside a raised edge that sinks when pressed.
    if (button->style() != ColorButtonStyle::instance())
        button->setStyle(ColorButtonStyle::instance());
    button->update();
}

QString frmOption::GetPathString(const QString &)
{
    return Zk3FolderDlg(this, QStringLiteral("フォルダーを選択してください"));
}

void frmOption::GetBtnColor(QPushButton *objBtn)
{
    OleColor color = buttonColor(objBtn);
    // A result of 0 leaves the button with the colour it had.
    if (Zk3ChooseColor(this, color, CustColors) != 0)
        setButtonColor(objBtn, color);
}

void frmOption::Option1_Click(int Index)
{
    Frame1[Index]->raise();
}

void frmOption::Command4_Click()
{
    // Applied before accept(), so whoever waits for the dialog's result finds the panel already up
    // to date.
    SetProp();
    accept();
}

bool frmOption::backlightSelected(int index) const
{
    // Until the control panel exists its design state holds: OFF selected.
    if (!m_ctl || !m_ctl->Option4[index])
        return index == 0;
    return m_ctl->Option4[index]->isChecked();
}

// Index 2 is the fallback and is not tested itself. Without a control panel backlightSelected(0)
// is true, so the answer is 0.
int frmOption::selectedBacklight() const
{
    if (backlightSelected(0))
        return 0;
    return backlightSelected(1) ? 1 : 2;
}

std::int32_t frmOption::SetPlgin(const QString &strFileName)
{
    return m_ticketPage->SetPlgin(strFileName);
}

// Reads the controls as they stand now, so it can be called at any time after construction, with
// or without a control panel. The backlight step comes last because it sets the label colours
// again.
void frmOption::SetProp()
{
    // 1. Ticket-number labels on or off; a greyed box counts as ticked.
    const bool labelsShown = Check1->checkState() != Qt::Unchecked;
    for (int i = 1; i <= kSlotCount; ++i)
        m_panel.lblSeiriNum[i]->setVisible(labelsShown);

    // 2. Their captions, even while hidden, so ticking the box again shows them right.
    mdlModel::SeirikenNumSet(m_panel, std::int16_t(Combo2->currentIndex()),
                             frmCtl::checkState(Check2));

    // 3, 4. Their colour for the backlight state the control panel shows; each test on its own.
    OleColor labelColor = 0x00000000;
    // With ON1 selected only state 1 matches, and the labels take the colour of Command5[1]; if no
    // state matched they would be black.
    for (int state = 0; state < 3; ++state) {
        if (backlightSelected(state))
            labelColor = buttonColor(Command5[state]);
    }
    setSeiriNumColor(m_panel, labelColor);

    // 5, 6. Fare digits, then the clock digits; Degit(0) keeps its own colours.
    const OleColor back = buttonColor(Command8[0]);
    const OleColor unlit = buttonColor(Command8[1]);
    const OleColor lit = buttonColor(Command8[2]);
    auto colourDigit = [&](M_Degit *digit) {
        digit->setBackColor(back);
        digit->setBaseForeColor(unlit);
        digit->setDegitForeColor(lit);
    };
    for (int i = 1; i <= kSlotCount; ++i)
        colourDigit(m_panel.Degit[i]);
    colourDigit(m_panel.TimeDegit[0]);
    colourDigit(m_panel.TimeDegit[1]);

    // 7. The stop-name strip; a new background blanks it, the rest shows at the next name.
    ChimeiCtl_DX &chimei = *m_panel.ChimeiCtl;
    chimei.setBackColor(buttonColor(Command9[0]));
    chimei.setForeColor(buttonColor(Command9[1]));
    chimei.setFontMode(std::int16_t(Combo3->currentIndex()));
    // Only a full tick means bold here, unlike the greyed state of Check1 above. LoadSettings sets
    // the prefix's bold from any non-zero value but calls SetProp afterwards, so this stricter
    // test decides.
    chimei.setFontBold(Check4->checkState() == Qt::Checked);
    chimei.setTsugiwaMode(std::int16_t(Combo6->currentIndex()));
    chimei.setTsugiwaColor(buttonColor(Command9[2]));
    chimei.setTsugiwaFontMode(std::int16_t(Combo5->currentIndex()));
    chimei.setTsugiwaBold(Check5->checkState() == Qt::Checked);

    // 8. The picture of the current backlight state, with the label colours once more, through
    // the control panel's own switch handler.
    if (m_ctl)
        m_ctl->Option4_Click(selectedBacklight());
    else
        ApplyBacklight(selectedBacklight(), m_panel, *this);
}

} // namespace faruna
