// The yardstick: a bare Qt program with one frameless 502 x 292 window.

#include "FirstPaintProbe.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    faruna::bench::chooseDefaultPlatform();
    QApplication application(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(502, 292);
    new faruna::bench::FirstPaintProbe(window);
    window.show();
    return QApplication::exec();
}
