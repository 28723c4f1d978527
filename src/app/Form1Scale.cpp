// Form1 shown larger than its design size: placing the parts, drawing the face and taking its
// picture. The parts keep their design data; only where and how large they are drawn changes.

#include "app/Form1.h"
#include "app/PanelLabel.h"
#include "common/DisplayScale.h"
#include "common/WindowShape.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"

#include <QPainter>
#include <algorithm>

namespace faruna {

namespace {

const QColor WindowGrey(0x80, 0x80, 0x80); // shows where the picture is smaller than the panel

} // namespace

QRect Form1::panelRect() const
{
    return {m_panelOrigin, scaledSize(QSize(PanelWidth, PanelHeight), m_displayScale)};
}

QRegion Form1::panelShape() const
{
    return faceShape(panelRect(), scaledEdge(CornerEllipse, m_displayScale));
}

void Form1::setDisplayGeometry(double scale, const QPoint &origin, const QSize &windowSize)
{
    if (!(scale >= MinDisplayScale && scale <= MaxDisplayScale) || windowSize.isEmpty())
        return;
    const bool rescaled = scale != m_displayScale;
    m_displayScale = scale;
    m_panelOrigin = origin;
    // Parts that have gone since are forgotten.
    std::erase_if(m_designGeometry, [](const auto &entry) { return entry.first.isNull(); });
    for (const auto &[part, design] : m_designGeometry)
        placePart(part, design);
    setFixedSize(windowSize);
    applyRoundRegion();
    if (rescaled)
        emit scaleChanged(scale);
}

void Form1::addPart(QWidget *part, const QRect &design)
{
    if (!part || part == this)
        return;
    const bool hidden = part->testAttribute(Qt::WA_WState_ExplicitShowHide) && part->isHidden();
    if (part->parentWidget() != this)
        part->setParent(this);
    const auto known = std::find_if(m_designGeometry.begin(), m_designGeometry.end(),
                                    [part](const auto &entry) { return entry.first == part; });
    if (known != m_designGeometry.end())
        known->second = design;
    else
        m_designGeometry.emplace_back(part, design);
    placePart(part, design);
    // Added to a panel on the screen, a child stays hidden until shown; one hidden on purpose
    // stays so.
    if (!hidden)
        part->show();
}

QRect Form1::designRect(const QWidget *part) const
{
    for (const auto &[known, design] : m_designGeometry) {
        if (known == part)
            return design;
    }
    return {};
}

void Form1::placePart(QWidget *part, const QRect &design)
{
    const QRect place = scaledRect(design, m_displayScale).translated(m_panelOrigin);
    if (auto *digit = qobject_cast<M_Degit *>(part)) {
        // A digit window sizes itself by its cells; only its place is ours.
        digit->setDisplayScale(m_displayScale);
        digit->move(place.topLeft());
    } else if (auto *strip = qobject_cast<ChimeiCtlBase *>(part)) {
        strip->setDisplayScale(m_displayScale);
        strip->move(place.topLeft());
    } else {
        if (auto *label = qobject_cast<PanelLabel *>(part))
            label->setDisplayScale(m_displayScale);
        part->setGeometry(place);
    }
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
        const QRegion shape = panelShape();
        fillAroundFace(painter, rect(), shape);
        painter.setClipRegion(shape);
    }
    paintFace(painter, face, m_scaledPicture.of(m_picture, m_displayScale));
}

void Form1::paintFace(QPainter &painter, const QRect &face, const QImage &picture)
{
    painter.fillRect(face, WindowGrey);
    // The picture keeps its natural size times the scale, cut off where the face ends.
    if (picture.isNull())
        return;
    painter.save();
    painter.setClipRect(face, Qt::IntersectClip);
    painter.drawImage(face.topLeft(), picture);
    painter.restore();
}

const QImage &Form1::ScaledPicture::of(const QImage &picture, double scale)
{
    // Enlarged smoothly once per picture and scale, and only copied on every repaint.
    if (picture.isNull()) {
        image = QImage();
        key = 0;
    } else if (key != picture.cacheKey() || this->scale != scale) {
        image = picture.scaled(scaledSize(picture.size(), scale), Qt::IgnoreAspectRatio,
                               Qt::SmoothTransformation);
        key = picture.cacheKey();
        this->scale = scale;
    }
    return image;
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
