// Pictures of Form1's face at a chosen time of the stop-name scroll and at a chosen scale, for
// the recorder, the panel page and other pictures of the panel. They are drawn from the parts as
// they stand, bottom to top; nothing is moved, resized or scrolled, so the window on the screen
// goes on as it was. At the window's own scale every part but the strip is pictured from its
// own window; at another scale each draws itself there as its window would at that scale.

#include "app/Form1.h"
#include "app/PanelLabel.h"
#include "app/PanelPart.h"
#include "common/Color.h"
#include "common/DisplayScale.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"

#include <QPainter>

namespace faruna {

namespace {

// A part's own pixels, cut to what of it lies inside the panel's shape.
void renderWindow(QPainter &painter, QWidget &part, const QPoint &at, const QRegion &shape)
{
    const QRegion inside = shape.translated(-at).intersected(part.rect());
    if (!inside.isEmpty())
        part.render(&painter, at + inside.boundingRect().topLeft(), inside, QWidget::DrawChildren);
}

} // namespace

double Form1::liveTimeMs() const
{
    return ChimeiCtl->shownAtMs();
}

QImage Form1::renderAt(double scrollClockMs, double scale)
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale))
        return {};
    const QSize size = scaledSize(designSize(), scale);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int ellipse = scaledEdge(CornerEllipse, scale);
    const QRegion shape = roundRectRegion(size.width(), size.height(), ellipse, ellipse);

    QPainter painter(&image);
    painter.setClipRegion(shape);
    const bool windowScale = scale == m_displayScale;
    paintFace(painter, QRect(QPoint(), size),
              windowScale ? m_scaledPicture.of(m_picture, scale)
                          : m_framePicture.of(m_picture, scale));
    for (QObject *child : children()) {
        auto *part = qobject_cast<QWidget *>(child);
        if (!part || part->isWindow() || part->isHidden())
            continue;
        const QRect design = designRect(part);
        // A widget that is no part of the panel stands where it was put, at every scale.
        const QRect box = windowScale || design.isNull()
                              ? QRect(part->pos() - m_panelOrigin, part->size())
                              : scaledRect(design, scale);
        if (auto *strip = qobject_cast<ChimeiCtlBase *>(part)) {
            strip->paintAt(painter, box.topLeft(), scale, scrollClockMs);
        } else if (auto *digit = qobject_cast<M_Degit *>(part); digit && !design.isNull()) {
            // What its window copies on every repaint, at the window's scale.
            painter.drawImage(box.topLeft(), digit->surfaceAt(scale));
        } else if (auto *label = qobject_cast<PanelLabel *>(part);
                   label && !design.isNull() && !(windowScale && scale == 1.0)) {
            // As its window prints when enlarged (and, to the pixel, as a plain label prints).
            label->paintAt(painter, box, scale);
        } else if (windowScale || design.isNull()) {
            renderWindow(painter, *part, box.topLeft(), shape);
        } else if (const auto *own = dynamic_cast<const PanelPart *>(part)) {
            painter.save();
            painter.setClipRect(box, Qt::IntersectClip);
            own->paintPart(painter, box, scale);
            painter.restore();
        } else {
            QImage shown(part->size(), QImage::Format_ARGB32_Premultiplied);
            shown.fill(Qt::transparent);
            part->render(&shown, QPoint(), QRegion(), QWidget::DrawChildren);
            painter.save();
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(box, shown);
            painter.restore();
        }
    }
    painter.end();
    return image;
}

FrameSource::StripLayer Form1::stripLayer(double scale) const
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale) || !ChimeiCtl ||
        ChimeiCtl->isHidden())
        return {};
    StripLayer layer;
    layer.window = scaledRect(designRect(ChimeiCtl), scale);
    layer.background = toQColor(ChimeiCtl->BackColor()).rgb();
    layer.strip = ChimeiCtl->stripAt(scale);
    layer.top = scaledEdge(ChimeiCtlBase::StripTop, scale);
    // The strip image is modified only through a detach, which gives it a new key.
    layer.key = layer.strip.cacheKey() ^ (qint64(layer.background) << 40);
    return layer;
}

int Form1::stripXAt(double scrollClockMs, double scale) const
{
    return ChimeiCtl ? ChimeiCtl->stripXAt(scrollClockMs, scale) : 0;
}

FrameSource::StripMotion Form1::stripMotionAt(double scrollClockMs) const
{
    if (!ChimeiCtl)
        return {};
    return {ChimeiCtl->scrollAt(scrollClockMs).state(), ChimeiCtl->Speed(),
            ChimeiCtl->ScrollStartWait(), ChimeiCtl->clockNowMs()};
}

QMetaObject::Connection Form1::watchStrip(QObject *context, std::function<void()> changed)
{
    if (!ChimeiCtl)
        return {};
    return connect(ChimeiCtl, &ChimeiCtlBase::propertyChanged, context,
                   [changed = std::move(changed)](const QString &) { changed(); });
}

} // namespace faruna
