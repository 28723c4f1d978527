/*
 * Checks the panel's layout functions against literal numbers, without building a panel.
 * Rectangles and captions are written out in full, so a change to the layout has to be made here
 * as well. The region tests probe single pixels and then the whole area or the mirror images, so
 * that neither a missing cut nor an extra one can pass.
 */
#include "app/PanelLayout.h"

#include <gtest/gtest.h>

using namespace faruna;

TEST(PanelLayout, SlotGridRowByRow)
{
    struct Case
    {
        int slot;
        QRect digit;
        QRect label;
    };
    // Labels do not keep one offset from their digits: slot 1 differs by (3, 21), slot 2 by (2,
    // 21), slot 7 by (3, 20). So both rectangles are listed.
    const Case cases[] = {
        {1, {97, 129, 57, 29}, {100, 108, 52, 16}},   {2, {162, 129, 57, 29}, {164, 108, 52, 16}},
        {6, {419, 129, 57, 29}, {422, 108, 52, 16}},  {7, {97, 182, 57, 29}, {100, 162, 52, 16}},
        {10, {291, 182, 57, 29}, {293, 162, 52, 16}}, {13, {97, 235, 57, 29}, {100, 215, 52, 16}},
        {17, {355, 235, 57, 29}, {357, 215, 52, 16}}, {18, {419, 235, 57, 29}, {422, 215, 52, 16}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fareDigitRect(c.slot), c.digit) << c.slot;
        EXPECT_EQ(seiriLabelRect(c.slot), c.label) << c.slot;
    }
    // Slots run from 1 to 18; the numbers just outside give a null rectangle.
    EXPECT_TRUE(fareDigitRect(0).isNull());
    EXPECT_TRUE(seiriLabelRect(19).isNull());
}

TEST(PanelLayout, CaptionNamesTheModel)
{
    EXPECT_EQ(panelCaption(QStringLiteral("bus")), QStringLiteral("ファルナ - 型番:bus"));
    EXPECT_EQ(panelCaption(QStringLiteral("faruna")), QStringLiteral("ファルナ - 型番:faruna"));
}

TEST(RoundRectRegion, ThreePixelEllipseCutsOnePixelAtEachCorner)
{
    const QRegion region = roundRectRegion(502, 292, 3, 3);
    for (const QPoint corner : {QPoint(0, 0), QPoint(501, 0), QPoint(0, 291), QPoint(501, 291)})
        EXPECT_FALSE(region.contains(corner)) << corner.x() << "," << corner.y();
    for (const QPoint kept :
         {QPoint(1, 0), QPoint(0, 1), QPoint(500, 0), QPoint(501, 1), QPoint(0, 290),
          QPoint(1, 291), QPoint(501, 290), QPoint(500, 291), QPoint(250, 0), QPoint(250, 146)})
        EXPECT_TRUE(region.contains(kept)) << kept.x() << "," << kept.y();
    EXPECT_FALSE(region.contains(QPoint(502, 100)));
    EXPECT_FALSE(region.contains(QPoint(100, 292)));
    // Exactly four pixels are gone.
    qint64 area = 0;
    // The rectangles of a QRegion do not overlap, so their areas add up to the pixel count: 146584
    // - 4 = 146580.
    for (const QRect &r : region)
        area += qint64(r.width()) * r.height();
    EXPECT_EQ(area, 502 * 292 - 4);
}

TEST(RoundRectRegion, LargerEllipseIsSymmetricAndRound)
{
    const QRegion region = roundRectRegion(100, 60, 20, 20);
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(region.contains(QPoint(x, y)), region.contains(QPoint(99 - x, y))) << x << y;
            ASSERT_EQ(region.contains(QPoint(x, y)), region.contains(QPoint(x, 59 - y))) << x << y;
        }
    }
    // The corner circle has radius 10 about (10, 10). The middle of pixel (2, 2) is about 10.6
    // away and is cut; that of (5, 5) is about 6.4 away and stays.
    EXPECT_FALSE(region.contains(QPoint(2, 2)));
    EXPECT_TRUE(region.contains(QPoint(10, 0)));
    EXPECT_TRUE(region.contains(QPoint(0, 10)));
    EXPECT_TRUE(region.contains(QPoint(5, 5)));
    EXPECT_TRUE(roundRectRegion(0, 10, 3, 3).isEmpty());
}
