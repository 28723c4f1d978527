#pragma once
// What the harnesses that measure the CPU share on the machine's clock share besides their
// clocks: the application they run in and a count of a window's repaints.

#include "common/Fonts.h"

#include <QApplication>
#include <QPaintEvent>

namespace faruna::bench {

// Offscreen unless a platform is named (QT_QPA_PLATFORM=xcb to measure on a real or Xvfb
// screen), with the program's faces.
class HarnessApplication : public QApplication
{
public:
    HarnessApplication(int &argc, char **argv) : QApplication(offscreenUnlessNamed(argc), argv)
    {
        installFontSubstitutes();
    }

private:
    // Before the application is made, which reads the platform.
    static int &offscreenUnlessNamed(int &argc)
    {
        if (qgetenv("QT_QPA_PLATFORM").isEmpty())
            qputenv("QT_QPA_PLATFORM", "offscreen");
        return argc;
    }
};

// Counts the repaints of the windows it is installed on and the area they cover.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    qint64 pixels = 0; // device-independent pixels

    void reset()
    {
        paints = 0;
        pixels = 0;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(r.width()) * r.height();
        }
        return false;
    }
};

} // namespace faruna::bench
