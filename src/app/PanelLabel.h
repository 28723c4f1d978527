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
    // The box the text is printed in, aligned as the label is. The glyphs of the IPA face stand
    // lower in their line than those of the face the panel was drawn for: text aligned to the
    // top is moved up as far as its glyphs would pass the bottom edge (a ticket number would lose
    // its bottom row), never so far that they pass the top one.
    QRect textBox() const;

private:
    QRect textBoxIn(const QRect &box, const QFont &face) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double m_scale = 1.0;
};

} // namespace faruna
