// The built-in pictures as the program makes them from its runs of colour are the committed
// PNG files to the pixel, in the formats the program has always used: the panel in the screen's
// own format, the icon with its transparent corners.

#include "app/BuiltinArt.h"

#include <QImageReader>
#include <gtest/gtest.h>

using namespace faruna;

namespace {

QImage committed(const char *name)
{
    QImageReader reader(QStringLiteral(FARUNA_SOURCE_DIR "/assets/") + QLatin1String(name), "png");
    return reader.read();
}

} // namespace

TEST(BuiltinArt, ThePanelIsTheCommittedPictureToThePixel)
{
    const QImage png = committed("panel.png");
    ASSERT_FALSE(png.isNull());
    const QImage panel = builtinPanelPicture();
    EXPECT_EQ(panel.format(), QImage::Format_RGB32);
    EXPECT_EQ(panel.size(), QSize(502, 292));
    EXPECT_TRUE(panel == png.convertToFormat(QImage::Format_RGB32));
}

TEST(BuiltinArt, TheIconIsTheCommittedPictureWithItsTransparency)
{
    const QImage png = committed("faruna.png").convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(png.isNull());
    const QImage icon =
        programIcon().pixmap(png.size()).toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_TRUE(icon == png);
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), qAlpha(png.pixel(0, 0)));
}
