#pragma once
// Keeps a window in the bottom-right corner of its screen until its frame is known.
// A window manager adds the title bar and borders only after the window is first shown, so a
// window placed by its bare size would stick out of the screen by its frame.

#include <QObject>
#include <QPoint>
#include <QRect>

class QWidget;

namespace faruna {

class CornerPlacement : public QObject
{
public:
    // Moves window so that its frame's right and bottom edges meet those of its screen, and
    // moves it again whenever its frame changes, as long as nobody else has moved it.
    static void placeBottomRight(QWidget &window);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit CornerPlacement(QWidget &window);
    QRect screenArea() const;
    void place();

    QWidget &m_window;
    QPoint m_placedAt;
};

} // namespace faruna
