/*
 * Maps a scale that may run downwards onto a bar that counts up from 0, converting on each read
 * and write. With ends 2000 and 1 the bar covers 0 to 1999: setValue(1500) stores step 500, and
 * Value() gives 2000 - 500 = 1500.
 */
#include "RangeScrollBar.h"

#include <algorithm>
#include <cstdlib>

namespace faruna {

RangeScrollBar::RangeScrollBar(int leftEnd, int rightEnd, QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent), m_leftEnd(leftEnd), m_rightEnd(rightEnd)
{
    // Underneath, an ordinary bar counts steps from its left end.
    setRange(0, std::abs(rightEnd - leftEnd));
    QScrollBar::setValue(0);
    connect(this, &QAbstractSlider::valueChanged, this, &RangeScrollBar::Change);
}

bool RangeScrollBar::holds(int v) const
{
    return v >= std::min(m_leftEnd, m_rightEnd) && v <= std::max(m_leftEnd, m_rightEnd);
}

int RangeScrollBar::Value() const
{
    const int step = QScrollBar::value();
    return m_rightEnd >= m_leftEnd ? m_leftEnd + step : m_leftEnd - step;
}

void RangeScrollBar::setValue(int v)
{
    // Clamping comes first because the distance from m_leftEnd loses its sign: with ends 2000 and
    // 1, 2100 would otherwise land on step 100, which reads as 1900.
    const int clamped =
        std::clamp(v, std::min(m_leftEnd, m_rightEnd), std::max(m_leftEnd, m_rightEnd));
    QScrollBar::setValue(std::abs(clamped - m_leftEnd));
}

} // namespace faruna
