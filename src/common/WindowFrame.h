#pragma once
// Placing a top-level window by its outer frame, which is what a stored window position means. A
// window manager frames a window only after it is first shown; until then Qt knows no frame, and a
// plain move would put the inner window where the frame belongs, one title bar too low.

class QPoint;
class QWidget;

namespace faruna {

// Moves window so that the top-left corner of its outer frame is at topLeft, also while the
// window is shown but not yet framed: then the place is asked for at once and made sure of once
// the window manager has mapped the window.
void moveFrameTo(QWidget &window, const QPoint &topLeft);

} // namespace faruna
