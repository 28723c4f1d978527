#pragma once
// The lamp 「とまります」 on the fare display's face, between the stop-name strip and the fare
// table: red with white letters while a passenger's stop request stands, a dark red plate when
// not. It shows what the display's model holds and draws itself sharp at any scale.

#include "app/PanelPart.h"
#include "display/DisplayModel.h"

#include <QColor>
#include <QPointer>
#include <QRect>
#include <QWidget>

namespace faruna {

class StopLamp : public QWidget, public PanelPart
{
    Q_OBJECT

public:
    // Pixels of the 502 x 292 panel: in the black band under the strip's grey window (which
    // ends at y 79) and above the table's top line (y 106), centred on the panel.
    static constexpr QRect DesignRect{191, 83, 120, 20};
    static constexpr int DesignTextPixels = 14;
    static inline const QColor LitPlate{0xE8, 0x1C, 0x24};
    static inline const QColor LitText{0xFF, 0xFF, 0xFF};
    static inline const QColor DarkPlate{0x3A, 0x0C, 0x0E};
    static inline const QColor DarkText{0x6A, 0x2A, 0x2E};
    static inline const QColor Rim{0x1A, 0x04, 0x05};

    static QString caption() { return QStringLiteral("とまります"); }

    // Follows model (may be null: the lamp stays dark).
    explicit StopLamp(DisplayModel *model, QWidget *parent = nullptr);

    bool isLit() const { return m_lit; }
    void paintPart(QPainter &painter, const QRect &box, double scale) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QPointer<DisplayModel> m_model;
    bool m_lit = false;
};

} // namespace faruna
