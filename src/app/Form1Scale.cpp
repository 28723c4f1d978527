// Form1 shown larger than its design size: placing the parts, drawing the face and taking its
// picture. The parts keep their design data; only where and how large they are drawn changes.

#include "app/Form1.h"
#include "app/PanelLabel.h"
#include "common/DisplayScale.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"

#include <QPainter>

namespace faruna {

namespace {

const QColor WindowGrey(0x80, 0x80, 0x80); // shows where the picture is smaller than the panel
const QColor ScreenBlack(0, 0, 0);         // around the panel in full screen

} // namespace

QRect Form1::panelRect() const
{
    return {m_panelOrigin, scaledSize(QSize(PanelWidth, PanelHeight), m_displayScale)};
}

QRegion Form1::panelShape() const
{
    const QRect face = panelRect();
    const int ellipse = scaledEdge(CornerEllipse, m_displayScale);
    return roundRectRegion(face.width(), face.height(), ellipse, ellipse)
        .translated(face.topLeft());
}

void Form1::setDisplayGeometry(double scale, const QPoint &origin, const QSize &windowSize)
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale) || windowSize.isEmpty())
        return;
    // The parts stand at their design places until the panel is first enlarged: those places
    // are taken then and every later scale starts from them.
    if (m_designGeometry.empty()) {
        for (QObject *child : children()) {
            if (auto *part = qobject_cast<QWidget *>(child); part && !part->isWindow())
                m_designGeometry.emplace_back(part, part->geometry());
        }
    }
    m_displayScale = scale;
    m_panelOrigin = origin;
    for (const auto &[part, design] : m_designGeometry) {
        const QRect place = scaledRect(design, scale).translated(origin);
        if (auto *digit = qobject_cast<M_Degit *>(part)) {
            // A digit window sizes itself by its cells; only its place is ours.
            digit->setDisplayScale(scale);
            digit->move(place.topLeft());
        } else if (auto *strip = qobject_cast<ChimeiCtlBase *>(part)) {
            strip->setDisplayScale(scale);
            strip->move(place.topLeft());
        } else {
            if (auto *label = qobject_cast<PanelLabel *>(part))
                label->setDisplayScale(scale);
            part->setGeometry(place);
        }
    }
    setFixedSize(windowSize);
    applyRoundRegion();
}

void Form1::paintPanel(QPainter &painter)
{
    if (m_displayScale == 1.0 && m_panelOrigin.isNull() && size() == panelRect().size()) {
        painter.fillRect(rect(), WindowGrey);
        painter.drawImage(0, 0, m_picture);
        return;
    }
    const QRect face = panelRect();
    if (face != rect()) {
        painter.fillRect(rect(), ScreenBlack);
        painter.setClipRegion(panelShape());
    }
    painter.fillRect(face, WindowGrey);
    // The picture keeps its natural size times the scale, cut off where the face ends; it is
    // enlarged smoothly once per picture and scale, and only copied on every repaint.
    if (m_picture.isNull())
        return;
    if (m_scaledPictureKey != m_picture.cacheKey() || m_scaledPictureScale != m_displayScale) {
        m_scaledPicture = m_picture.scaled(scaledSize(m_picture.size(), m_displayScale),
                                           Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        m_scaledPictureKey = m_picture.cacheKey();
        m_scaledPictureScale = m_displayScale;
    }
    painter.setClipRect(face, Qt::IntersectClip);
    painter.drawImage(face.topLeft(), m_scaledPicture);
}

QImage Form1::panelImage()
{
    const QRect face = panelRect();
    QImage image(face.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    render(&painter, QPoint(), panelShape(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    painter.end();
    return image;
}

} // namespace faruna
