#pragma once
// Reports, on stdout, the moment a window has painted for the first time, with the resident
// memory of the process then; the start-up benchmark reads the line and ends the program.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <cstdlib>

namespace faruna::bench {

// Resident set size in KiB, from the kernel's account of this process.
inline long residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

class FirstPaintProbe : public QObject
{
public:
    // Watches from the application, whose filters see an event before the window's own: work
    // the program queues on the window's first paint is then not counted as part of it.
    explicit FirstPaintProbe(QWidget &window) : QObject(&window), m_window(&window)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Report once the paint has gone through, from the event loop.
            QTimer::singleShot(0, [] {
                // Where the memory lies, for a look by hand: the kernel's map of it on stderr.
                if (qEnvironmentVariableIsSet("FARUNA_BENCH_SMAPS")) {
                    QFile smaps(QStringLiteral("/proc/self/smaps"));
                    if (smaps.open(QIODevice::ReadOnly))
                        std::fputs(smaps.readAll().constData(), stderr);
                }
                std::printf("painted %ld\n", residentKiB());
                std::fflush(stdout);
                std::_Exit(0);
            });
        }
        return false;
    }

private:
    QObject *m_window;
    bool m_seen = false;
};

// Offscreen unless a display is there, so the benchmark also runs on a headless machine.
inline void chooseDefaultPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

} // namespace faruna::bench
