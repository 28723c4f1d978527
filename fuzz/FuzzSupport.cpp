#include "FuzzSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace faruna::fuzz {

namespace {

// Warnings about bad input are expected by the million; only a fatal message matters.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "Qt fatal: %s\n", message.toLocal8Bit().constData());
        std::abort();
    }
}

} // namespace

void initialize(int *argc, char ***argv, Application kind)
{
    static QCoreApplication *application = nullptr;
    if (application)
        return;
    qInstallMessageHandler(quietMessages);
    // The readers play nothing, but a wave or MIDI reader may open SDL.
    qputenv("SDL_AUDIODRIVER", "dummy");
    // Qt keeps the references to argc and argv for the application's life.
    if (kind != Application::Core)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (kind == Application::Widgets) {
        application = new QApplication(*argc, *argv);
    } else if (kind == Application::Gui) {
        application = new QGuiApplication(*argc, *argv);
    } else {
        application = new QCoreApplication(*argc, *argv);
    }
}

void fail(const char *what, const QString &detail)
{
    std::fprintf(stderr, "\n=== property broken: %s\n", what);
    if (!detail.isEmpty())
        std::fprintf(stderr, "%s\n", detail.toUtf8().constData());
    std::fflush(stderr);
    std::abort();
}

QString hex(const QByteArray &bytes, int limit)
{
    QString text = QString::fromLatin1(bytes.left(limit).toHex(' '));
    if (bytes.size() > limit)
        text += QStringLiteral(" … (%1 bytes)").arg(bytes.size());
    return text;
}

} // namespace faruna::fuzz
