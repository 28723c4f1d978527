#pragma once
// A ticket-number label of the panel. It keeps the face its callers give it at the design size
// and, when the panel is shown larger, prints its text at the scaled point size.

#include <QLabel>

namespace faruna {

class PanelLabel : public QLabel
{
    Q_OBJECT

public:
    explicit PanelLabel(QWidget *parent = nullptr);

    // font() stays the design face whatever the scale; only the drawing is enlarged.
    void setDisplayScale(double scale);
    double displayScale() const { return m_scale; }
    // The face the label prints with now, and at another scale.
    QFont displayFont() const { return fontAt(m_scale); }
    QFont fontAt(double scale) const;
    // Prints the text into box as the label shows it when drawn larger at scale; the label
    // itself is not touched.
    void paintAt(QPainter &painter, const QRect &box, double scale) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale = 1.0;
};

} // namespace faruna
