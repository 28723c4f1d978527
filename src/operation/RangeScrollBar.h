#pragma once
// A horizontal scroll bar of the console whose ends are two values in either order: the
// scroll-speed bar runs from 2000 at its left end down to 1 at its right end. The arrows, the
// track and the thumb move the thumb the way they point; Value() reads the end values' scale.

#include <QScrollBar>

namespace faruna {

class RangeScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    RangeScrollBar(int leftEnd, int rightEnd, QWidget *parent = nullptr);

    int leftEnd() const { return m_leftEnd; }
    int rightEnd() const { return m_rightEnd; }
    // True when v lies between the two ends (inclusive).
    bool holds(int v) const;

    // The value on the ends' scale. These hide QSlider's own value(), which counts pixels of
    // travel from the left end: use these.
    int Value() const;
    void setValue(int v); // clamped to the ends

signals:
    // The value really changed (by the user or by setValue).
    void Change();

private:
    int m_leftEnd;
    int m_rightEnd;
};

} // namespace faruna
