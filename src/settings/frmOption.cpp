#include "frmOption.h"

#include "app/Form1.h"
#include "app/mdlModel.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "operation/frmCtl.h"
#include "panel/Backlight.h"
#include "reslib/Zk3ChooseColor.h"
#include "reslib/Zk3FileDlg.h"
#include "reslib/Zk3FolderDlg.h"
#include "settings/ColorButtonStyle.h"
#include "settings/SymbolButton.h"
#include "settings/WrapPushButton.h"
#include "settings/WrapRadioButton.h"

#include <QCloseEvent>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QUrl>
#include <QWindow>

namespace faruna {

namespace {

constexpr OleColor kDialogGrey = 0x00C0C0C0;
constexpr OleColor kNoticeYellow = 0x0000FFFF;
constexpr const char *kColorProperty = "faruna_oleColor";

constexpr int kPageCount = 6;
constexpr int kSlotCount = 18;
constexpr int kFareColumns = 150;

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

// The ticket-number styles: the first piece, then the count of numbers the style shows.
struct TicketStyle
{
    const char16_t *firstPiece;
    int count;
};
constexpr TicketStyle kTicketStyles[] = {
    {u"1,2,3...", 18},           {u"0,1,2...", 17},           {u"「なし」、1,2...", 17},
    {u"「なし」、2,3...", 18},   {u"「無券」、1,2...", 17},   {u"「無券」、2,3...", 18},
    {u"「券なし」、1,2...", 17}, {u"「券なし」、2,3...", 18}, {u"「券無し」、1,2...", 17},
    {u"「券無し」、2,3...", 18}, {u"(無地)、1,2...", 17},     {u"(無地)、2,3...", 18},
};

// Sound and panel-picture filters and titles of the file dialog.
QString soundFilter()
{
    return makeZk3Filter({{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                          {QStringLiteral("MIDIサウンド(*.mid)"), QStringLiteral("*.mid")}});
}

QString panelFilter()
{
    return makeZk3Filter({{QStringLiteral("ビットマップ(*.bmp)"), QStringLiteral("*.bmp")},
                          {QStringLiteral("GIF画像(*.gif)"), QStringLiteral("*.gif")},
                          {QStringLiteral("JPEG画像(*.jpg)"), QStringLiteral("*.jpg")}});
}

QLabel *makeLabel(QWidget *parent, const QString &text, const QRect &geometry, bool wrap = false)
{
    auto *label = new QLabel(text, parent);
    label->setGeometry(geometry);
    label->setWordWrap(wrap);
    label->setAlignment(Qt::AlignLeft | (wrap ? Qt::AlignTop : Qt::AlignVCenter));
    return label;
}

QLineEdit *makeText(QWidget *parent, const QRect &geometry)
{
    auto *edit = new QLineEdit(parent);
    edit->setGeometry(geometry);
    return edit;
}

QPushButton *makeButton(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    return button;
}

QPushButton *makeColorButton(QWidget *parent, OleColor color, const QRect &geometry)
{
    QPushButton *button = makeButton(parent, QString(), geometry);
    frmOption::setButtonColor(button, color);
    return button;
}

QGroupBox *makeFrame(QWidget *parent, const QString &title, const QRect &geometry)
{
    auto *frame = new QGroupBox(title, parent);
    frame->setGeometry(geometry);
    // Frames are opaque: stacked pages hide the ones behind them.
    frame->setAutoFillBackground(true);
    return frame;
}

QCheckBox *makeCheck(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *check = new QCheckBox(text, parent);
    check->setGeometry(geometry);
    return check;
}

QRadioButton *makeOption(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *option = new QRadioButton(text, parent);
    option->setGeometry(geometry);
    return option;
}

QRadioButton *makeWrapOption(QWidget *parent, const QString &text, const QRect &geometry)
{
    auto *option = new WrapRadioButton(text, parent);
    option->setGeometry(geometry);
    return option;
}

QComboBox *makeList(QWidget *parent, const QRect &geometry)
{
    auto *combo = new QComboBox(parent);
    combo->setGeometry(geometry);
    return combo;
}

void addNumbers(QComboBox *combo, int last)
{
    // In one insertion: item by item, each of the 150 column numbers is a change of the list.
    QStringList numbers;
    numbers.reserve(last);
    for (int n = 1; n <= last; ++n)
        numbers.append(QString::number(n));
    combo->addItems(numbers);
    combo->setCurrentIndex(0);
}

// A list that lies over the blank run of a caption: the middle of the run after `before`, in
// pixels from the caption's left edge.
int blankRunCentre(const QFontMetrics &metrics, const QString &caption, const QString &before)
{
    const qsizetype start = caption.indexOf(before) + before.size();
    qsizetype end = start;
    while (end < caption.size() && caption.at(end).isSpace())
        ++end;
    return (metrics.horizontalAdvance(caption.left(start)) +
            metrics.horizontalAdvance(caption.left(end))) /
           2;
}

} // namespace

frmOption::frmOption(Form1 &panel, QWidget *parent) : QDialog(parent), m_panel(panel)
{
    createControls();
    connectControls();
    loadValues();
}

frmOption::~frmOption() = default;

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
    setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, toQColor(kDialogGrey));
    grey.setColor(QPalette::Button, toQColor(kDialogGrey));
    // Greyed captions in the system's dark grey; the style's own grey vanishes on this face.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        grey.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    setPalette(grey);
    setAutoFillBackground(true);

    static constexpr int kPageButtonTops[kPageCount] = {3, 60, 116, 172, 228, 284};
    Option1Group = new QButtonGroup(this);
    Option1Group->setExclusive(true);
    for (int i = 0; i < kPageCount; ++i) {
        Frame1[i] = makeFrame(this, QString::fromUtf16(kFrameCaptions[i]), {97, 5, 533, 333});
        auto *button = new WrapPushButton(QString::fromUtf16(kPageCaptions[i]), this);
        button->setGeometry(6, kPageButtonTops[i], 83, 56);
        button->setCheckable(true);
        button->setAutoDefault(false);
        Option1Group->addButton(button, i);
        Option1[i] = button;
    }
    createPage0();
    createPage1();
    createPage2();
    createPage3();
    createPage4();
    createPage5();
    groupOptionButtons();

    Command4 = makeButton(this, QStringLiteral("OK"), {533, 343, 92, 25});

    // The pages lie on top of each other; the first one is in front at the first opening,
    // as is the sound page's forward/back sub-page.
    Option1[0]->setChecked(true);
    Frame1[0]->raise();
}

void frmOption::groupOptionButtons()
{
    // Qt's automatic exclusion looks at every option button under the same parent, nested
    // frames included, so the choices that share a frame with another frame's buttons get
    // groups of their own.
    const auto exclusive = [this](std::initializer_list<QAbstractButton *> buttons) {
        auto *group = new QButtonGroup(this);
        group->setExclusive(true);
        for (QAbstractButton *button : buttons)
            group->addButton(button);
    };
    exclusive({Option2[0], Option2[1]});
    exclusive({Option2[2], Option2[3]});
    exclusive({Option6[0], Option6[1]});
    exclusive({Option7[0], Option7[1]});
    exclusive({Option3[0], Option3[1]});
    exclusive({Option3[7], Option3[6]});
    exclusive({Option3[3], Option3[2]});
    exclusive({Option3[4], Option3[5]});
    exclusive({Option4[0], Option4[1], Option4[2]});
}

void frmOption::createPage0()
{
    QGroupBox *page = Frame1[0];
    static constexpr int kTops[2] = {36, 132};
    static const char16_t *const kLabels[2] = {u"運賃データ(*.hy3)のあるフォルダー：",
                                               u"放送用データ(*****Tp.csv)のあるフォルダー："};
    static const char16_t *const kOpen[2] = {u"上記運賃データの場所をエクスプローラで開く",
                                             u"上記放送用データの場所をエクスプローラで開く"};
    for (int i = 0; i < 2; ++i) {
        const int top = kTops[i];
        Label3[i] = makeLabel(page, QString::fromUtf16(kLabels[i]), {20, top, 420, 14});
        Text2[i] = makeText(page, {20, top + 17, 444, 20});
        Command3[i] = makeButton(page, QStringLiteral("..."), {468, top + 17, 35, 20});
        Command10[i] = makeButton(page, QString::fromUtf16(kOpen[i]), {20, top + 42, 290, 24});
    }
}

void frmOption::createPage1()
{
    QGroupBox *page = Frame1[1];
    Check1 = makeCheck(page, QStringLiteral("整理券番号自動表示機能を使用"), {14, 18, 260, 17});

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
    for (int i = 0; i < 3; ++i) {
        Frame6[i] = makeFrame(Frame4, QString::fromUtf16(kFrames[i]), {8 + i * 168, 36, 164, 82});
        Option3[kBuiltIn[i]] = makeOption(Frame6[i], QStringLiteral("内蔵"), {8, 16, 60, 16});
        Option3[kUser[i]] =
            makeOption(Frame6[i], QStringLiteral("ユーザーパネル"), {8, 33, 140, 16});
        txtSelectPanel[i] = makeText(Frame6[i], {8, 54, 114, 20});
        Command6[i] = makeButton(Frame6[i], QStringLiteral("..."), {124, 54, 32, 20});
        Frame6[i]->setVisible(false);
        Frame6[i]->setEnabled(false);
    }

    Label12 = new QLabel(page);
    Label12->setGeometry(8, 283, 517, 46);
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
}

void frmOption::createPage2()
{
    QGroupBox *page = Frame1[2];
    Frame5[0] = makeFrame(
        page,
        QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色となります）"),
        {8, 18, 517, 100});
    static const char16_t *const kColorLabels[3] = {u"背景色：", u"未発光時の文字色：",
                                                    u"発光時の文字色："};
    static constexpr OleColor kDigitColors[3] = {0x00808080, 0x00969696, 0x0072D2F8};
    for (int i = 0; i < 3; ++i) {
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
    M_Degit1->setKeta(3);
    M_Degit1->setDegitStyle(1);
    M_Degit1->setValue(QVariant::fromValue<std::int16_t>(123));

    Frame5[1] = makeFrame(page, QStringLiteral("情報用数字の設定"), {8, 122, 517, 204});
    QGroupBox *info = Frame5[1];
    // The blanks in the captions leave room for the lists lying over them.
    Check3[0] =
        makeCheck(info,
                  QStringLiteral("停留所の順番（区間・個数）を、　　　　　　  コマ目に表示す"
                                 "る。"),
                  {19, 29, 354, 19});
    Check3[4] = makeCheck(info, QStringLiteral("0から数える"), {373, 30, 120, 19});
    Check3[1] = makeCheck(info, QStringLiteral("整理券番号を、  　　　　　　コマ目に表示する。"),
                          {19, 61, 294, 19});
    Check3[2] = makeCheck(info, QStringLiteral("系統番号を、  　　　　　　コマ目に表示する。"),
                          {19, 92, 294, 19});
    Check3[3] =
        makeCheck(info,
                  QStringLiteral("データの　　　  　　　　　列目の値を、  　　　　　　コマ目"
                                 "に表示する。"),
                  {19, 126, 490, 19});
    Combo4[0] = makeList(info, {191, 27, 55, 20});
    Combo4[1] = makeList(info, {113, 60, 55, 20});
    Combo4[2] = makeList(info, {102, 92, 55, 20});
    Combo4[4] = makeList(info, {94, 125, 55, 20});
    Combo4[3] = makeList(info, {218, 124, 55, 20});
    for (QComboBox *combo : Combo4)
        combo->setEnabled(false);
    Check3[4]->setEnabled(false);
    Label7 = makeLabel(info,
                       QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリ"
                                      "ックして設定してください。また、これら情報用数字は運賃の表"
                                      "示よりも優先されます。"),
                       {19, 156, 480, 40}, true);
}

void frmOption::createPage3()
{
    QGroupBox *page = Frame1[3];
    Frame11 = makeFrame(page, QStringLiteral("停名部分の設定"), {8, 18, 517, 126});
    Label8[0] = makeLabel(Frame11, QStringLiteral("背景色："), {19, 28, 60, 14});
    Command9[0] = makeColorButton(Frame11, 0x00808080, {80, 24, 41, 22});
    Label8[1] = makeLabel(Frame11, QStringLiteral("文字色："), {160, 28, 60, 14});
    Command9[1] = makeColorButton(Frame11, 0x0000FFFF, {221, 24, 41, 22});
    Label9 = makeLabel(Frame11, QStringLiteral("フォントオプション："), {19, 62, 130, 14});
    Combo3 = makeList(Frame11, {150, 59, 300, 20});
    Combo3->addItems({QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                      QStringLiteral("漢字はゴシック、それ以外は明朝"),
                      QStringLiteral("漢字は明朝、それ以外はゴシック"),
                      QStringLiteral("英数字はゴシック、それ以外は明朝")});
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
                      QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体")});
    Check5 = makeCheck(Frame12, QStringLiteral("太字（表示の不具合はサポート対象外）"),
                       {19, 128, 300, 17});
    // No font or prefix option is chosen until the user or the settings file picks one.
    Combo3->setCurrentIndex(-1);
    Combo5->setCurrentIndex(-1);
    Combo6->setCurrentIndex(-1);
}

void frmOption::createPage4()
{
    QGroupBox *page = Frame1[4];
    auto soundRow = [this](QWidget *parent, int index, int left, int top, int width) {
        txtSelectSound[index] = makeText(parent, {left, top, width, 20});
        cmdSelectSound[index] =
            makeButton(parent, QStringLiteral("..."), {left + width + 2, top, 35, 20});
    };
    Label1[0] = makeLabel(page, QStringLiteral("系統設定時のサウンド："), {14, 25, 140, 14});
    soundRow(page, 0, 156, 22, 330);
    Label1[1] = makeLabel(page, QStringLiteral("リセット時のサウンド："), {14, 50, 140, 14});
    soundRow(page, 1, 156, 47, 330);

    Option5Group = new QButtonGroup(this);
    Option5Group->setExclusive(true);
    Option5[1] = new WrapPushButton(QStringLiteral("送り・戻し時のサウンド..."), page);
    Option5[1]->setGeometry(12, 74, 170, 26);
    Option5[0] = new WrapPushButton(QStringLiteral("放送前のサウンド..."), page);
    Option5[0]->setGeometry(184, 74, 150, 26);
    for (int i = 0; i < 2; ++i) {
        Option5[i]->setCheckable(true);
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
    const QString columnCaption =
        QStringLiteral("運賃データの                        　　　　　　　　　列目                 "
                       "    のデータが、");
    Label1[2] = makeLabel(step, columnCaption, {26, 122, 470, 14});
    const int listCentre =
        blankRunCentre(QFontMetrics(font()), columnCaption, QStringLiteral("運賃データの"));
    Combo1 = makeList(step, {26 + listCentre - 27, 119, 55, 20});
    static const char16_t *const kCases[3] = {u"「1」の場合", u"「2」の場合", u"「3」の場合"};
    for (int i = 0; i < 3; ++i) {
        const int top = 140 + i * 18;
        Label1[3 + i] = makeLabel(step, QString::fromUtf16(kCases[i]), {40, top + 2, 80, 14});
        soundRow(step, 8 + i, 120, top, 348);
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
    Frame2[1]->raise();
}

void frmOption::createPage5()
{
    QGroupBox *page = Frame1[5];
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
}

void frmOption::connectControls()
{
    for (int i = 0; i < kPageCount; ++i)
        connect(Option1[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                Option1_Click(i);
        });
    for (int i = 0; i < 2; ++i) {
        connect(Option5[i], &QPushButton::toggled, this, [this, i](bool on) {
            if (on)
                Option5_Click(i);
        });
        connect(Command3[i], &QPushButton::clicked, this, [this, i] { Command3_Click(i); });
        connect(Command10[i], &QPushButton::clicked, this, [this, i] { Command10_Click(i); });
    }
    connect(Check1, &QCheckBox::stateChanged, this, [this] { Check1_Click(); });
    for (int i = 0; i < int(Check3.size()); ++i)
        connect(Check3[i], &QCheckBox::stateChanged, this, [this, i] { Check3_Click(i); });
    // The system's Click of an option button runs when it becomes selected.
    for (int i = 0; i < int(Option3.size()); ++i)
        connect(Option3[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                Option3_Click(i);
        });
    for (int i = 0; i < int(cmdSelectSound.size()); ++i) {
        if (cmdSelectSound[i])
            connect(cmdSelectSound[i], &QPushButton::clicked, this,
                    [this, i] { cmdSelectSound_Click(i); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(Command6[i], &QPushButton::clicked, this, [this, i] { Command6_Click(i); });
        connect(Command5[i], &QPushButton::clicked, this, [this, i] { Command5_Click(i); });
        connect(Command8[i], &QPushButton::clicked, this, [this, i] { Command8_Click(i); });
        connect(Command9[i], &QPushButton::clicked, this, [this, i] { Command9_Click(i); });
    }
    connect(chkUseSeiriPrev, &QCheckBox::stateChanged, this, [this] { chkUseSeiriPrev_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
}

void frmOption::loadValues()
{
    Check1->setChecked(true);
    Option3[0]->setChecked(true);
    for (int i : {7, 3, 4})
        Option3[i]->setChecked(true);
    Option6[1]->setChecked(true);
    Option2[0]->setChecked(true);
    Option7[0]->setChecked(true);
    Option2[2]->setChecked(true);
    Option4[0]->setChecked(true);

    // What the dialog's own start does.
    M_Degit1->setDegitSize(0);
    for (int i = 0; i < 4; ++i)
        addNumbers(Combo4[i], kSlotCount);
    addNumbers(Combo1, kFareColumns);
    addNumbers(Combo4[4], kFareColumns);
    AddComboItem();
    Label10->setText(QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
}

void frmOption::AddComboItem()
{
    Combo2->clear();
    for (std::size_t i = 0; i < std::size(kTicketStyles); ++i) {
        QString text = QString::fromUtf16(kTicketStyles[i].firstPiece) + u' ' +
                       QString::number(kTicketStyles[i].count);
        if (i == 0)
            text += QStringLiteral(" （既定の表示）");
        Combo2->addItem(text);
    }
    Combo2->setCurrentIndex(0);
}

OleColor frmOption::buttonColor(const QPushButton *button)
{
    return button->property(kColorProperty).value<OleColor>();
}

bool frmOption::hasButtonColor(const QPushButton *button)
{
    return button->property(kColorProperty).isValid();
}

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
    if (Zk3ChooseColor(this, color, CustColors) != 0)
        setButtonColor(objBtn, color);
}

void frmOption::Option1_Click(int Index)
{
    Frame1[Index]->raise();
}

void frmOption::Option5_Click(int Index)
{
    Frame2[Index]->raise();
}

void frmOption::Check1_Click()
{
    // The ticket-number settings follow the tick; a greyed box still shows the labels.
    Frame3->setEnabled(Check1->checkState() != Qt::Unchecked);
}

void frmOption::Check3_Click(int Index)
{
    // An information digit counts as chosen only when its box is ticked, not greyed.
    const bool on = Check3[Index]->checkState() == Qt::Checked;
    switch (Index) {
    case 0:
        Combo4[0]->setEnabled(on);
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
    default:
        break;
    }
}

void frmOption::Option3_Click(int)
{
    const bool individual = !Option3[0]->isChecked();
    for (QGroupBox *frame : Frame6) {
        frame->setEnabled(individual);
        frame->setVisible(individual);
    }
}

void frmOption::Command3_Click(int Index)
{
    const QString folder = GetPathString(QString());
    if (!folder.isEmpty())
        Text2[Index]->setText(folder);
}

void frmOption::Command10_Click(int Index)
{
    // The shell opens a folder typed relative to the program's folder, where the program runs.
    // A folder it cannot open is ignored without a message.
    const QString folder = Text2[Index]->text();
    if (!folder.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}

void frmOption::cmdSelectSound_Click(int Index)
{
    const QString path =
        Zk3FileDlg(this, 0, soundFilter(), QString(), QStringLiteral("サウンドの選択"));
    if (!path.isEmpty())
        txtSelectSound[Index]->setText(path);
}

void frmOption::Command6_Click(int Index)
{
    const QString path =
        Zk3FileDlg(this, 0, panelFilter(), QString(), QStringLiteral("パネル画像の選択"));
    if (!path.isEmpty())
        txtSelectPanel[Index]->setText(path);
}

void frmOption::Command5_Click(int Index)
{
    GetBtnColor(Command5[Index]);
}

void frmOption::Command9_Click(int Index)
{
    GetBtnColor(Command9[Index]);
}

void frmOption::Command8_Click(int Index)
{
    GetBtnColor(Command8[Index]);
    // The preview follows the three digit colours at once.
    M_Degit1->setBackColor(buttonColor(Command8[0]));
    M_Degit1->setBaseForeColor(buttonColor(Command8[1]));
    M_Degit1->setDegitForeColor(buttonColor(Command8[2]));
}

void frmOption::chkUseSeiriPrev_Click()
{
    const bool on = chkUseSeiriPrev->checkState() == Qt::Checked;
    for (QGroupBox *frame : {Frame10, Frame7}) {
        frame->setEnabled(on);
        frame->setVisible(on);
    }
}

void frmOption::Command4_Click()
{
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

int frmOption::selectedBacklight() const
{
    if (backlightSelected(0))
        return 0;
    return backlightSelected(1) ? 1 : 2;
}

void frmOption::SetProp()
{
    // 1. Ticket-number labels on or off; a greyed box counts as ticked.
    const bool labelsShown = Check1->checkState() != Qt::Unchecked;
    for (int i = 1; i <= kSlotCount; ++i)
        m_panel.lblSeiriNum[i]->setVisible(labelsShown);

    // 2. Their captions, even while hidden, so ticking the box again shows them right.
    mdlModel::SeirikenNumSet(m_panel, std::int16_t(Combo2->currentIndex()),
                             std::int16_t(Check2->checkState()));

    // 3, 4. Their colour for the backlight state the control panel shows; each test on its own.
    OleColor labelColor = 0x00000000;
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
