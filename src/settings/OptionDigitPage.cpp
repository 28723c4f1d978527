/*
 * Builds the page for the colours of the digital parts and for the information digits, and keeps
 * dependent controls and the preview digit in step with the user's choices. createControls makes
 * the widgets, connectControls ties their signals to the handlers, and loadValues fills the number
 * lists. The last two need the widgets to exist. Ticking a box enables its lists through
 * Check3_Click, while Command8_Click copies the button colours to the preview.
 */
#include "OptionDigitPage.h"

#include "controls/M_Degit.h"
#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"

#include <cstdint>

namespace faruna {

using namespace optionui;

OptionDigitPage::OptionDigitPage(frmOption &dialog, QGroupBox *page)
    : QObject(&dialog), m_dialog(dialog), m_page(page)
{
}

void OptionDigitPage::createControls()
{
    QGroupBox *page = m_page;
    Frame5[0] = makeFrame(
        page,
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"),
        {8, 18, 517, 100});
    static const char16_t *const kColorLabels[3] = {u"背景色：", u"未発光時の文字色：",
                                                    u"発光時の文字色："};
    // Same order as the labels: background, unlit digit, lit digit. In 0x00BBGGRR form the lit
    // colour 0x0072D2F8 is red F8, green D2, blue 72, a light orange.
    static constexpr OleColor kDigitColors[3] = {0x00808080, 0x00969696, 0x0072D2F8};
    for (int i = 0; i < 3; ++i) {
        // Rows start at 20, 46 and 72; each label sits 4 pixels lower to line up with its taller
        // button.
        const int top = 20 + i * 26;
        Label6[i] =
            makeLabel(Frame5[0], QString::fromUtf16(kColorLabels[i]), {19, top + 4, 120, 14});
        Command8[i] = makeColorButton(Frame5[0], kDigitColors[i], {140, top, 41, 22});
    }
    Label6[3] = makeLabel(Frame5[0], QStringLiteral("プレビュー"), {260, 24, 80, 14});
    // The preview digit is only looked at: no double-click settings.
    M_Degit1 = new M_Degit(Frame5[0]);
    M_Degit1->move(260, 42);
    M_Degit1->setUserSet(false);
    M_Degit1->setKeta(4);
    M_Degit1->setValue(QStringLiteral("123"));

    Frame5[1] = makeFrame(page, QStringLiteral("情報用数字の設定"), {8, 122, 517, 204});
    QGroupBox *info = Frame5[1];
    // The blanks in the captions leave room for the lists lying over them. The IPA face is wider
    // than the face the design pixels were drawn for: each box is as wide as its caption, and
    // each list lies on the middle of its blank run.
    Check3[0] =
        makeCheck(info,
                  QStringLiteral("停留所の順番（区間・個数）を、　　　　　　  コマ目に表示す"
                                 "る。"),
                  {19, 29, 340, 19});
    // Belongs to Check3[0] despite its index: it is enabled only while that box is ticked.
    Check3[4] = makeCheck(info, QStringLiteral("0から数える"), {373, 30, 120, 19});
    Check3[1] = makeCheck(info, QStringLiteral("整理券番号を、  　　　　　　コマ目に表示する。"),
                          {19, 61, 294, 19});
    Check3[2] = makeCheck(info, QStringLiteral("系統番号を、  　　　　　　コマ目に表示する。"),
                          {19, 92, 294, 19});
    Check3[3] =
        makeCheck(info,
                  QStringLiteral("データの　　　  　　　　　列目の値を、  　　　　　　コマ目"
                                 "に表示する。"),
                  {19, 126, 361, 19});
    for (int i = 0; i < 4; ++i)
        fitToCaption(Check3[i]);
    constexpr int ListWidth = 55;
    // The text before the blanks picks the run to cover. Check3[3] has two runs, told apart by
    // データの and を、.
    const auto overBlanks = [&](int check, const char16_t *before, int top) {
        return makeList(info,
                        {listOverBlankRun(Check3[check], QString::fromUtf16(before), ListWidth),
                         top, ListWidth, 20});
    };
    Combo4[0] = overBlanks(0, u"を、", 27);
    Combo4[1] = overBlanks(1, u"を、", 60);
    Combo4[2] = overBlanks(2, u"を、", 92);
    // The fourth box owns two lists: Combo4[4] takes the data column and Combo4[3] the display
    // position, so list and box indexes part here.
    Combo4[4] = overBlanks(3, u"データの", 125);
    Combo4[3] = overBlanks(3, u"を、", 124);
    // No box is ticked yet, and Check3_Click runs only when a state changes, so the disabled start
    // state has to be set here.
    for (QComboBox *combo : Combo4)
        combo->setEnabled(false);
    Check3[4]->setEnabled(false);
    Label7 = makeLabel(info,
                       QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリ"
                                      "ックして設定してください。また、これら情報用数字は運賃の表"
                                      "示よりも優先されます。"),
                       {19, 156, 480, 40}, true);
}

void OptionDigitPage::connectControls()
{
    // stateChanged also fires when code sets the box, so restoring a settings record enables the
    // lists through the same handler.
    for (int i = 0; i < int(Check3.size()); ++i)
        connect(Check3[i], &QCheckBox::stateChanged, this, [this, i] { Check3_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
}

void OptionDigitPage::loadValues()
{
    M_Degit1->setDegitSize(0);
    // The lists must be filled before a record is restored: setListIndex accepts only -1 for an
    // empty list.
    for (int i = 0; i < 4; ++i)
        addNumbers(Combo4[i], kSlotCount);
    addNumbers(Combo4[4], kFareColumns);
}

void OptionDigitPage::Check3_Click(int Index)
{
    // An information digit counts as chosen only when its box is ticked, not greyed.
    const bool on = Check3[Index]->checkState() == Qt::Checked;
    switch (Index) {
    case 0:
        Combo4[0]->setEnabled(on);
        // Only the enabled state changes. A tick already in Check3[4] stays and is still saved
        // while the box is disabled.
        Check3[4]->setEnabled(on);
        break;
    case 1:
        Combo4[1]->setEnabled(on);
        break;
    case 2:
        Combo4[2]->setEnabled(on);
        break;
    case 3:
        Combo4[3]->setEnabled(on);
        Combo4[4]->setEnabled(on);
        break;
    // Check3[4] is connected too but governs no other control, so index 4 ends here.
    default:
        break;
    }
}

void OptionDigitPage::Command8_Click(int Index)
{
    m_dialog.GetBtnColor(Command8[Index]);
    // The preview follows the three digit colours at once.
    M_Degit1->setBackColor(frmOption::buttonColor(Command8[0]));
    M_Degit1->setBaseForeColor(frmOption::buttonColor(Command8[1]));
    M_Degit1->setDegitForeColor(frmOption::buttonColor(Command8[2]));
}

} // namespace faruna
