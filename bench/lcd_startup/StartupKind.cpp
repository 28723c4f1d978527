// startup_kind FOLDER led|lcd: the simulator as its program starts, a model in FOLDER whose
// settings choose the display kind, until the display window (the panel or the LCD) first
// paints; the probe prints the moment and ends the program.

#include "FirstPaintProbe.h"
#include "app/App.h"
#include "app/DisplayKind.h"
#include "app/Form1.h"
#include "lcd/LcdWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <cstring>

int main(int argc, char **argv)
{
    faruna::bench::chooseDefaultPlatform();
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool lcd = std::strcmp(argv[2], "lcd") == 0;
    QFile conf(QDir(folder).filePath(QStringLiteral("faruna.conf")));
    if (!conf.open(QIODevice::WriteOnly))
        return 1;
    conf.write(lcd ? "[display]\nkind=lcd\n" : "[display]\nkind=led\n");
    conf.close();
    faruna::App app(QStringLiteral("faruna"), folder);
    // The window that will be shown first: the LCD is made here, as start() would make it.
    QWidget &shown =
        lcd ? static_cast<QWidget &>(app.displayKind().lcd()) : static_cast<QWidget &>(app.panel());
    new faruna::bench::FirstPaintProbe(shown);
    app.start();
    return QApplication::exec();
}
