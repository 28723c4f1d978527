#include "AppStyle.h"

#include "app/BuiltinArt.h"

#include <QGroupBox>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <algorithm>
#include <qdrawutil.h>

namespace faruna {

namespace {

// Fusion's room above a group box's frame, beside the height of its title.
constexpr int GroupBoxTopMargin = 3;

} // namespace

AppStyle::AppStyle() : QProxyStyle(createFusion()), m_groupBoxFrame(groupBoxFramePicture()) {}

QStyle *AppStyle::createFusion()
{
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

void AppStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                             QPainter *painter, const QWidget *widget) const
{
    if (element != PE_FrameGroupBox || m_groupBoxFrame.isNull() || !option || !painter) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Where Fusion lays its picture: below the title, or close to the top without one.
    int topMargin = GroupBoxTopMargin;
    const auto *box = qobject_cast<const QGroupBox *>(widget);
    if (!box || box->isCheckable() || !box->title().isEmpty())
        topMargin += std::max(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget),
                              option->fontMetrics.height());
    const QRect frame = option->rect.adjusted(0, topMargin, 0, 0);
    qDrawBorderPixmap(painter, frame, QMargins(6, 6, 6, 6), m_groupBoxFrame);
}

} // namespace faruna
