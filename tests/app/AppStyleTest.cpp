// The program's style draws every group box exactly as Fusion does, from its built-in copy of
// Fusion's frame picture, and leaves everything else to Fusion.

#include "app/AppStyle.h"
#include "app/BuiltinArt.h"

#include <QGroupBox>
#include <QImage>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <gtest/gtest.h>
#include <memory>

using namespace faruna;

namespace {

// Renders without the window background flag, so the ground colour filled in here stays visible
// wherever the style paints nothing or paints with partial transparency. setStyle() does not take
// ownership; the style must outlive its use by the widget.
QImage drawn(QWidget &widget, QStyle &style)
{
    widget.setStyle(&style);
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xC0, 0xC8, 0xD0));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace

TEST(AppStyle, TheFramePictureIsFusionsOwn)
{
    // This resource path belongs to Qt's own style resources, so the comparison is with the
    // picture in the Qt library the test runs against.
    const QImage fusion =
        QPixmap(QStringLiteral(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png"))
            .toImage();
    // Stops here if the resource is not found, since comparing with a null image would say nothing
    // about the copy.
    ASSERT_FALSE(fusion.isNull());
    const QImage ours = groupBoxFramePicture().toImage();
    EXPECT_EQ(ours.size(), fusion.size());
    EXPECT_EQ(ours.format(), fusion.format());
    EXPECT_TRUE(ours == fusion);
    EXPECT_TRUE(ours.hasAlphaChannel());
}

// Draws one and the same box under both styles and compares the images pixel for pixel, so title,
// font, size and state are equal and only the style can make a difference.
TEST(AppStyle, GroupBoxesLookAsFusionDrawsThem)
{
    struct Case
    {
        const char *name;
        const char16_t *title;
        bool checkable;
        bool flat;
        int pixelSize; // 0: the widget's own font
        QSize size;
    };
    // The cases vary what shapes the frame: title height, a check box, the flat form, and a box of
    // 20 x 14.
    const Case cases[] = {
        {"titled", u"運賃データと放送用データ", false, false, 12, {533, 333}},
        {"untitled", u"", false, false, 12, {200, 80}},
        {"checkable", u"整理券", true, false, 12, {200, 80}},
        {"checkable, untitled", u"", true, false, 0, {120, 60}},
        {"large title", u"停名の設定", false, false, 40, {300, 150}},
        {"flat", u"サウンド", false, true, 0, {160, 70}},
        {"smaller than the picture", u"区", false, false, 9, {20, 14}},
    };
    // The factory hands over ownership. Both styles are declared outside the loop, so each box is
    // destroyed before the style it last used.
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppStyle ours;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QGroupBox box(QString::fromUtf16(c.title));
        box.setCheckable(c.checkable);
        box.setFlat(c.flat);
        if (c.pixelSize) {
            QFont face(QStringLiteral("IPAPGothic"));
            face.setPixelSize(c.pixelSize);
            box.setFont(face);
        }
        box.resize(c.size);
        const QImage expected = drawn(box, *fusion);
        const QImage actual = drawn(box, ours);
        EXPECT_TRUE(actual == expected);
        // The frame is there at all: the picture leaves a mark on the ground.
        EXPECT_NE(actual.pixel(c.size.width() / 2, c.size.height() - 1),
                  QColor(0xC0, 0xC8, 0xD0).rgba());
    }
}

// Passes no widget, so the style has only the option's rectangle and font metrics to place the
// frame by.
TEST(AppStyle, AFrameWithoutAGroupBoxIsLaidAsFusionLaysIt)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppStyle ours;
    QStyleOptionFrame option;
    // Set off from the image's corner, so a frame drawn without regard to the rectangle's origin
    // would show up as a difference.
    option.rect = QRect(4, 2, 90, 60);
    option.fontMetrics = QFontMetrics(QFont(QStringLiteral("IPAPGothic"), 9));
    auto paint = [&](const QStyle &style) {
        QImage image(100, 70, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        style.drawPrimitive(QStyle::PE_FrameGroupBox, &option, &painter, nullptr);
        painter.end();
        return image;
    };
    const QImage expected = paint(*fusion);
    EXPECT_TRUE(paint(ours) == expected);
    // Guards against two equal but empty pictures: Fusion must really have drawn something for the
    // match to count.
    QImage blank(expected.size(), expected.format());
    blank.fill(Qt::white);
    EXPECT_FALSE(expected == blank);
}

// Samples three primitives other than the group box frame, a button panel, a line edit frame and a
// check box indicator, and expects the same pixels from both styles.
TEST(AppStyle, OtherPrimitivesAreFusions)
{
    std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    AppStyle ours;
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 40, 24);
    option.state = QStyle::State_Enabled | QStyle::State_Raised;
    for (QStyle::PrimitiveElement element :
         {QStyle::PE_PanelButtonCommand, QStyle::PE_FrameLineEdit, QStyle::PE_IndicatorCheckBox}) {
        auto paint = [&](const QStyle &style) {
            QImage image(40, 24, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::white);
            QPainter painter(&image);
            style.drawPrimitive(element, &option, &painter, nullptr);
            painter.end();
            return image;
        };
        // The element's number is added to the message, as the loop would otherwise not tell which
        // primitive differed.
        EXPECT_TRUE(paint(ours) == paint(*fusion)) << element;
    }
}
