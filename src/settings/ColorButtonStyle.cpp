#include "ColorButtonStyle.h"

#include "settings/frmOption.h"

#include <QApplication>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace faruna {

namespace {

constexpr int EdgeWidth = 2; // pixels
const QColor EdgeGrey(0xC0, 0xC0, 0xC0);

QColor faceColor(const QWidget *widget)
{
    return toQColor(frmOption::buttonColor(static_cast<const QPushButton *>(widget)));
}

// The edge as four trapezoids meeting at the corners on the diagonal, smoothed, the upper and
// left ones painted last: light above and left when raised, the other way round when held.
void drawEdge(QPainter *painter, const QRectF &rect, bool sunken)
{
    const QColor light = EdgeGrey.lighter();
    const QColor lowerRight = sunken ? light : EdgeGrey;
    const QColor upperLeft = sunken ? EdgeGrey : light;
    const qreal w = EdgeWidth;
    const qreal left = rect.left();
    const qreal top = rect.top();
    const qreal right = rect.left() + rect.width();
    const qreal bottom = rect.top() + rect.height();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const auto side = [painter](const QColor &color, std::initializer_list<QPointF> corners) {
        painter->setBrush(color);
        painter->drawConvexPolygon(QPolygonF(corners));
    };
    side(lowerRight,
         {{left + w, bottom - w}, {left, bottom}, {right, bottom}, {right - w, bottom - w}});
    side(lowerRight,
         {{right - w, top + w}, {right - w, bottom - w}, {right, bottom}, {right, top}});
    side(upperLeft, {{left, top}, {left, bottom}, {left + w, bottom - w}, {left + w, top + w}});
    side(upperLeft, {{left, top}, {left + w, top + w}, {right - w, top + w}, {right, top}});
    painter->restore();
}

} // namespace

ColorButtonStyle::ColorButtonStyle(QStyle *base) : QProxyStyle(base) {}

ColorButtonStyle *ColorButtonStyle::instance()
{
    // Over Fusion, the application's own style (which draws with Fusion under a name of its
    // own), made once; never freed, as buttons using it may outlive any owner.
    static ColorButtonStyle *const style =
        new ColorButtonStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    return style;
}

bool ColorButtonStyle::hasColor(const QWidget *widget)
{
    return qobject_cast<const QPushButton *>(widget) &&
           frmOption::hasButtonColor(static_cast<const QPushButton *>(widget));
}

void ColorButtonStyle::drawControl(ControlElement element, const QStyleOption *option,
                                   QPainter *painter, const QWidget *widget) const
{
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!button || !hasColor(widget)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    switch (element) {
    case CE_PushButton: {
        drawControl(CE_PushButtonBevel, button, painter, widget);
        QStyleOptionButton label = *button;
        label.rect = subElementRect(SE_PushButtonContents, button, widget);
        drawControl(CE_PushButtonLabel, &label, painter, widget);
        if (button->state & State_HasFocus) {
            // A dotted frame inside the edge, dark on a light face and light on a dark one:
            // the style's own focus frame is lost on a coloured face.
            const QRect focus =
                subElementRect(SE_PushButtonFocusRect, button, widget).adjusted(1, 1, -2, -2);
            const QColor face = faceColor(widget);
            painter->save();
            QPen pen(face.lightness() > 128 ? Qt::black : Qt::white, 1, Qt::DotLine);
            painter->setPen(pen);
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(focus);
            painter->restore();
        }
        return;
    }
    case CE_PushButtonBevel:
        painter->fillRect(button->rect, faceColor(widget));
        drawEdge(painter, QRectF(button->rect), button->state & State_Sunken);
        return;
    case CE_PushButtonLabel: {
        // The caption in the button's text colour; a greyed one is etched in a light shade of
        // the face.
        QStyleOptionButton label = *button;
        const QColor face = faceColor(widget);
        label.palette.setBrush(QPalette::Button, face);
        label.palette.setBrush(QPalette::Window, face);
        label.palette.setBrush(QPalette::Light, face.lighter(115));
        label.palette.setBrush(QPalette::Midlight, face.lighter(107));
        label.palette.setBrush(QPalette::Dark, face.darker(150));
        label.palette.setBrush(QPalette::Shadow, face.darker(300));
        QCommonStyle::drawControl(element, &label, painter, widget);
        return;
    }
    default:
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
}

QRect ColorButtonStyle::subElementRect(SubElement element, const QStyleOption *option,
                                       const QWidget *widget) const
{
    // Caption and focus frame take the face inside the edge.
    if ((element == SE_PushButtonContents || element == SE_PushButtonFocusRect) && hasColor(widget))
        return option->rect.adjusted(EdgeWidth, EdgeWidth, -EdgeWidth, -EdgeWidth);
    return QProxyStyle::subElementRect(element, option, widget);
}

} // namespace faruna
