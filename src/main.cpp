// ファルナ: one program file is one display model, named by the file's name.

#include "app/App.h"

#include <QApplication>
#include <QFileInfo>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QFileInfo program(QCoreApplication::applicationFilePath());
    faruna::App app(program.completeBaseName(), program.absolutePath());
    app.start();
    return QApplication::exec();
}
