// ファルナ: one program file is one display model, named by the file's name.

#include "app/App.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    // The name the program was started under names the model, so a link named bus is the model
    // bus even though it leads to the same file (applicationFilePath would follow the link).
    const QString startedAs = argc > 0 ? QString::fromLocal8Bit(argv[0]) : QString();
    const QFileInfo program = startedAs.contains(u'/')
                                  ? QFileInfo(startedAs)
                                  : QFileInfo(QCoreApplication::applicationFilePath());
    const QString model =
        startedAs.isEmpty() ? program.completeBaseName() : QFileInfo(startedAs).completeBaseName();
    faruna::App app(model, program.absolutePath());
    app.start();
    return QApplication::exec();
}
