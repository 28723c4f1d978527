// The simulator brought up as its program does, until the panel window first paints. The
// benchmark puts the demo's settings file beside it first, so it starts as the demo does.

#include "FirstPaintProbe.h"
#include "app/App.h"
#include "app/Form1.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    faruna::bench::chooseDefaultPlatform();
    QApplication application(argc, argv);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    faruna::App app(QStringLiteral("faruna"), program.absolutePath());
    new faruna::bench::FirstPaintProbe(app.panel());
    app.start();
    return QApplication::exec();
}
