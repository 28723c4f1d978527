/*
 * Runs the mdlModel calls on a Form1 panel and reads the result back from its digit windows, label
 * texts, fonts and, in the last test, rendered pixels. The fixture gives each test a panel of its
 * own, so nothing carries over between tests. Within a test the calls build on each other: a
 * SeirikenNumSet call may leave some labels as the call before set them, and several tests compare
 * exactly that.
 */
#include "app/mdlModel.h"
#include "app/Form1.h"
#include "app/WindowShot.h"
#include "controls/M_Degit.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace faruna;

namespace {

class ModelTest : public ::testing::Test
{
protected:
    // Labels count from 1 and the list from 0, so entry 0 is slot 1 and captions().mid(1) is slots
    // 2..18.
    QStringList captions() const
    {
        QStringList all;
        for (int i = 1; i <= 18; ++i)
            all << panel.lblSeiriNum[i]->text();
        return all;
    }
    double slot1Size() const { return panel.lblSeiriNum[1]->font().pointSizeF(); }

    Form1 panel{QStringLiteral("bus")};
};

// Builds the expected captions from..to, both ends included. With zeros, numbers below ten get a
// leading zero: 9..10 gives "０９", "１０", without it "９", "１０".
QStringList fullWidthRange(int from, int to, bool zeros)
{
    QStringList list;
    for (int n = from; n <= to; ++n) {
        QString t = QString::number(n);
        if (zeros && t.size() < 2)
            t.prepend(QLatin1Char('0'));
        // Full-width digits follow each other as the ASCII ones do, so '7', seven past '0',
        // becomes '７'. The zero is prepended before this loop because it is ASCII too and must be
        // converted with the rest.
        for (QChar &c : t)
            c = QChar(char16_t(u'０' + (c.unicode() - u'0')));
        list << t;
    }
    return list;
}

} // namespace

TEST_F(ModelTest, ClearFareDigitsZeroesTheEighteenFareWindows)
{
    // Window 0 lies outside the range to be cleared and must still hold 77 at the end.
    panel.Degit[0]->setValue(77);
    for (int i = 1; i <= 18; ++i)
        panel.Degit[i]->setValue(i * 100);
    mdlModel::ClearFareDigits(panel);
    for (int i = 1; i <= 18; ++i) {
        // The type is checked apart from the number, since toInt() would also give 0 for an empty
        // value.
        EXPECT_EQ(panel.Degit[i]->Value().typeId(), QMetaType::Short) << i;
        EXPECT_EQ(panel.Degit[i]->Value().toInt(), 0) << i;
    }
    EXPECT_EQ(panel.Degit[0]->Value().toInt(), 77);
}

TEST_F(ModelTest, LabelsFollowEveryStyle)
{
    struct Case
    {
        std::int16_t style;
        std::int16_t zeros;
        QString slot1;
        QStringList rest; // slots 2..18
        double size;
    };
    const auto a = [](const char16_t *s) { return QString::fromUtf16(s); };
    // In styles 2 to 11 the even ones number slots 2..18 from 1 and the odd ones from 2; styles 0
    // and 1 are the other way round. Style 4 thus shows "１" in slot 2 and "１７" in slot 18. The
    // words in slot 1 go with 12 points, a number or an empty slot with 14.
    const Case cases[] = {
        {0, 0, a(u"１"), fullWidthRange(2, 18, false), 14},
        {0, 1, a(u"０１"), fullWidthRange(2, 18, true), 14},
        {1, 1, a(u"００"), fullWidthRange(1, 17, true), 14},
        {2, 0, a(u"な し"), fullWidthRange(1, 17, false), 12},
        {3, 0, a(u"な し"), fullWidthRange(2, 18, false), 12},
        {4, 0, a(u"無 券"), fullWidthRange(1, 17, false), 12},
        {5, 1, a(u"無 券"), fullWidthRange(2, 18, true), 12},
        {6, 0, a(u"券なし"), fullWidthRange(1, 17, false), 12},
        {7, 0, a(u"券なし"), fullWidthRange(2, 18, false), 12},
        {8, 0, a(u"券無し"), fullWidthRange(1, 17, false), 12},
        {9, 0, a(u"券無し"), fullWidthRange(2, 18, false), 12},
        {10, 0, QString(), fullWidthRange(1, 17, false), 14},
        {11, 1, QString(), fullWidthRange(2, 18, true), 14},
    };
    // All cases run on the same panel without a reset, so each call must also undo the last one:
    // style 10 has to bring slot 1 from the 12 points of style 9 back to 14.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " zeros " << c.zeros);
        mdlModel::SeirikenNumSet(panel, c.style, c.zeros);
        EXPECT_EQ(captions(), QStringList{c.slot1} + c.rest);
        EXPECT_EQ(slot1Size(), c.size);
        EXPECT_EQ(panel.lblSeiriNum[1]->font().family(), QStringLiteral("IPAPGothic"));
        EXPECT_TRUE(panel.lblSeiriNum[1]->font().bold());
        EXPECT_EQ(panel.lblSeiriNum[1]->accessibleName(), c.slot1);
        // The other labels keep their design face and size.
        EXPECT_DOUBLE_EQ(panel.lblSeiriNum[2]->font().pointSizeF(), 14.25);
    }
}

TEST_F(ModelTest, SwitchingBackFromAWordRestoresSlot1)
{
    mdlModel::SeirikenNumSet(panel, 6, 0);
    EXPECT_EQ(panel.lblSeiriNum[1]->text(), QStringLiteral("券なし"));
    EXPECT_EQ(slot1Size(), 12);
    mdlModel::SeirikenNumSet(panel, 0, 0);
    EXPECT_EQ(panel.lblSeiriNum[1]->text(), QStringLiteral("１"));
    EXPECT_EQ(slot1Size(), 14);
}

// A style above the list empties slot 1, a negative one keeps even its text. Both leave slots
// 2..18 alone and set slot 1 to 14 points, so the word of style 7 stays but grows from 12.
TEST_F(ModelTest, StylesOutsideTheListKeepTheNumbers)
{
    mdlModel::SeirikenNumSet(panel, 1, 0);
    const QStringList before = captions();
    mdlModel::SeirikenNumSet(panel, 12, 0);
    EXPECT_EQ(panel.lblSeiriNum[1]->text(), QString());
    EXPECT_EQ(captions().mid(1), before.mid(1));
    EXPECT_EQ(slot1Size(), 14);
    mdlModel::SeirikenNumSet(panel, 7, 0);
    mdlModel::SeirikenNumSet(panel, -3, 1);
    EXPECT_EQ(panel.lblSeiriNum[1]->text(), QStringLiteral("券なし"));
    EXPECT_EQ(slot1Size(), 14);
}

TEST_F(ModelTest, AFailureShowsTheErrorBoxAndKeepsWhatWasWritten)
{
    test::MessageRecorder messages;
    mdlModel::SeirikenNumSet(panel, 0, 0);
    QLabel *gone = panel.lblSeiriNum[6];
    // With no label in slot 6 the call fails halfway through its run over the slots.
    panel.lblSeiriNum[6] = nullptr;
    mdlModel::SeirikenNumSet(panel, 1, 1);
    // The label goes back before the first ASSERT, which could leave the test early with the panel
    // still incomplete.
    panel.lblSeiriNum[6] = gone;

    ASSERT_EQ(messages.messages().size(), 1u);
    const MessageRequest &box = messages.messages().front();
    EXPECT_EQ(box.title, QStringLiteral("エラー！"));
    EXPECT_EQ(box.buttons, MsgButtons::Ok);
    EXPECT_EQ(box.icon, MsgIcon::Critical);
    EXPECT_EQ(
        box.text,
        QStringLiteral("エラーです！\r\n\r\nコード：91\r\n\r\n内容：オブジェクト変数または With "
                       "ブロック変数が設定されていません。\r\n\r\nモジュール：IniIO-"
                       "SeirikenNumSet( )"));
    // Slots 1..5 were written for style 1 before the failure, 6.. still show style 0.
    EXPECT_EQ(panel.lblSeiriNum[1]->text(), QStringLiteral("００"));
    // Style 1 numbers one behind the slot, so slot 5 has changed to "０４", while slot 7 still has
    // the unpadded "７" of style 0.
    EXPECT_EQ(panel.lblSeiriNum[5]->text(), QStringLiteral("０４"));
    EXPECT_EQ(panel.lblSeiriNum[7]->text(), QStringLiteral("７"));
    EXPECT_EQ(panel.lblSeiriNum[18]->text(), QStringLiteral("１８"));
}

TEST_F(ModelTest, LabelTextReadsOnTheHeaderStrip)
{
    panel.setPicture(panel.imgRes[0]);
    mdlModel::SeirikenNumSet(panel, 0, 0);
    const QImage shot = windowShot(panel);
    // White glyph pixels inside label 8's box, over the dark strip.
    const QRect box = seiriLabelRect(8);
    int white = 0;
    int dark = 0;
    // QRect's bottom() and right() are the last row and column inside the box, hence <=.
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            // Lightness runs from 0 to 255. Pixels between the two limits, such as the smoothed
            // edges of the glyph, count as neither.
            if (c.lightness() > 230)
                ++white;
            if (c.lightness() < 80)
                ++dark;
        }
    }
    // Lower bounds instead of exact counts leave room for differences in how the glyph is drawn.
    EXPECT_GT(white, 15);
    EXPECT_GT(dark, 200);
}
