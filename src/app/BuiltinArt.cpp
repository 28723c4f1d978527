#include "BuiltinArt.h"

#include "app/BuiltinArtData.h"

#include <QPixmap>
#include <algorithm>

namespace faruna {

namespace {

// The pictures are stored as runs of colour (see BuiltinArtData.h), laid straight into the
// image: no PNG decoder, no image plug-in and no palette image on the way.
QImage pictureOf(const art::RunPicture &picture, QImage::Format format)
{
    QImage image(picture.width, picture.height, format);
    if (image.isNull())
        return image;
    // 32 bits a pixel: the lines follow each other without gaps.
    auto *out = reinterpret_cast<QRgb *>(image.bits());
    QRgb *const end = out + qsizetype(picture.width) * picture.height;
    for (int i = 0; i < picture.runs && out < end; ++i) {
        const qsizetype length = std::min<qsizetype>(picture.lengths[i], end - out);
        out = std::fill_n(out, length, picture.colours[picture.indices[i]]);
    }
    std::fill(out, end, QRgb(0));
    return image;
}

} // namespace

QImage builtinPanelPicture()
{
    // Painted often, so held in the screen's own format.
    return pictureOf(art::Panel, QImage::Format_RGB32);
}

QIcon programIcon()
{
    // Made once: the application and the panel window both carry it. Never freed, so that no
    // pixmap outlives the application at exit. Made from the picture itself: an icon named by
    // a file would first consult the icon-engine plug-ins.
    static const QIcon *const icon =
        new QIcon(QPixmap::fromImage(pictureOf(art::Icon, QImage::Format_ARGB32)));
    return *icon;
}

QPixmap groupBoxFramePicture()
{
    return QPixmap::fromImage(pictureOf(art::GroupBoxFrame, QImage::Format_ARGB32));
}

} // namespace faruna
