// The options dialog: its controls, their captions and defaults, and what clicking them does.

#include "settings/frmOption.h"
#include "app/Form1.h"
#include "controls/M_Degit.h"
#include "reslib/Zk3ChooseColor.h"
#include "reslib/Zk3FileDlg.h"
#include "reslib/Zk3FolderDlg.h"
#include "support/TestSupport.h"

#include <QDate>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

namespace faruna {
namespace {

// Tries the caption-bearing kinds in turn: QAbstractButton covers push buttons, check boxes and
// option buttons, then labels, then the title of a group box. The placeholder at the end equals
// none of the expected captions, so a control of any other kind fails its comparison instead of
// passing as empty.
QString captionOf(const QWidget *widget)
{
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *frame = qobject_cast<const QGroupBox *>(widget))
        return frame->title();
    return QStringLiteral("<no caption>");
}

// Reads the items in list order, so comparing the result checks the order and the count as well as
// the texts.
QStringList itemsOf(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// The texts "1" to `last`, both ends included: numbers(18) holds 18 entries, with "1" at index 0.
// An item's index is therefore one less than the number it shows.
QStringList numbers(int last)
{
    QStringList list;
    for (int n = 1; n <= last; ++n)
        list << QString::number(n);
    return list;
}

// Whether `widget` is `frame` or lies inside it.
bool inside(const QWidget *widget, const QWidget *frame)
{
    // Starts at the widget itself, so a frame counts as lying inside itself. A null widget skips
    // the loop and gives false, which the callers need because childAt() returns null where no
    // child lies.
    for (; widget; widget = widget->parentWidget()) {
        if (widget == frame)
            return true;
    }
    return false;
}

// A click in the middle of a check box's indicator, where a user clicks.
void clickBox(QAbstractButton *box)
{
    // mouseClick() without a point presses the widget's centre, which for a check box wider than
    // its caption can miss the area that reacts. Eight pixels from the left edge stays on the
    // indicator whatever the width.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
}

// Every test gets a fresh panel and a fresh, still hidden dialog built on it. Tests about clicking
// call showDialog() first; tests about starting values read the controls as the constructor left
// them.
class OptionsDialog : public ::testing::Test
{
protected:
    OptionsDialog() : panel(QStringLiteral("bus")), options(panel) {}
    ~OptionsDialog() override
    {
        // The responders are set through free functions and so outlive the fixture, while the
        // tests install lambdas that refer to their own local variables. Clearing them here keeps
        // a later test from calling into variables that are gone.
        setZk3FolderResponder({});
        setZk3FileResponder({});
        setZk3ColorResponder({});
    }

    // Shown without a modal loop, so a test can click on it.
    void showDialog()
    {
        // show() returns before the window is on the screen, so the wait comes before any click or
        // childAt(). A failed ASSERT leaves only this helper, not the test that called it.
        options.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&options));
    }

    // The page whose controls lie at the middle of the page area.
    QWidget *pageInFront()
    {
        // The pages share one rectangle, 97,5 with size 533 x 333, so only the stacking order
        // tells them apart, and childAt() returns the topmost child. The point is 363,305: half
        // way across, and 33 pixels above the pages' lower edge at 338.
        QWidget *hit = options.childAt(97 + 266, 5 + 300);
        // The hit may be the page itself or a control nested several frames deep; inside() climbs
        // from either to the page. If the point belongs to no page the result is null, which
        // equals none of the expected frames.
        for (QGroupBox *page : options.Frame1) {
            if (inside(hit, page))
                return page;
        }
        return nullptr;
    }

    // The order of these three matters. The dialog is constructed from the panel, so the panel is
    // declared before it and destroyed after it, and the recorder is in place while both are made
    // and taken down.
    test::MessageRecorder messages;
    Form1 panel;
    frmOption options;
};

TEST_F(OptionsDialog, WindowIsAFixedGreyDialogWithoutCloseBox)
{
    EXPECT_EQ(options.windowTitle(), QStringLiteral("オプション"));
    EXPECT_EQ(options.size(), QSize(638, 374));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    EXPECT_EQ(options.minimumSize(), options.maximumSize());
    const Qt::WindowFlags flags = options.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
    EXPECT_TRUE(options.isHidden());

    // grab() draws the dialog into a picture without showing it, so the background can be tested
    // while the window is still hidden.
    const QImage shot = options.grab().toImage();
    // Both sample points lie on bare background: the page buttons end at 284 + 56 = 340 and the
    // pages at 338, above rows 370 and 360, and the OK button begins only at column 533.
    EXPECT_EQ(shot.pixelColor(2, 370), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(shot.pixelColor(300, 360), QColor(0xC0, 0xC0, 0xC0));

    EXPECT_EQ(options.Command4->geometry(), QRect(533, 343, 92, 25));
    // Listed rather than computed because the steps are uneven: 3 + 56 is 59, but the second
    // button starts at 60. From there each button starts where the one above ends, as in 60 + 56 =
    // 116.
    static constexpr int tops[6] = {3, 60, 116, 172, 228, 284};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(options.Option1[i]->geometry(), QRect(6, tops[i], 83, 56)) << i;
        EXPECT_TRUE(options.Option1[i]->isCheckable());
        EXPECT_EQ(options.Frame1[i]->geometry(), QRect(97, 5, 533, 333)) << i;
    }
}

TEST_F(OptionsDialog, EveryControlCarriesItsCaption)
{
    const frmOption &o = options;
    // The runs of blanks inside the Check3 captions are part of the expected text. The lists of
    // the information digits lie on those runs, and a later test measures them there, so
    // shortening a run here means the layout has changed too.
    const std::vector<std::pair<const QWidget *, QString>> captions = {
        {o.Option1[0], QStringLiteral("運賃データと　放送用データ")},
        {o.Option1[1], QStringLiteral("パネルと整理券番号表示")},
        {o.Option1[2], QStringLiteral("デジタル部品と情報用数字")},
        {o.Option1[3], QStringLiteral("停名の設定")},
        {o.Option1[4], QStringLiteral("サウンド")},
        {o.Option1[5], QStringLiteral("　　整理券　　　プレビュー")},
        {o.Frame1[0], QStringLiteral("運賃データと放送用データ")},
        {o.Frame1[1], QStringLiteral("パネルと整理券番号表示")},
        {o.Frame1[2], QStringLiteral("デジタル部品と情報用数字")},
        {o.Frame1[3], QStringLiteral("停名の設定")},
        {o.Frame1[4],
         QStringLiteral("サウンド（鳴らさなくてもいい項目にはファイル名を入れないで下さい）")},
        {o.Frame1[5], QStringLiteral("整理券プレビュー")},
        {o.Command4, QStringLiteral("OK")},
        // Page 0.
        {o.Label3[0], QStringLiteral("運賃データ(*.hy3)のあるフォルダー：")},
        {o.Command3[0], QStringLiteral("...")},
        {o.Command10[0], QStringLiteral("上記運賃データの場所をエクスプローラで開く")},
        {o.Label3[1], QStringLiteral("放送用データ(*****Tp.csv)のあるフォルダー：")},
        {o.Command3[1], QStringLiteral("...")},
        {o.Command10[1], QStringLiteral("上記放送用データの場所をエクスプローラで開く")},
        // Page 1.
        {o.Check1, QStringLiteral("整理券番号自動表示機能を使用")},
        {o.Label15, QStringLiteral("※ユーザーパネルに直接番号をデザインしている場合には上記チェック"
                                   "をOFFにしてください。")},
        {o.Label4[1], QStringLiteral("整理券番号のバックライトカラー(文字色)")},
        {o.Label4[2], QStringLiteral("OFF：")},
        {o.Label4[3], QStringLiteral("ON1：")},
        {o.Label4[4], QStringLiteral("ON2：")},
        {o.Label4[5], QStringLiteral("整理券番号表示設定")},
        {o.Check2, QStringLiteral("数字が1桁の番号は頭に0を付け足す")},
        {o.Frame4, QStringLiteral("本体パネル")},
        {o.Option3[0], QStringLiteral("内蔵しているパネルを自動で割り当てる")},
        {o.Option3[1], QStringLiteral("個別に設定する")},
        {o.Frame6[0], QStringLiteral("バックライトOFF時の画像：")},
        {o.Frame6[1], QStringLiteral("ON1の画像：")},
        {o.Frame6[2], QStringLiteral("ON2の画像：")},
        {o.Option3[7], QStringLiteral("内蔵")},
        {o.Option3[6], QStringLiteral("ユーザーパネル")},
        {o.Option3[3], QStringLiteral("内蔵")},
        {o.Option3[2], QStringLiteral("ユーザーパネル")},
        {o.Option3[4], QStringLiteral("内蔵")},
        {o.Option3[5], QStringLiteral("ユーザーパネル")},
        {o.Command6[0], QStringLiteral("...")},
        {o.Command6[1], QStringLiteral("...")},
        {o.Command6[2], QStringLiteral("...")},
        {o.Label5[1],
         QStringLiteral("※ユーザーパネルには、現在の機種に対応の画像をご使用ください。大"
                        "きいパネルの場合、はみ出た部分（右・下）が切り取られます。逆に"
                        "小さいパネルの場合は左上から表示され、余白部分はグレーになりま"
                        "すのでご注意ください。")},
        // Page 2.
        {o.Frame5[0],
         QStringLiteral("デジタル部品の背景色と文字色（時計つきの場合はこの部分も同色と"
                        "なります）")},
        {o.Label6[0], QStringLiteral("背景色：")},
        {o.Label6[1], QStringLiteral("未発光時の文字色：")},
        {o.Label6[2], QStringLiteral("発光時の文字色：")},
        {o.Label6[3], QStringLiteral("プレビュー")},
        {o.Frame5[1], QStringLiteral("情報用数字の設定")},
        {o.Check3[0],
         QStringLiteral("停留所の順番（区間・個数）を、　　　　　　  コマ目に表示する。")},
        {o.Check3[4], QStringLiteral("0から数える")},
        {o.Check3[1], QStringLiteral("整理券番号を、  　　　　　　コマ目に表示する。")},
        {o.Check3[2], QStringLiteral("系統番号を、  　　　　　　コマ目に表示する。")},
        {o.Check3[3],
         QStringLiteral("データの　　　  　　　　　列目の値を、  　　　　　　コマ目に表"
                        "示する。")},
        {o.Label7, QStringLiteral("デジタル数字の桁ずらし、ゼロ埋めの設定は各部品をダブルクリックし"
                                  "て設定してください。また、これら情報用数字は運賃の表示よりも優先"
                                  "されます。")},
        // Page 3.
        {o.Frame11, QStringLiteral("停名部分の設定")},
        {o.Label8[0], QStringLiteral("背景色：")},
        {o.Label8[1], QStringLiteral("文字色：")},
        {o.Label9, QStringLiteral("フォントオプション：")},
        {o.Check4, QStringLiteral("太字（表示の不具合はサポート対象外）")},
        {o.Frame12, QStringLiteral("「次は」の表示設定(データの最初は「次は」は表示されません)")},
        {o.Label17, QStringLiteral("「次は」表示オプション：")},
        {o.Label8[2], QStringLiteral("「次は」の文字色：")},
        {o.Label16, QStringLiteral("フォントオプション：")},
        {o.Check5, QStringLiteral("太字（表示の不具合はサポート対象外）")},
        // Page 4.
        {o.Label1[0], QStringLiteral("系統設定時のサウンド：")},
        {o.Label1[1], QStringLiteral("リセット時のサウンド：")},
        {o.Option5[1], QStringLiteral("送り・戻し時のサウンド...")},
        {o.Option5[0], QStringLiteral("放送前のサウンド...")},
        {o.Frame2[1], QStringLiteral("送り・戻し時のサウンド")},
        {o.Frame8, QStringLiteral("再生方法")},
        {o.Option6[0], QStringLiteral("同期再生(サウンドが完全に再生された後で運賃切り替え)")},
        {o.Option6[1], QStringLiteral("非同期再生(サウンドを再生しながら運賃切り替え)")},
        {o.Option2[0], QStringLiteral("常に右記のサウンドを鳴らす")},
        {o.Option2[1],
         QStringLiteral("運賃データ(*.hy3)の特定の列のデータから判断して、以下の指定し"
                        "たサウンドを鳴らす（指定した列のデータの内容が1～3以外の場合"
                        "はサウンドは鳴りません）")},
        {o.Label1[2],
         QStringLiteral("運賃データの                        　　　　　　　　　列目     "
                        "                のデータが、")},
        {o.Label1[3], QStringLiteral("「1」の場合")},
        {o.Label1[4], QStringLiteral("「2」の場合")},
        {o.Label1[5], QStringLiteral("「3」の場合")},
        {o.Frame2[0],
         QStringLiteral("放送前のサウンド：※音声合成放送機能が有効でない場合は以下の設定"
                        "は意味を持ちません。")},
        {o.Frame9, QStringLiteral("再生方法")},
        {o.Option7[0], QStringLiteral("同期再生(サウンドが完全に再生された後で放送開始)")},
        {o.Option7[1], QStringLiteral("非同期再生(サウンドを再生しながら放送開始)")},
        {o.Option2[2], QStringLiteral("常に右記のサウンドを鳴らす")},
        {o.Option2[3],
         QStringLiteral("放送データ(*.Tp.csv)内のフラグから判断して、以下の指定したサウ"
                        "ンドを鳴らす（フラグの内容が1～3以外の場合はサウンドは鳴りませ"
                        "ん）")},
        {o.Label1[9], QStringLiteral("「1」の場合")},
        {o.Label1[10], QStringLiteral("「2」の場合")},
        {o.Label1[11], QStringLiteral("「3」の場合")},
        {o.Label1[7],
         QStringLiteral("「放送前のサウンド」再生時は、停名のスクロールが停止することが"
                        "ありますので、あらかじめご了承ください。")},
        // Page 5.
        {o.chkUseSeiriPrev, QStringLiteral("整理券プレビュー機能を使用する")},
        {o.Frame10, QStringLiteral("整理券プラグイン設定")},
        {o.Label2,
         QStringLiteral("整理券プラグイン（整理券プレビューを使用しない場合は、何も入れない"
                        "でください）：")},
        {o.Command1, QStringLiteral("...")},
        {o.Command11, QStringLiteral("r")},
        {o.Label11, QStringLiteral("上記プラグインのプロパティ：")},
        {o.Label13, QStringLiteral("上記プラグインの特記事項：")},
        {o.Frame7, QStringLiteral("日付の設定（整理券プラグインが日付の印字をサポートしているときに"
                                  "有効）")},
        {o.Option4[0],
         QStringLiteral("システムの日付を使用（整理券印字と同時に日付を更新、デフォルト）")},
        {o.Option4[1], QStringLiteral("システムの日付を使用（系統設定した時点の日付を保持）")},
        {o.Label14,
         QStringLiteral("系統設定した際の日付が保持され、日付が途中で変わっても次回系統設"
                        "定するまで整理券の日付変更を行いません。")},
        {o.Option4[2], QStringLiteral("右記の日付に固定")},
        {o.Command7, QStringLiteral("日付選択...")},
    };
    for (const auto &[widget, caption] : captions) {
        // For a null pointer captionOf() would give the same placeholder as for an unsupported
        // kind of control, so a missing control is caught first. The streamed caption tells which
        // entry of the table it was.
        ASSERT_NE(widget, nullptr) << caption.toStdString();
        EXPECT_EQ(captionOf(widget), caption);
    }
    // Marlett is a symbol font in which the letter r is drawn as a cross, so this button's caption
    // makes sense only in this face.
    EXPECT_EQ(o.Command11->font().family(), QStringLiteral("Marlett"));
    // The dialog's face "ＭＳ Ｐゴシック" 9 point, asked for by its IPA family.
    EXPECT_EQ(o.font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_DOUBLE_EQ(o.font().pointSizeF(), 9);
    // The colour buttons show their colour on their face. The colour test samples the pixel in the
    // middle of one, where a caption would be drawn over it.
    for (const QPushButton *colour :
         {o.Command5[0], o.Command5[1], o.Command5[2], o.Command8[0], o.Command8[1], o.Command8[2],
          o.Command9[0], o.Command9[1], o.Command9[2]})
        EXPECT_TRUE(colour->text().isEmpty());
}

TEST_F(OptionsDialog, ControlsStartWithTheirDefaults)
{
    const frmOption &o = options;
    EXPECT_TRUE(o.Option1[0]->isChecked());
    EXPECT_TRUE(o.Option5[1]->isChecked());
    for (const QLineEdit *text : {o.Text2[0], o.Text2[1], o.txtSelectPanel[0], o.txtSelectPanel[1],
                                  o.txtSelectPanel[2], o.txtSeiriPlgDir})
        EXPECT_TRUE(text->text().isEmpty());
    // Index 2 has neither a text box nor a button, and both arrays hold null there. Any loop over
    // these arrays has to step over it, as the click test does with its list 0, 1, 3 to 10.
    for (int i = 0; i < int(o.txtSelectSound.size()); ++i) {
        if (i == 2) {
            EXPECT_EQ(o.txtSelectSound[2], nullptr);
            EXPECT_EQ(o.cmdSelectSound[2], nullptr);
            continue;
        }
        ASSERT_NE(o.txtSelectSound[i], nullptr) << i;
        EXPECT_TRUE(o.txtSelectSound[i]->text().isEmpty());
        EXPECT_EQ(o.cmdSelectSound[i]->text(), QStringLiteral("...")) << i;
    }

    EXPECT_EQ(o.Check1->checkState(), Qt::Checked);
    // The frame's starting state has to agree with the ticked Check1 above, because no click has
    // yet run the code that brings the two in step.
    EXPECT_TRUE(o.Frame3->isEnabled());
    EXPECT_EQ(o.Check2->checkState(), Qt::Unchecked);
    // Design colours; the panel's start-up replaces the ticket-number ones.
    const std::vector<std::pair<const QPushButton *, OleColor>> colours = {
        {o.Command5[0], 0x00008000}, {o.Command5[1], 0x0000C000}, {o.Command5[2], 0x00C0FFC0},
        {o.Command8[0], 0x00808080}, {o.Command8[1], 0x00969696}, {o.Command8[2], 0x0072D2F8},
        {o.Command9[0], 0x00808080}, {o.Command9[1], 0x0000FFFF}, {o.Command9[2], 0x0000FFFF},
    };
    // An OLE colour keeps red in its lowest byte: 0x0072D2F8 is red F8, green D2, blue 72, and
    // 0x0000FFFF is yellow. Reading the values as RRGGBB would swap red and blue.
    for (const auto &[button, colour] : colours)
        EXPECT_EQ(frmOption::buttonColor(button), colour);

    EXPECT_TRUE(o.Option3[0]->isChecked());
    EXPECT_FALSE(o.Option3[1]->isChecked());
    // The numbering of the option buttons follows no pattern. The built-in choices are 7, 3 and 4
    // and the user-panel choices 6, 2 and 5, so neither odd nor even tells the kind, and the
    // indexes are written out.
    for (int i : {7, 3, 4})
        EXPECT_TRUE(o.Option3[i]->isChecked()) << i;
    for (int i : {6, 2, 5})
        EXPECT_FALSE(o.Option3[i]->isChecked()) << i;
    for (const QGroupBox *frame : o.Frame6) {
        // isHidden() is asked because the dialog has not been shown: isVisible() would be false
        // for every control here, while isHidden() tells whether the frame itself is kept hidden.
        EXPECT_TRUE(frame->isHidden());
        EXPECT_FALSE(frame->isEnabled());
    }

    for (const QCheckBox *box : o.Check3)
        EXPECT_EQ(box->checkState(), Qt::Unchecked);
    // Check3[4] refines the choice made with Check3[0], so it starts disabled as long as that box
    // is unticked.
    EXPECT_FALSE(o.Check3[4]->isEnabled());
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(o.Combo4[i]->isEnabled()) << i;
        EXPECT_EQ(o.Combo4[i]->currentIndex(), 0) << i;
        // Combo4[4] picks a column of the data and runs to 150 like Combo1 below; the other four
        // pick a digit position and run to 18. Index 0 stands for the number 1 in all of them.
        EXPECT_EQ(itemsOf(o.Combo4[i]), numbers(i == 4 ? 150 : 18)) << i;
    }
    EXPECT_EQ(itemsOf(o.Combo1), numbers(150));
    EXPECT_EQ(o.Combo1->currentIndex(), 0);

    EXPECT_EQ(
        itemsOf(o.Combo3),
        (QStringList{QStringLiteral("ゴシック体"), QStringLiteral("明朝体"),
                     QStringLiteral("漢字はゴシック、それ以外は明朝"),
                     QStringLiteral("漢字は明朝、それ以外はゴシック"),
                     QStringLiteral("英数字はゴシック、それ以外は明朝"),
                     QStringLiteral("16ドットゴシック体"), QStringLiteral("16ドット明朝体")}));
    EXPECT_EQ(itemsOf(o.Combo6), (QStringList{QStringLiteral("「次は」表示なし"),
                                              QStringLiteral("「次は」を表示（「は」が小さい）"),
                                              QStringLiteral("「次は」を表示（同じ大きさ）")}));
    EXPECT_EQ(itemsOf(o.Combo5),
              (QStringList{QStringLiteral("すべてゴシック体"), QStringLiteral("「は」だけ明朝体"),
                           QStringLiteral("すべて明朝体"), QStringLiteral("「は」だけゴシック体"),
                           QStringLiteral("すべて16ドットゴシック体"),
                           QStringLiteral("すべて16ドット明朝体")}));
    // A combo box selects its first item by itself when it is filled, so -1 shows that the
    // selection was taken off again: these three have their items but no choice yet.
    for (const QComboBox *unset : {o.Combo3, o.Combo5, o.Combo6})
        EXPECT_EQ(unset->currentIndex(), -1);
    EXPECT_EQ(o.Check4->checkState(), Qt::Unchecked);
    EXPECT_EQ(o.Check5->checkState(), Qt::Unchecked);

    // The two playback pairs start on opposite sides: for the stepping sounds the asynchronous
    // choice, index 1, is on, and for the sound before an announcement the synchronous one, index
    // 0. Copying one pair's default to the other would break this.
    EXPECT_TRUE(o.Option6[1]->isChecked());
    EXPECT_FALSE(o.Option6[0]->isChecked());
    EXPECT_TRUE(o.Option2[0]->isChecked());
    EXPECT_FALSE(o.Option2[1]->isChecked());
    EXPECT_TRUE(o.Option7[0]->isChecked());
    EXPECT_FALSE(o.Option7[1]->isChecked());
    EXPECT_TRUE(o.Option2[2]->isChecked());
    EXPECT_FALSE(o.Option2[3]->isChecked());

    EXPECT_EQ(o.chkUseSeiriPrev->checkState(), Qt::Unchecked);
    for (const QGroupBox *frame : {o.Frame10, o.Frame7}) {
        EXPECT_TRUE(frame->isHidden());
        EXPECT_FALSE(frame->isEnabled());
    }
    EXPECT_TRUE(o.Option4[0]->isChecked());
    EXPECT_EQ(o.Label10->text(), QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
    EXPECT_TRUE(o.Label10->alignment() & Qt::AlignRight);
    EXPECT_TRUE(o.txtPlginComment->isReadOnly());
    EXPECT_EQ(o.txtPlginComment->palette().color(QPalette::Base), QColor(0xC0, 0xC0, 0xC0));

    // The preview digit: four cells of the first face holding the text "123".
    EXPECT_EQ(o.M_Degit1->Value(), QVariant(QStringLiteral("123")));
    EXPECT_FALSE(o.M_Degit1->UserSet());
    EXPECT_EQ(o.M_Degit1->DegitSize(), 0);
    EXPECT_EQ(o.M_Degit1->Keta(), 4);
    EXPECT_EQ(o.M_Degit1->DegitStyle(), 0);
    EXPECT_EQ(o.M_Degit1->size(), QSize(52, 20));
    // The table starts all zero. The colour test later writes to entries 0 and 16 and relies on no
    // other value being there beforehand.
    for (CustomColorTable::value_type entry : o.CustColors)
        EXPECT_EQ(entry, 0u);
}

TEST_F(OptionsDialog, TicketStyleListHasTwelveItemsTheFirstMarkedAsDefault)
{
    const QStringList expected = {
        QStringLiteral("1,2,3... 18 （既定の表示）"), QStringLiteral("0,1,2... 17"),
        QStringLiteral("「なし」、1,2... 17"),        QStringLiteral("「なし」、2,3... 18"),
        QStringLiteral("「無券」、1,2... 17"),        QStringLiteral("「無券」、2,3... 18"),
        QStringLiteral("「券なし」、1,2... 17"),      QStringLiteral("「券なし」、2,3... 18"),
        QStringLiteral("「券無し」、1,2... 17"),      QStringLiteral("「券無し」、2,3... 18"),
        QStringLiteral("(無地)、1,2... 17"),          QStringLiteral("(無地)、2,3... 18"),
    };
    EXPECT_EQ(itemsOf(options.Combo2), expected);
    EXPECT_EQ(options.Combo2->currentIndex(), 0);

    // Filling again replaces the items rather than adding twelve more.
    options.Combo2->setCurrentIndex(5);
    // The choice was moved to index 5 first, so finding index 0 afterwards shows that refilling
    // also resets the selection, and not merely that it never moved.
    options.AddComboItem();
    EXPECT_EQ(itemsOf(options.Combo2), expected);
    EXPECT_EQ(options.Combo2->currentIndex(), 0);
}

TEST_F(OptionsDialog, PageButtonsBringTheirPageToTheFront)
{
    showDialog();
    EXPECT_EQ(pageInFront(), options.Frame1[0]);
    // The order visits all six pages, moving both forwards and backwards, so a page has to come up
    // over later and earlier ones alike. It ends on page 2, which the check after reopening relies
    // on.
    for (int i : {3, 1, 5, 0, 4, 2}) {
        QTest::mouseClick(options.Option1[i], Qt::LeftButton);
        EXPECT_TRUE(options.Option1[i]->isChecked()) << i;
        EXPECT_EQ(pageInFront(), options.Frame1[i]) << i;
        // The clicked button must be the only one down; the other five are asked one by one
        // because two pressed buttons would leave it unclear which page is shown.
        for (int j = 0; j < 6; ++j) {
            if (j != i)
                EXPECT_FALSE(options.Option1[j]->isChecked()) << i << "," << j;
        }
    }

    // The page stays as the user left it for the next opening.
    options.hide();
    showDialog();
    EXPECT_EQ(pageInFront(), options.Frame1[2]);
}

TEST_F(OptionsDialog, SoundSubPageButtonsBringTheirFrameToTheFront)
{
    showDialog();
    QTest::mouseClick(options.Option1[4], Qt::LeftButton);
    auto frameInFront = [this] {
        // Middle of the sound sub-page area: 12,102 within the page, 515 x 195.
        QWidget *hit = options.childAt(97 + 12 + 257, 5 + 102 + 180);
        // The two sub-pages overlap like the main pages, so again the topmost child decides. The
        // point is 366,287, 15 pixels above the lower edge at 5 + 102 + 195 = 302. The result is
        // the index in Frame2, or -1 when neither frame is hit.
        return inside(hit, options.Frame2[0]) ? 0 : inside(hit, options.Frame2[1]) ? 1 : -1;
    };
    // Option5[1] is the one ticked from the start, so its frame must be in front before anything
    // on the sub-page is clicked. Option5 and Frame2 use the same index for a button and its
    // frame.
    EXPECT_EQ(frameInFront(), 1);
    QTest::mouseClick(options.Option5[0], Qt::LeftButton);
    EXPECT_EQ(frameInFront(), 0);
    EXPECT_FALSE(options.Option5[1]->isChecked());
    QTest::mouseClick(options.Option5[1], Qt::LeftButton);
    EXPECT_EQ(frameInFront(), 1);
}

TEST_F(OptionsDialog, UntickingTicketNumbersDisablesTheirSettings)
{
    showDialog();
    QTest::mouseClick(options.Option1[1], Qt::LeftButton);
    clickBox(options.Check1);
    EXPECT_EQ(options.Check1->checkState(), Qt::Unchecked);
    EXPECT_FALSE(options.Frame3->isEnabled());
    // Qt disables the children of a disabled widget, so the settings are asked themselves: one
    // that had been placed outside Frame3 could stay enabled although the frame is off.
    for (QWidget *setting :
         std::initializer_list<QWidget *>{options.Command5[0], options.Command5[1],
                                          options.Command5[2], options.Combo2, options.Check2})
        EXPECT_FALSE(setting->isEnabled());

    clickBox(options.Check1);
    EXPECT_EQ(options.Check1->checkState(), Qt::Checked);
    EXPECT_TRUE(options.Frame3->isEnabled());
    EXPECT_TRUE(options.Combo2->isEnabled());
}

// The boxes stand at their design places, as wide as their captions in the face used here; the
// lists have their design size and tops and lie on the blank runs of the captions, between the
// words before and after.
TEST_F(OptionsDialog, InformationDigitBoxesAndListsStandWhereTheirCaptionsLeaveRoom)
{
    const frmOption &o = options;
    // Only the position and the height of a design rectangle are compared. Its width, 340 for the
    // first box, is left out, since the box takes the width its caption needs in the current font.
    const std::pair<QCheckBox *, QRect> boxes[] = {
        {o.Check3[0], {19, 29, 340, 19}},
        {o.Check3[1], {19, 61, 294, 19}},
        {o.Check3[2], {19, 92, 294, 19}},
        {o.Check3[3], {19, 126, 361, 19}},
    };
    for (const auto &[box, design] : boxes) {
        SCOPED_TRACE(box->text().toStdString());
        EXPECT_EQ(box->parentWidget(), o.Frame5[1]);
        EXPECT_EQ(box->pos(), design.topLeft());
        EXPECT_EQ(box->height(), design.height());
        EXPECT_EQ(box->width(), box->sizeHint().width());
    }
    EXPECT_EQ(o.Check3[4]->geometry(), QRect(373, 30, 120, 19));
    // The two boxes stand in almost the same row, tops 29 and 30, so they must not overlap
    // sideways. Check3[0] starts at 19 and may be at most 354 pixels wide before it reaches
    // Check3[4] at 373.
    EXPECT_GT(o.Check3[4]->x(), o.Check3[0]->geometry().right());

    // Ties a list to the check box whose caption it lies on. `before` names the words in front of
    // the gap, because the caption of Check3[3] has two gaps, each with its own list.
    struct List
    {
        QComboBox *list;
        QCheckBox *box;
        const char16_t *before; // the words the blank run follows
        int top;
    };
    // In the caption of Check3[3] the column comes before the digit position, so Combo4[4] belongs
    // to the first gap and Combo4[3] to the second, against the order of their indexes.
    const List lists[] = {
        {o.Combo4[0], o.Check3[0], u"を、", 27},    {o.Combo4[1], o.Check3[1], u"を、", 60},
        {o.Combo4[2], o.Check3[2], u"を、", 92},    {o.Combo4[4], o.Check3[3], u"データの", 125},
        {o.Combo4[3], o.Check3[3], u"値を、", 124},
    };
    for (const List &l : lists) {
        const QString caption = l.box->text();
        const QString before = QString::fromUtf16(l.before);
        SCOPED_TRACE(before.toStdString());
        EXPECT_EQ(l.list->parentWidget(), o.Frame5[1]);
        EXPECT_EQ(l.list->size(), QSize(55, 20));
        EXPECT_EQ(l.list->y(), l.top);
        // The blank run in the frame's pixels: from the end of `before` to the next word.
        QStyleOptionButton option;
        // initFrom() takes the state, size and font metrics of the real box, so the style answers
        // for this box and not for a default one.
        option.initFrom(l.box);
        option.text = caption;
        // The style gives the caption's area in the box's own coordinates, to the right of the
        // indicator. Adding the box's x turns it into the frame's coordinates, in which the lists
        // are placed, since box and list have the same parent.
        const int captionLeft =
            l.box->x() +
            l.box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, l.box).left();
        // The first character after the words. In the caption of Check3[1] the words are found at
        // index 5 and are 2 long, so the gap starts at index 7.
        const qsizetype start = caption.indexOf(before) + before.size();
        qsizetype end = start;
        // isSpace() is true for the full-width space as well as the ordinary one, and the captions
        // mix both, so the whole gap is passed over.
        while (end < caption.size() && caption.at(end).isSpace())
            ++end;
        // Without a gap the two edges below would coincide and the position checks would mean
        // nothing, so the test stops here.
        ASSERT_GT(end, start);
        const QFontMetrics metrics = l.box->fontMetrics();
        // Both edges are measured from the start of the caption, as the text is drawn, so the
        // difference of the two advances is the width of the gap.
        const int runLeft = captionLeft + metrics.horizontalAdvance(caption.left(start));
        const int runRight = captionLeft + metrics.horizontalAdvance(caption.left(end));
        EXPECT_GE(l.list->x(), runLeft);
        EXPECT_LE(l.list->geometry().right(), runRight);
        // The list must sit in the middle of its gap, not just within it. One pixel is allowed
        // because both midpoints are halved in whole numbers and may round differently.
        EXPECT_NEAR(l.list->geometry().center().x(), (runLeft + runRight) / 2, 1);
    }
}

TEST_F(OptionsDialog, InformationDigitBoxesEnableTheirLists)
{
    showDialog();
    QTest::mouseClick(options.Option1[2], Qt::LeftButton);
    // For each of the first four boxes, what ticking it must enable. Box 0 also frees its
    // refinement Check3[4], and box 3 needs two lists, one for the column and one for the digit
    // position.
    const std::vector<std::pair<int, std::vector<QWidget *>>> rules = {
        {0, {options.Combo4[0], options.Check3[4]}},
        {1, {options.Combo4[1]}},
        {2, {options.Combo4[2]}},
        {3, {options.Combo4[3], options.Combo4[4]}},
    };
    std::vector<QWidget *> all = {options.Combo4[0], options.Combo4[1], options.Combo4[2],
                                  options.Combo4[3], options.Combo4[4], options.Check3[4]};
    for (const auto &[index, toggled] : rules) {
        clickBox(options.Check3[index]);
        ASSERT_EQ(options.Check3[index]->checkState(), Qt::Checked) << index;
        for (QWidget *widget : all) {
            // All six controls are asked after every tick, not only the box's own, so a box that
            // enables a neighbour's list fails as well as one that leaves its own off.
            const bool expected =
                std::find(toggled.begin(), toggled.end(), widget) != toggled.end();
            EXPECT_EQ(widget->isEnabled(), expected) << index;
        }
        // Unticking brings everything back to off, which is checked and is also the starting point
        // the next round needs, since each box is to be tried alone.
        clickBox(options.Check3[index]);
        for (QWidget *widget : all)
            EXPECT_FALSE(widget->isEnabled()) << index;
    }

    // "0から数える" enables nothing further.
    clickBox(options.Check3[0]);
    // This box can be clicked only because the line before ticked Check3[0] and so enabled it.
    clickBox(options.Check3[4]);
    EXPECT_EQ(options.Check3[4]->checkState(), Qt::Checked);
    // Starts at 1 because Combo4[0] is rightly enabled at this point, Check3[0] being ticked.
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(options.Combo4[i]->isEnabled()) << i;
}

TEST_F(OptionsDialog, GreyedBoxesKeepTheirSettingsInStep)
{
    // A greyed Check1 still shows the labels, so its settings stay usable; a greyed
    // information digit is not chosen, so its list stays off. Passing through the greyed state
    // must not leave the settings out of step with the tick.
    options.Check1->setCheckState(Qt::PartiallyChecked);
    EXPECT_TRUE(options.Frame3->isEnabled());
    options.Check1->setCheckState(Qt::Checked);
    EXPECT_TRUE(options.Frame3->isEnabled());
    options.Check1->setCheckState(Qt::Unchecked);
    EXPECT_FALSE(options.Frame3->isEnabled());

    options.Check3[3]->setCheckState(Qt::PartiallyChecked);
    EXPECT_FALSE(options.Combo4[3]->isEnabled());
    // isChecked() is already true in the greyed state, so this step sends no toggled signal, only
    // the one for a changed check state. Code listening to toggled alone would leave both lists
    // off here.
    options.Check3[3]->setCheckState(Qt::Checked);
    EXPECT_TRUE(options.Combo4[3]->isEnabled());
    EXPECT_TRUE(options.Combo4[4]->isEnabled());
}

TEST_F(OptionsDialog, IndividualPanelPicturesShowTheirFrames)
{
    showDialog();
    QTest::mouseClick(options.Option1[1], Qt::LeftButton);
    // Counts the frames on view and checks at each call that every frame is visible exactly when
    // it is enabled, so neither property can change without the other.
    auto framesShown = [this] {
        int shown = 0;
        for (QGroupBox *frame : options.Frame6) {
            EXPECT_EQ(frame->isVisible(), frame->isEnabled());
            shown += frame->isVisible() ? 1 : 0;
        }
        return shown;
    };
    EXPECT_EQ(framesShown(), 0);
    QTest::mouseClick(options.Option3[1], Qt::LeftButton);
    EXPECT_TRUE(options.Option3[1]->isChecked());
    EXPECT_EQ(framesShown(), 3);

    // Choosing inside a frame keeps them shown, and each frame is its own group.
    QTest::mouseClick(options.Option3[2], Qt::LeftButton);
    // The Option3 numbers run across several groups. Button 2 clears its partner 3, while 7, in
    // another frame, and 1, the outer choice that opened the frames, stay on.
    EXPECT_TRUE(options.Option3[2]->isChecked());
    EXPECT_FALSE(options.Option3[3]->isChecked());
    EXPECT_TRUE(options.Option3[7]->isChecked());
    EXPECT_TRUE(options.Option3[1]->isChecked());
    EXPECT_EQ(framesShown(), 3);

    QTest::mouseClick(options.Option3[0], Qt::LeftButton);
    EXPECT_EQ(framesShown(), 0);
    EXPECT_TRUE(options.Option3[2]->isChecked()) << "the hidden choice is kept";
}

TEST_F(OptionsDialog, EachChoiceClearsOnlyItsOwnPartner)
{
    // The sound page nests frames of option buttons beside free ones: every pair must
    // exclude its partner, and nothing else.
    struct Pair
    {
        QAbstractButton *first;
        QAbstractButton *second;
    };
    const Pair pairs[] = {
        {options.Option2[0], options.Option2[1]}, {options.Option2[2], options.Option2[3]},
        {options.Option6[0], options.Option6[1]}, {options.Option7[0], options.Option7[1]},
        {options.Option3[0], options.Option3[1]},
    };
    for (const Pair &pair : pairs) {
        // The second is chosen first and then the first, so each button is seen clearing the other
        // whichever of them was on at the start. Every pair ends with its first button on.
        pair.second->setChecked(true);
        EXPECT_FALSE(pair.first->isChecked()) << pair.second->text().toStdString();
        pair.first->setChecked(true);
        EXPECT_FALSE(pair.second->isChecked()) << pair.first->text().toStdString();
    }
    // Had Option2[0] and [1] shared a group with the other pairs, this click would have emptied
    // one of them. Each of the others must still have a button on.
    options.Option2[1]->setChecked(true);
    EXPECT_TRUE(options.Option6[0]->isChecked() || options.Option6[1]->isChecked());
    EXPECT_TRUE(options.Option2[2]->isChecked() || options.Option2[3]->isChecked());
}

TEST_F(OptionsDialog, TicketPreviewBoxShowsItsFrames)
{
    showDialog();
    QTest::mouseClick(options.Option1[5], Qt::LeftButton);
    clickBox(options.chkUseSeiriPrev);
    // The dialog is open here, so isVisible() really tells whether the frames can be seen, unlike
    // in the test of the defaults.
    for (QGroupBox *frame : {options.Frame10, options.Frame7}) {
        EXPECT_TRUE(frame->isVisible());
        EXPECT_TRUE(frame->isEnabled());
    }
    clickBox(options.chkUseSeiriPrev);
    for (QGroupBox *frame : {options.Frame10, options.Frame7}) {
        EXPECT_FALSE(frame->isVisible());
        EXPECT_FALSE(frame->isEnabled());
    }
}

TEST_F(OptionsDialog, FolderButtonsFillTheirTextUnlessCancelled)
{
    std::vector<Zk3FolderRequest> asked;
    QString answer;
    // One responder serves every click. It reads `answer` by reference, so the test decides before
    // each click what the folder dialog returns, an empty text standing for a cancelled one.
    setZk3FolderResponder([&](const Zk3FolderRequest &request) {
        asked.push_back(request);
        return answer;
    });
    showDialog();
    for (int i = 0; i < 2; ++i) {
        answer = QStringLiteral("/home/user/データ%1").arg(i);
        QTest::mouseClick(options.Command3[i], Qt::LeftButton);
        EXPECT_EQ(options.Text2[i]->text(), answer);
        // The second click is the cancelled one, and the text must still hold what the first put
        // there, such as the name ending in 0 for the first button.
        answer.clear();
        QTest::mouseClick(options.Command3[i], Qt::LeftButton);
        EXPECT_EQ(options.Text2[i]->text(), QStringLiteral("/home/user/データ%1").arg(i));
    }
    // Two buttons clicked twice each make four requests, so the cancelled dialogs were opened as
    // well.
    ASSERT_EQ(asked.size(), 4u);
    for (const Zk3FolderRequest &request : asked) {
        EXPECT_EQ(request.owner, &options);
        EXPECT_EQ(request.prompt, QStringLiteral("フォルダーを選択してください"));
    }
    // `answer` is still empty from the last round, so this is a cancelled dialog asked for
    // directly: the result is empty, and the text passed in is not handed back.
    EXPECT_EQ(options.GetPathString(QStringLiteral("/ignored")), QString());
}

// Stands in for the file manager. QDesktopServices calls its handler by the name of a slot, which
// is why the class needs Q_OBJECT and why the generated moc file is included at the end.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened << url; }
};

TEST_F(OptionsDialog, OpenButtonsShowOnlyAnExistingFolderInTheFileManager)
{
    QTemporaryDir temp;
    ASSERT_TRUE(QDir(temp.path()).mkpath(QStringLiteral("運賃/data")));
    // The temporary folder may itself be reached through a link. Resolving it first gives the
    // spelling the expected addresses are compared with.
    const QString fares = QDir(temp.filePath(QStringLiteral("運賃"))).canonicalPath();
    test::writeFile(temp.filePath(QStringLiteral("run.exe")), "MZ");
    test::writeFile(temp.filePath(QStringLiteral("app.desktop")), "[Desktop Entry]\n");
    ASSERT_TRUE(QFile::link(temp.filePath(QStringLiteral("run.exe")),
                            temp.filePath(QStringLiteral("folder-looking"))));

    UrlRecorder recorder;
    // From here on file addresses go to the recorder and no real program is started. The handler
    // has to be taken off before the recorder, a local variable, goes out of scope.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "open");
    showDialog();
    const auto clickWith = [&](int index, const QString &text) {
        options.Text2[index]->setText(text);
        QTest::mouseClick(options.Command10[index], Qt::LeftButton);
    };
    clickWith(1, fares);
    clickWith(0, fares + QStringLiteral("\\data\\")); // a folder text from Windows
    // A relative folder is the program's folder's.
    const QString before = QDir::currentPath();
    // The current folder belongs to the whole process, so it is changed for one click only and
    // then put back for the tests that follow.
    QDir::setCurrent(fares);
    clickWith(0, QStringLiteral("data"));
    QDir::setCurrent(before);
    // Files, links to files, missing paths and an empty text open nothing.
    for (const QString &text :
         {temp.filePath(QStringLiteral("run.exe")), temp.filePath(QStringLiteral("app.desktop")),
          temp.filePath(QStringLiteral("folder-looking")), temp.filePath(QStringLiteral("gone")),
          QStringLiteral("/srv/運賃-none"), QString()}) {
        // Each of these texts is tried with both buttons, so a check made for only one of them
        // would add an entry and break the count of three below.
        clickWith(0, text);
        clickWith(1, text);
    }
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(recorder.opened.size(), 3);
    // The entries are in click order: the plain folder, then the text with backslashes, then the
    // relative one. The last two must give the same address, with forward slashes and nothing
    // after "data".
    EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile(fares));
    EXPECT_EQ(recorder.opened[1], QUrl::fromLocalFile(fares + QStringLiteral("/data")));
    EXPECT_EQ(recorder.opened[2], QUrl::fromLocalFile(fares + QStringLiteral("/data")));
    // A text that cannot be opened is passed over silently, without a message box.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(OptionsDialog, SoundAndPictureButtonsFillTheirTextUnlessCancelled)
{
    std::vector<Zk3FileRequest> asked;
    QString answer;
    setZk3FileResponder([&](const Zk3FileRequest &request) {
        asked.push_back(request);
        return answer;
    });
    showDialog();
    const QStringList soundFilters = {QStringLiteral("Waveサウンド(*.wav)"),
                                      QStringLiteral("MIDIサウンド(*.mid)")};
    for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10}) {
        // Emptied for each button, so the two requests counted below are this button's own: one
        // answered and one cancelled.
        asked.clear();
        answer = QStringLiteral("/snd/%1.wav").arg(i);
        // click() presses the button in code and needs no mouse position, so all ten are reached
        // without bringing their pages to the front.
        options.cmdSelectSound[i]->click();
        answer.clear();
        options.cmdSelectSound[i]->click();
        EXPECT_EQ(options.txtSelectSound[i]->text(), QStringLiteral("/snd/%1.wav").arg(i));
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].owner, &options);
        EXPECT_EQ(asked[0].nameFilters, soundFilters);
        EXPECT_EQ(asked[0].title, QStringLiteral("サウンドの選択"));
        EXPECT_EQ(asked[0].flags, 0);
        EXPECT_TRUE(asked[0].initialText.isEmpty());
    }
    // The picture buttons lie in frames that start hidden and disabled, and click() does nothing
    // on a disabled button. Choosing individual pictures first is what lets the loop below work.
    QTest::mouseClick(options.Option1[1], Qt::LeftButton);
    QTest::mouseClick(options.Option3[1], Qt::LeftButton);
    const QStringList pictureFilters = {QStringLiteral("ビットマップ(*.bmp)"),
                                        QStringLiteral("GIF画像(*.gif)"),
                                        QStringLiteral("JPEG画像(*.jpg)")};
    for (int i = 0; i < 3; ++i) {
        asked.clear();
        answer = QStringLiteral("/pic/%1.bmp").arg(i);
        options.Command6[i]->click();
        answer.clear();
        options.Command6[i]->click();
        EXPECT_EQ(options.txtSelectPanel[i]->text(), QStringLiteral("/pic/%1.bmp").arg(i));
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].owner, &options);
        EXPECT_EQ(asked[0].nameFilters, pictureFilters);
        EXPECT_EQ(asked[0].title, QStringLiteral("パネル画像の選択"));
    }
    // Every other sound box is untouched by a button that is not its own.
    EXPECT_EQ(options.txtSelectSound[0]->text(), QStringLiteral("/snd/0.wav"));
}

TEST_F(OptionsDialog, ColourButtonsTakeAConfirmedColourAndKeepTheCustomColours)
{
    // A marker far from entry 0, the only one the responder writes. Finding it unchanged at the
    // end shows that the dialog's table is kept and not replaced.
    options.CustColors[16] = 0x00777777;
    OleColor offered = 0;
    std::int32_t result = 0;
    QWidget *owner = nullptr;
    // `colour` goes both ways: it arrives as the button's present colour and leaves as the chosen
    // one. The return value decides whether it counts, non-zero for confirmed and 0 for cancelled.
    setZk3ColorResponder([&](QWidget *who, OleColor &colour, CustomColorTable &table) {
        owner = who;
        offered = colour;
        table[0] = 0x00010101; // a custom colour the user defined
        if (result)
            colour = 0x00336699;
        else
            colour = 0x00FFFFFF; // a cancelled dialog's colour must not be taken
        return result;
    });
    showDialog();

    std::vector<QPushButton *> buttons;
    for (auto *array : {&options.Command5, &options.Command8, &options.Command9})
        buttons.insert(buttons.end(), array->begin(), array->end());
    // Each button is cancelled first and confirmed second. The other way round it would already
    // have the new colour, and the cancelled click could no longer be compared with the original
    // one.
    for (QPushButton *button : buttons) {
        const OleColor before = frmOption::buttonColor(button);
        result = 0;
        button->click();
        EXPECT_EQ(offered, before);
        EXPECT_EQ(owner, &options);
        EXPECT_EQ(frmOption::buttonColor(button), before);
        result = 1;
        button->click();
        EXPECT_EQ(frmOption::buttonColor(button), 0x00336699u);
    }
    EXPECT_EQ(options.CustColors[0], 0x00010101u);
    EXPECT_EQ(options.CustColors[16], 0x00777777u);

    // The button shows its colour.
    const QImage face = options.Command5[1]->grab().toImage();
    // The conversion changes the byte order: 0x00336699 must appear on the button as red 99, green
    // 66 and blue 33.
    EXPECT_EQ(face.pixelColor(face.width() / 2, face.height() / 2).rgb(),
              toQColor(0x00336699).rgb());
}

TEST_F(OptionsDialog, DigitColourButtonsRecolourThePreviewAtOnce)
{
    setZk3ColorResponder([](QWidget *, OleColor &colour, CustomColorTable &) {
        colour = 0x000000FF;
        return 1;
    });
    showDialog();
    // Command8 maps by index: 0 is the preview's background, 1 the unlit digits and 2 the lit
    // ones. After this click only the lit colour may differ from the defaults 0x00969696 and
    // 0x00808080.
    options.Command8[2]->click();
    EXPECT_EQ(options.M_Degit1->DegitForeColor(), 0x000000FFu);
    EXPECT_EQ(options.M_Degit1->BaseForeColor(), 0x00969696u);
    EXPECT_EQ(options.M_Degit1->BackColor(), 0x00808080u);
    options.Command8[0]->click();
    EXPECT_EQ(options.M_Degit1->BackColor(), 0x000000FFu);

    // The other colour buttons leave the preview alone.
    setZk3ColorResponder([](QWidget *, OleColor &colour, CustomColorTable &) {
        colour = 0x0000FF00;
        return 1;
    });
    // The responder now confirms a different colour, so if one of these buttons did reach the
    // preview, the red set before would be replaced and show it.
    options.Command9[1]->click();
    options.Command5[0]->click();
    EXPECT_EQ(options.M_Degit1->DegitForeColor(), 0x000000FFu);
    EXPECT_EQ(options.M_Degit1->BackColor(), 0x000000FFu);
}

TEST_F(OptionsDialog, OkAppliesAndHidesWithoutUnloading)
{
    showDialog();
    QTest::mouseClick(options.Option1[1], Qt::LeftButton);
    clickBox(options.Check1);
    options.Text2[0]->setText(QStringLiteral("/fare"));
    QTest::mouseClick(options.Command4, Qt::LeftButton);
    // OK hides the dialog and does not destroy it, so the controls themselves carry the settings
    // and the page to the next opening, as the checks after the second showDialog() confirm.
    EXPECT_TRUE(options.isHidden());
    // isHidden() asks about the label itself, so the check holds whether or not the panel's own
    // window is on the screen.
    EXPECT_TRUE(panel.lblSeiriNum[1]->isHidden()) << "OK applied the options";

    showDialog();
    EXPECT_EQ(options.Text2[0]->text(), QStringLiteral("/fare"));
    EXPECT_EQ(options.Check1->checkState(), Qt::Unchecked);
    EXPECT_EQ(pageInFront(), options.Frame1[1]);
}

TEST_F(OptionsDialog, OnlyOkClosesTheDialog)
{
    showDialog();
    // Escape and close() are separate ways out: the key is handled by the dialog, while close()
    // sends the close event a window manager would also cause. Both have to be refused, because
    // only OK applies the options.
    QTest::keyClick(&options, Qt::Key_Escape);
    EXPECT_TRUE(options.isVisible());
    options.close();
    EXPECT_TRUE(options.isVisible());
}

} // namespace
} // namespace faruna

#include "frmOptionTest.moc"
