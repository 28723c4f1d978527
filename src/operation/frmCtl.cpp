#include "frmCtl.h"

#include "app/Form1.h"
#include "common/Color.h"
#include "common/FileSystem.h"
#include "common/MessageBox.h"
#include "common/Twips.h"
#include "common/Wait.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/DigitList.h"
#include "panel/Backlight.h"
#include "reslib/Dlg110.h"
#include "settings/WrapPushButton.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "sound/mdlSndAPI.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDate>
#include <QShowEvent>
#include <limits>

#ifndef FARUNA_VERSION_MAJOR
#define FARUNA_VERSION_MAJOR 1
#define FARUNA_VERSION_MINOR 0
#define FARUNA_VERSION_PATCH 0
#endif

namespace faruna {

namespace {

const QString ProgramTitle = QStringLiteral("ファルナ");
const QString GothicFace = QStringLiteral("ＭＳ ゴシック");
const QString PGothicFace = QStringLiteral("ＭＳ Ｐゴシック");

// Colours of the console, 0x00BBGGRR.
constexpr OleColor Black = 0x00000000;
constexpr OleColor White = 0x00FFFFFF;
constexpr OleColor Yellow = 0x0000FFFF;
constexpr OleColor KeyGrey = 0x00E0E0E0;
constexpr OleColor Readout = 0x000080FF;     // keypad readouts, orange
constexpr OleColor ScrollValue = 0x0080C0FF; // scroll-bar values
constexpr OleColor NightBack = 0x00800000;
constexpr OleColor NightText = 0x00C0FFFF;
constexpr OleColor TapeBack = 0x00969696;
constexpr OleColor TapeKey = 0x0000C000;

// Keypad keys: the index at each place, row by row; key 0 is one pixel taller.
constexpr int KeyColumns[3] = {22, 54, 86};
constexpr int KeyRows[4] = {38, 65, 93, 121};
constexpr int KeyAt[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, 11}};
constexpr int RouteKey = 10;
constexpr int SectionKey = 11;
constexpr qsizetype RouteDigits = 5;
constexpr qsizetype SectionDigits = 3;

// The preview closes back to the design width; open, the window is 9000 twips wide outside.
constexpr int FrameBorder = 3; // pixels each side of the fixed dialog border

QFont face(const QString &family, double points, bool bold = false)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

void setColors(QWidget *widget, OleColor fore, OleColor back, bool fill)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, toQColor(fore));
    palette.setColor(QPalette::Window, toQColor(back));
    widget->setPalette(palette);
    widget->setAutoFillBackground(fill);
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, OleColor fore,
                  Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setAlignment(align);
    setColors(label, fore, Black, false);
    return label;
}

QPushButton *makeButton(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// A check box in push-button style: it stays down while ticked.
QPushButton *makePushCheck(QWidget *parent, const QString &text, const QRect &geometry)
{
    QPushButton *box = makeButton(parent, text, geometry);
    box->setCheckable(true);
    return box;
}

void setDigitsValue(Form1 &panel, const QVariant &value)
{
    for (int i = 1; i <= FareSlotCount; ++i)
        panel.Degit[i]->setValue(value);
}

QVariant int16Value(std::int32_t value)
{
    return QVariant::fromValue(static_cast<std::int16_t>(value));
}

bool ticked(const QCheckBox *box)
{
    return box->checkState() == Qt::Checked;
}

} // namespace

frmCtl::frmCtl(Form1 &panel, frmOption &options, QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_panel(panel), m_options(options), m_clock([] { return QDateTime::currentDateTime(); }),
      m_quit([] { QCoreApplication::exit(0); }), m_play(&mdlSndAPI::PlaySoundFile)
{
    createControls();
    connectControls();
}

frmCtl::~frmCtl() = default;

void frmCtl::createControls()
{
    setWindowTitle(QStringLiteral("集中操作盤"));
    setObjectName(QStringLiteral("frmCtl"));
    setFixedSize(DesignWidth, DesignHeight);
    setFont(face(PGothicFace, 9));
    setColors(this, White, Black, true);

    // The keypad panel first, so that the list panel lies in front as designed.
    Frame1[1] = new EntryPanel(this);
    Frame1[0] = new EntryPanel(this);
    for (EntryPanel *frame : Frame1) {
        frame->setGeometry(2, -4, 133, 175);
        setColors(frame, White, Black, true);
    }
    createListPanel();
    createKeypadPanel();

    Check1 = makePushCheck(this, QStringLiteral("表示消去"), {142, 5, 85, 25});
    Check1->setEnabled(false);
    Command2[0] = new WrapPushButton(QStringLiteral("データ戻し"), this);
    Command2[0]->setGeometry(138, 33, 43, 50);
    Command2[1] = new WrapPushButton(QStringLiteral("データ送り"), this);
    Command2[1]->setGeometry(182, 33, 46, 50);
    for (QPushButton *button : Command2) {
        frmOption::setButtonColor(button, Yellow);
        button->setEnabled(false);
        button->setFocusPolicy(Qt::TabFocus);
    }

    createTapeGroup();

    Frame2 = new QGroupBox(QStringLiteral("バックライト"), this);
    Frame2->setGeometry(231, 4, 113, 48);
    setColors(Frame2, White, Black, true);
    Option4Group = new QButtonGroup(this);
    const QString backlight[3] = {QStringLiteral("OFF"), QStringLiteral("ON1"),
                                  QStringLiteral("ON2")};
    for (int i = 0; i < 3; ++i) {
        Option4[i] = makePushCheck(Frame2, backlight[i], {5 + 35 * i, 17, 34, 26});
        Option4Group->addButton(Option4[i], i);
    }
    Option4Group->setExclusive(true);
    Option4[0]->setChecked(true);

    createScrollFrame();

    Command4 = makeButton(this, QStringLiteral("設定..."), {230, 150, 56, 20});
    Command8 = makeButton(this, QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), {286, 150, 58, 20});

    createPreview();
}

void frmCtl::createListPanel()
{
    QWidget *panel = Frame1[0];
    Label5 = makeLabel(panel, QStringLiteral("系統設定"), {15, 17, 102, 25}, White,
                       Qt::AlignHCenter | Qt::AlignTop);
    Label5->setFont(face(PGothicFace, 14.25));
    Label6 = makeLabel(panel, QStringLiteral("系　統"), {16, 47, 47, 16}, White,
                       Qt::AlignHCenter | Qt::AlignTop);
    Label7 = makeLabel(panel, QStringLiteral("区間"), {95, 47, 24, 16}, White);

    // Each list lies over the scroll part of the one before it, so one digit of each shows.
    for (int i = 0; i < 5; ++i) {
        auto *list = new DigitList(panel);
        list->setGeometry(6 + 13 * i, 61, 31, 21);
        list->setObjectName(QStringLiteral("List2_%1").arg(i));
        List2[i] = list;
    }
    Picture1 = new PictureBox(panel);
    Picture1->setGeometry(71, 55, 11, 31);
    Picture1->setBackColor(Qt::black);
    for (int i = 0; i < 3; ++i) {
        auto *list = new DigitList(panel);
        list->setGeometry(82 + 16 * i, 61, 15, 21);
        list->setObjectName(QStringLiteral("List3_%1").arg(i));
        List3[i] = list;
    }
    for (DigitList *list : List2)
        list->setFont(face(GothicFace, 12.75));
    for (DigitList *list : List3)
        list->setFont(face(GothicFace, 12.75));
    Command1[0] = makeButton(panel, QStringLiteral("リセット"), {7, 97, 123, 21});
}

void frmCtl::createKeypadPanel()
{
    QWidget *panel = Frame1[1];
    Label9 = makeLabel(panel, QString(), {17, 11, 103, 22}, White);
    Label9->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Label2[0] =
        makeLabel(panel, QString(), {15, 12, 54, 21}, Readout, Qt::AlignRight | Qt::AlignVCenter);
    Label2[1] = makeLabel(panel, QStringLiteral("-"), {75, 12, 10, 10}, Readout);
    setColors(Label2[1], Readout, Black, true);
    Label2[2] =
        makeLabel(panel, QString(), {86, 12, 31, 18}, Readout, Qt::AlignRight | Qt::AlignVCenter);
    for (int i : {0, 2})
        Label2[i]->setFont(face(GothicFace, 14.25));
    Label2[0]->setAccessibleName(QStringLiteral("系統"));
    Label2[2]->setAccessibleName(QStringLiteral("区間"));

    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int index = KeyAt[row][column];
            const QString caption = index == RouteKey     ? QStringLiteral("系統")
                                    : index == SectionKey ? QStringLiteral("区間")
                                                          : QString::number(index);
            QPushButton *key = makeButton(
                panel, caption, {KeyColumns[column], KeyRows[row], 30, index == 0 ? 27 : 26});
            const bool digit = index <= 9;
            frmOption::setButtonColor(key, digit ? KeyGrey : Yellow);
            key->setFont(digit ? face(PGothicFace, 15.75, true) : face(PGothicFace, 8.25));
            key->setObjectName(QStringLiteral("CommandButton1_%1").arg(index));
            CommandButton1[index] = key;
        }
    }
    Command1[1] = makeButton(panel, QStringLiteral("リセット"), {22, 150, 92, 21});
}

void frmCtl::createScrollFrame()
{
    Frame6 = new QFrame(this);
    Frame6->setGeometry(230, 52, 115, 94);
    setColors(Frame6, White, Black, true);

    Label3[0] = makeLabel(Frame6, QStringLiteral("ｽｸﾛｰﾙ速度"), {4, 10, 65, 14}, White,
                          Qt::AlignHCenter | Qt::AlignTop);
    Label3[1] = makeLabel(Frame6, QStringLiteral("ｽｸﾛｰﾙ間隔"), {4, 43, 64, 14}, White,
                          Qt::AlignHCenter | Qt::AlignTop);
    Label1[0] = makeLabel(Frame6, QStringLiteral("1"), {70, 9, 38, 16}, ScrollValue,
                          Qt::AlignRight | Qt::AlignVCenter);
    Label1[1] = makeLabel(Frame6, QStringLiteral("0"), {70, 41, 38, 16}, ScrollValue,
                          Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *label : Label1) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setColors(label, ScrollValue, Black, true);
    }
    Label1[0]->setAccessibleName(QStringLiteral("ｽｸﾛｰﾙ速度"));
    Label1[1]->setAccessibleName(QStringLiteral("ｽｸﾛｰﾙ間隔"));

    // The left end is the largest value: speed 2000 .. 1, pause 3000 .. 0 ms.
    const struct
    {
        QRect geometry;
        int leftEnd;
        int rightEnd;
    } bars[2] = {{{8, 27, 96, 12}, 2000, 1}, {{9, 60, 94, 12}, 3000, 0}};
    for (int i = 0; i < 2; ++i) {
        auto *bar = new RangeScrollBar(bars[i].leftEnd, bars[i].rightEnd, Frame6);
        bar->setGeometry(bars[i].geometry);
        bar->setSingleStep(1);
        bar->setPageStep(100);
        bar->setValue(bars[i].rightEnd);
        bar->setFocusPolicy(Qt::TabFocus);
        HScroll1[i] = bar;
    }

    Check2 = new QCheckBox(QStringLiteral("深夜料金"), Frame6);
    Check2->setGeometry(7, 75, 101, 18);
    setColors(Check2, NightText, NightBack, true);
    Check2->setBackgroundRole(QPalette::Window);
}

void frmCtl::createTapeGroup()
{
    grpM_Tape = new QGroupBox(QStringLiteral("音合使用不可"), this);
    grpM_Tape->setGeometry(139, 84, 86, 85);
    setColors(grpM_Tape, Yellow, TapeBack, true);
    cmdTapeBack = new WrapPushButton(QStringLiteral("戻し"), grpM_Tape);
    cmdTapeBack->setGeometry(5, 15, 39, 46);
    cmdTapeNext = new WrapPushButton(QStringLiteral("送り"), grpM_Tape);
    cmdTapeNext->setGeometry(44, 15, 38, 46);
    for (QPushButton *key : {cmdTapeBack, cmdTapeNext})
        frmOption::setButtonColor(key, TapeKey);
    cmdTapeStop = makeButton(grpM_Tape, QStringLiteral("■"), {5, 62, 39, 20});
    cmdTapeSet = makeButton(grpM_Tape, QStringLiteral("調整"), {44, 62, 38, 20});
    for (QPushButton *key : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet}) {
        key->setFocusPolicy(Qt::TabFocus);
        key->setEnabled(false);
    }
    grpM_Tape->setEnabled(false);
}

void frmCtl::createPreview()
{
    Check4 = makePushCheck(this, QStringLiteral(">>"), {329, 3, 22, 20});
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    Label4 = makeLabel(this, QStringLiteral("整理券プレビュー"), {358, 9, 90, 15}, White);
    picSeirikenPrev = new PictureBox(this);
    picSeirikenPrev->setGeometry(361, 26, 220, 93);
    picSeirikenPrev->setBackColor(Qt::white);
    Combo1 = new QComboBox(this);
    Combo1->setGeometry(362, 144, 200, 20);
    MnuHide = new QMenu(this);
    MnuHide->setTitle(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
}

void frmCtl::connectControls()
{
    for (int i = 0; i < 2; ++i) {
        connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
        connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
        connect(Frame1[i], &EntryPanel::DblClick, this, [this, i] { Frame1_DblClick(i); });
        connect(HScroll1[i], &RangeScrollBar::Change, this, [this, i] { HScroll1_Change(i); });
    }
    for (int i = 0; i < 5; ++i)
        connect(List2[i], &QListWidget::itemSelectionChanged, this, [this, i] { List2_Click(i); });
    for (int i = 0; i < 3; ++i)
        connect(List3[i], &QListWidget::itemSelectionChanged, this, [this, i] { List3_Click(i); });
    for (int i = 0; i < 12; ++i) {
        connect(CommandButton1[i], &QPushButton::clicked, this,
                [this, i] { CommandButton1_Click(i); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(Option4[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                Option4_Click(i);
        });
    }
    connect(Check1, &QPushButton::toggled, this, [this] { Check1_Click(); });
    connect(Check4, &QPushButton::toggled, this, [this] { Check4_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(picSeirikenPrev, &PictureBox::rightClicked, this,
            [this](const QPoint &at) { MnuHide->popup(at); });
    connect(MnuHideCopy, &QAction::triggered, this,
            [this] { QApplication::clipboard()->setImage(picSeirikenPrev->image()); });
}

std::int16_t frmCtl::checkState(const QPushButton *box)
{
    return box->isChecked() ? 1 : 0;
}

std::int16_t frmCtl::checkState(const QCheckBox *box)
{
    switch (box->checkState()) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    case Qt::Unchecked:
        break;
    }
    return 0;
}

void frmCtl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        Load();
}

void frmCtl::Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_panel.setWindowTitle(QStringLiteral("ファルナ - 型番:") + mdlSndAPI::programName());

    // The keys show as rounded tiles: a region from (2, 2) to (28, 25) with a 2 x 2 corner
    // ellipse, which cuts one pixel off each corner and the button's own frame with it.
    const QRegion key = QRegion(3, 2, 24, 23).united(QRegion(2, 3, 26, 21));
    for (QPushButton *button : CommandButton1)
        button->setMask(key);

    TapeInit();
}

bool frmCtl::QueryUnload()
{
    if (showMessage(this, QStringLiteral("ファルナを終了しますか？"),
                    QStringLiteral("ファルナの終了確認"), MsgButtons::YesNo,
                    MsgIcon::Question) != MsgResult::Yes)
        return false;

    // The order matters: the strip goes blank, every sound is closed and the speech engine let
    // go before the settings are written.
    m_panel.ChimeiCtl->SetChimei(QString());
    m_panel.DeleteRgn();
    mdlSndAPI::CloseAllSounds();
    TapeRelease();
    mdlIniIoEx::SaveSettings(m_panel, m_options, *this);
    m_quit();
    return true;
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    if (QueryUnload())
        event->accept();
    else
        event->ignore();
}

void frmCtl::List2_Click(int)
{
    m_play(m_options.txtSelectSound[1]->text(), QStringLiteral("S1"), 0, 0);
}

void frmCtl::List3_Click(int)
{
    m_play(m_options.txtSelectSound[0]->text(), QStringLiteral("S1"), 0, 0);
}

void frmCtl::CommandButton1_Click(int Index)
{
    m_play(m_options.txtSelectSound[1]->text(), QStringLiteral("S1"), 0, 0);
    if (Index == RouteKey) {
        m_keypadMode = -1;
        Label2[0]->clear();
        return;
    }
    if (Index == SectionKey) {
        m_keypadMode = 0;
        Label2[2]->clear();
        return;
    }
    if (Index < 0 || Index > 9)
        return;
    const bool route = m_keypadMode == -1;
    QLabel *target = route ? Label2[0] : Label2[2];
    if (target->text().size() >= (route ? RouteDigits : SectionDigits))
        return;
    target->setText(target->text() + QString::number(Index));
}

void frmCtl::Frame1_DblClick(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    m_entryPanelIndex = static_cast<std::int16_t>(Index);
    Frame1[Index]->lower();
}

void frmCtl::HScroll1_Change(int Index)
{
    Label1[Index]->setText(QString::number(HScroll1[Index]->Value()));
    m_panel.ChimeiCtl->setSpeed(static_cast<std::int16_t>(HScroll1[0]->Value()));
    m_panel.ChimeiCtl->setScrollStartWait(HScroll1[1]->Value());
}

void frmCtl::setEnabledBoth(bool enabled)
{
    m_panel.setEnabled(enabled);
    setEnabled(enabled);
}

void frmCtl::Command4_Click()
{
    setEnabledBoth(false);
    m_options.exec();
    setEnabledBoth(true);
    // The stop on display is drawn again with the options now in force.
    m_panel.ChimeiCtl->SetChimei(QString());
    m_panel.ChimeiCtl->SetChimei(m_fare.FareTable[m_fare.DataPos].StopName);
}

QString frmCtl::versionText() const
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("機種：") + mdlSndAPI::programName() + crlf +
           QStringLiteral("バージョン：%1.%2.%3  ServiceRelease 1")
               .arg(FARUNA_VERSION_MAJOR)
               .arg(FARUNA_VERSION_MINOR)
               .arg(FARUNA_VERSION_PATCH) +
           crlf + crlf + QStringLiteral("配布：ファルナ プロジェクト") + crlf +
           QStringLiteral("開発：ファルナ 開発チーム Copyright (C) %1")
               .arg(m_clock().date().year(), 4, 10, QLatin1Char('0')) +
           crlf;
}

void frmCtl::Command8_Click()
{
    m_panel.setEnabled(false);
    Call_dlg110(this, 1, versionText());
    m_panel.setEnabled(true);
}

void frmCtl::Option4_Click(int Index)
{
    ApplyBacklight(Index, m_panel, m_options);
}

void frmCtl::Check4_Click()
{
    // Both widths are outer widths: 9000 twips open, the design size closed.
    const bool open = Check4->isChecked();
    const int clientWidth = open ? twipsToPixels(9000) - 2 * FrameBorder : DesignWidth;
    setFixedSize(clientWidth, DesignHeight);
    Check4->setText(open ? QStringLiteral("<<") : QStringLiteral(">>"));
    Check4->setToolTip(open ? QStringLiteral("整理券プレビューを隠します")
                            : QStringLiteral("整理券プレビューを開きます"));
}

CtrlDataInfo frmCtl::GetCtrlDataInfo() const
{
    CtrlDataInfo info;
    info.left = roundHalfEven(pixelsToTwips(pos().x()));
    info.top = roundHalfEven(pixelsToTwips(pos().y()));
    info.scrollSpeed = HScroll1[0]->Value();
    info.scrollInterval = HScroll1[1]->Value();
    info.entryPanelIndex = m_entryPanelIndex;
    info.previewOpen = checkState(Check4);
    info.lateNight = checkState(Check2);
    return info;
}

std::optional<Failure> frmCtl::SetCtrlDataInfo(const CtrlDataInfo &info)
{
    move(twipsToPixels(info.left), twipsToPixels(info.top));

    // Setting a bar to the value it holds raises no Change, so the strip keeps its own speed
    // and pause until a stored value differs.
    const std::int32_t scroll[2] = {info.scrollSpeed, info.scrollInterval};
    for (int i = 0; i < 2; ++i) {
        if (scroll[i] < std::numeric_limits<std::int16_t>::min() ||
            scroll[i] > std::numeric_limits<std::int16_t>::max())
            return Failure::overflow();
        if (!HScroll1[i]->holds(scroll[i]))
            return Failure::invalidPropertyValue();
        HScroll1[i]->setValue(scroll[i]);
    }

    m_entryPanelIndex = info.entryPanelIndex;
    if (info.previewOpen < 0 || info.previewOpen > 2 || info.lateNight < 0 || info.lateNight > 2)
        return Failure::invalidPropertyValue();
    Check4->setChecked(info.previewOpen == 1);
    Check2->setCheckState(info.lateNight == 1   ? Qt::Checked
                          : info.lateNight == 2 ? Qt::PartiallyChecked
                                                : Qt::Unchecked);
    Frame1_DblClick(info.entryPanelIndex);
    return std::nullopt;
}

void frmCtl::TapeInit()
{
    // No speech engine is in the build yet: announcements cannot be used.
    m_tapeAvailable = false;
    grpM_Tape->setTitle(QStringLiteral("音合使用不可"));
    grpM_Tape->setEnabled(false);
}

void frmCtl::LoadTapeData(const QString &, const QString &)
{
    // Without a speech engine a loaded tape could never be played: the group stays disabled
    // whether or not the route has an announcement file.
    if (!m_tapeAvailable)
        grpM_Tape->setEnabled(false);
}

void frmCtl::TapeRelease()
{
    m_tapeAvailable = false;
}

void frmCtl::Command1_Click(int Index)
{
    if (Index != 0 && Index != 1)
        return;
    const QString fareFolder = m_options.Text2[0]->text();
    const QString broadcastFolder = withSeparator(m_options.Text2[1]->text());

    m_play(m_options.txtSelectSound[0]->text(), QStringLiteral("S1"), 0, 0);

    QString route;
    QString section;
    if (Index == 0) {
        for (DigitList *list : List2)
            route += list->selectedText();
        for (DigitList *list : List3)
            section += list->selectedText();
    } else {
        route = Label2[0]->text();
        section = Label2[2]->text();
    }
    m_fare.RouteNo = route;
    // The inputs are at most five and three digits: no overflow to fear.
    const int sectionNo = section.toInt();
    m_fare.SectionNo = static_cast<std::int16_t>(sectionNo < 1 ? 1 : std::min(sectionNo, 300));
    const QString routeFile = QString::number(route.toLongLong());

    LoadTapeData(broadcastFolder, routeFile);

    const FareData::LoadOutcome outcome = m_fare.loadRoute(fareFolder, routeFile);
    if (outcome.result != FareData::LoadResult::Loaded) {
        showMessage(this, outcome.message(), ProgramTitle, MsgButtons::Ok, MsgIcon::None);
        return;
    }

    ChimeiCtl_DX &chimei = *m_panel.ChimeiCtl;
    const std::int16_t tsugiwa = chimei.TsugiwaMode();
    chimei.setTsugiwaMode(0);
    chimei.SetChimei(QStringLiteral("系統選別中"));
    chimei.setTsugiwaMode(tsugiwa);

    // The lamp test: every segment lit for three seconds. The windows repaint meanwhile;
    // the operator's clicks wait until it is over.
    for (int i = 1; i <= FareSlotCount; ++i)
        m_panel.Degit[i]->ResetDegit(true);
    blockingWait(3000);
    setDigitsValue(m_panel, int16Value(0));

    Command2[0]->setEnabled(true);
    Command2[1]->setEnabled(true);
    Check1->setEnabled(true);

    m_routeDate = (m_options.Option4[0]->isChecked() || m_options.Option4[1]->isChecked())
                      ? m_clock().date().toString(QStringLiteral("MM-dd-yyyy"))
                      : m_options.Label10->text();
    chimei.setTsugiwaMode(tsugiwa);
    DispData(static_cast<std::int16_t>(m_fare.DataPos + 1));
}

void frmCtl::DispData(std::int16_t n)
{
    const FareRecord *record = m_fare.record(n);
    if (!record)
        return;

    // Fare slots from the section's slot on; the slots below keep what they hold.
    const bool lateNight = ticked(Check2);
    for (int i = m_fare.SectionNo; i <= FareSlotCount; ++i) {
        if (i < 1)
            continue;
        const std::int32_t fare = record->Fares(i);
        // A doubled fare beyond 16 bits is shown whole, as a 32-bit value.
        const std::int32_t shown = lateNight && fare != -1 ? 2 * fare : fare;
        m_panel.Degit[i]->setValue(shown >= std::numeric_limits<std::int16_t>::min() &&
                                           shown <= std::numeric_limits<std::int16_t>::max()
                                       ? int16Value(shown)
                                       : QVariant::fromValue(shown));
    }

    // Information digits override fares, each later one an earlier one. A list with nothing
    // selected addresses the hidden digit 0.
    const auto slot = [this](int list) { return m_options.Combo4[list]->currentIndex() + 1; };
    const auto put = [this](int k, const QVariant &value) {
        if (k >= 0 && k <= FareSlotCount)
            m_panel.Degit[k]->setValue(value);
    };
    if (ticked(m_options.Check3[0]))
        put(slot(0), int16Value(ticked(m_options.Check3[4]) ? n - 1 : n));
    if (ticked(m_options.Check3[1]))
        put(slot(1), int16Value(record->TicketNo));
    if (ticked(m_options.Check3[2]))
        put(slot(2), m_fare.RouteNo);
    if (ticked(m_options.Check3[3]))
        put(slot(3), int16Value(record->Fares(m_options.Combo4[4]->currentIndex() + 1)));

    showTicketPreview(n);
    processPendingEvents();

    // Record 1 is the start of the trip: never "次は" before it.
    ChimeiCtl_DX &chimei = *m_panel.ChimeiCtl;
    const auto tsugiwa = static_cast<std::int16_t>(m_options.Combo6->currentIndex());
    if (n < 2) {
        chimei.setTsugiwaMode(0);
        chimei.SetChimei(record->StopName);
        chimei.setTsugiwaMode(tsugiwa);
    } else {
        chimei.setTsugiwaMode(tsugiwa);
        chimei.SetChimei(record->StopName);
    }
}

void frmCtl::showTicketPreview(std::int16_t)
{
    // The pane is cleared at every display; a ticket is drawn on it only by a ticket plug-in,
    // which the build does not carry yet.
    picSeirikenPrev->clear();
    picSeirikenPrev->update();
}

void frmCtl::playStepSound()
{
    const std::int16_t wait = m_options.Option6[0]->isChecked() ? -1 : 0;
    QString sound;
    if (m_options.Option2[0]->isChecked()) {
        sound = m_options.txtSelectSound[7]->text();
    } else {
        const FareRecord *record = m_fare.record(m_fare.DataPos + 1);
        const int flag = record ? record->Fares(m_options.Combo1->currentIndex() + 1) : 0;
        if (flag >= 1 && flag <= 3)
            sound = m_options.txtSelectSound[7 + flag]->text();
    }
    if (!sound.isEmpty())
        m_play(sound, QStringLiteral("S2"), wait, 0);
}

void frmCtl::Command2_Click(int Index)
{
    if (Index == 0) {
        if (m_fare.DataPos <= 0)
            return;
        --m_fare.DataPos;
    } else if (Index == 1) {
        if (m_fare.DataPos >= m_fare.DataCount - 1)
            return;
        ++m_fare.DataPos;
    } else {
        return;
    }
    playStepSound();
    DispData(static_cast<std::int16_t>(m_fare.DataPos + 1));
}

void frmCtl::Check1_Click()
{
    if (checkState(Check1) == 1) {
        m_panel.ChimeiCtl->SetChimei(QString());
        for (int i = 1; i <= FareSlotCount; ++i)
            m_panel.Degit[i]->ResetDegit(false);
        m_panel.Timer1->stop();
        for (M_Degit *clock : m_panel.TimeDegit)
            clock->setValue(QString());
        for (QWidget *control :
             {static_cast<QWidget *>(Frame1[0]), static_cast<QWidget *>(Frame1[1]),
              static_cast<QWidget *>(Command2[0]), static_cast<QWidget *>(Command2[1]),
              static_cast<QWidget *>(grpM_Tape), static_cast<QWidget *>(Frame6)})
            control->setEnabled(false);
        return;
    }
    for (QWidget *control : {static_cast<QWidget *>(Frame1[0]), static_cast<QWidget *>(Frame1[1]),
                             static_cast<QWidget *>(Command2[0]),
                             static_cast<QWidget *>(Command2[1]), static_cast<QWidget *>(Frame6)})
        control->setEnabled(true);
    if (m_panel.TimeDegit[0]->isVisibleTo(&m_panel))
        m_panel.Timer1->start();
    grpM_Tape->setEnabled(m_tapeAvailable);
    DispData(static_cast<std::int16_t>(m_fare.DataPos + 1));
}

} // namespace faruna
