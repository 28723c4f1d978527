// The simulator brought up as its program does, until the panel window first paints. Started with
// "--write-settings" it only starts up and saves its settings file beside itself, so that the
// measured starts read one as every start after the first does.

#include "FirstPaintProbe.h"
#include "app/App.h"
#include "app/Form1.h"
#include "settings/mdlIniIoEx.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    faruna::bench::chooseDefaultPlatform();
    QApplication application(argc, argv);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    faruna::App app(QStringLiteral("faruna"), program.absolutePath());
    if (argc > 1 && qstrcmp(argv[1], "--write-settings") == 0) {
        app.start();
        faruna::mdlIniIoEx::SaveSettings(app.panel(), app.options(), app.controlPanel());
        return QFileInfo::exists(app.settingsFile()) ? 0 : 1;
    }
    new faruna::bench::FirstPaintProbe(app.panel());
    app.start();
    return QApplication::exec();
}
