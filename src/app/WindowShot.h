#pragma once
// A window as it shows on screen, for pictures of the system: shaped windows keep their cut-away
// parts transparent (QWidget::grab ignores the mask).

#include <QImage>

class QWidget;

namespace faruna {

QImage windowShot(QWidget &window);

} // namespace faruna
