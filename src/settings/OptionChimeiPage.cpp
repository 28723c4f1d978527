/*
 * Builds the page that sets colours, fonts and the prefix option of the stop-name display, and
 * passes clicks on its three colour buttons to the dialog. createControls makes the widgets as
 * children of the given group box and must run before connectControls, which uses the buttons. The
 * page keeps no values of its own: the widgets hold them, and the dialog's GetOptionInfo and
 * SetOptionInfo read and write them.
 */
#include "OptionChimeiPage.h"

#include "settings/OptionWidgets.h"
#include "settings/frmOption.h"

namespace faruna {

using namespace optionui;

OptionChimeiPage::OptionChimeiPage(frmOption &dialog, QGroupBox *page)
    : QObject(&dialog), m_dialog(dialog), m_page(page)
{
}

void OptionChimeiPage::createControls()
{
    QGroupBox *page = m_page;
    Frame11 = makeFrame(page, QStringLiteral("停名部分の設定"), {8, 18, 517, 126});
    Label8[0] = makeLabel(Frame11, QStringLiteral("背景色："), {19, 28, 60, 14});
    Command9[0] = makeColorButton(Frame11, 0x00808080, {80, 24, 41, 22});
    Label8[1] = makeLabel(Frame11, QStringLiteral("文字色："), {160, 28, 60, 14});
    // Colours are written 0x00BBGGRR, so 0x0000FFFF has blue 00, green FF and red FF, which is
    // yellow.
    Command9[1] = makeColorButton(Frame11, 0x0000FFFF, {221, 24, 41, 22});
    Label9 = makeLabel(Frame11, QStringLiteral("フォントオプション："), {19, 62, 130, 14});
    Combo3 = makeList(Frame11, {150, 59, 300, 20});
    // The settings record stores the position of the chosen entry, so 明朝体 is saved as 1.
    // Reordering the entries would change what stored settings mean.
    Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"),
                      QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝"),
                      QStringLiteral("16ドットゴシック体"), QStringLiteral("16ドット明朝体")});
    Check4 = makeCheck(Frame11, QStringLiteral("太字（表示の不具合はサポート対象外）"),
                       {19, 94, 300, 17});

    Frame12 = makeFrame(
        page, QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)"),
        {8, 152, 517, 160});
    Label17 = makeLabel(Frame12, QStringLiteral("「次は」表示オプション："), {19, 28, 150, 14});
    Combo6 = makeList(Frame12, {170, 25, 280, 20});
    Combo6->addItems({QStringLiteral("「次は」表示なし"),
                      QStringLiteral("「次は」を表示（「は」が小さい）"),
                      QStringLiteral("「次は」を表示（同じ大きさ）")});
    Label8[2] = makeLabel(Frame12, QStringLiteral("「次は」の文字色："), {19, 62, 120, 14});
    Command9[2] = makeColorButton(Frame12, 0x0000FFFF, {140, 58, 41, 22});
    Label16 = makeLabel(Frame12, QStringLiteral("フォントオプション："), {19, 96, 130, 14});
    Combo5 = makeList(Frame12, {150, 93, 300, 20});
    Combo5->addItems({QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                      QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体"),
                      QStringLiteral("すべて16ドットゴシック体"),
                      QStringLiteral("すべて16ドット明朝体")});
    Check5 = makeCheck(Frame12, QStringLiteral("太字（表示の不具合はサポート対象外）"),
                       {19, 128, 300, 17});
    // No font or prefix option is chosen until the user or the settings file picks one.
    Combo3->setCurrentIndex(-1);
    Combo5->setCurrentIndex(-1);
    Combo6->setCurrentIndex(-1);
}

void OptionChimeiPage::connectControls()
{
    for (int i = 0; i < 3; ++i)
        connect(Command9[i], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
}

// Nothing is left to fill, as createControls already adds the list entries.
void OptionChimeiPage::loadValues() {}

void OptionChimeiPage::Command9_Click(int Index)
{
    // The button itself holds the chosen colour; GetOptionInfo later reads it back with
    // buttonColor.
    m_dialog.GetBtnColor(Command9[Index]);
}

} // namespace faruna
