// bench_control [rate-seconds] [panel-seconds]
// Runs the program (App, offscreen) with the demo route 12 and its control interface on, and
// prints:
//   latency   p50 / p99 / max of 2000 step commands over one loopback connection, from the
//             request's first byte to the answer's last (no sounds are set: the step's own
//             sound wait is not in it)
//   rate      1000 commands a second for rate-seconds (60 unless told): commands answered,
//             the most that waited at once, and resident memory at the start, the end, and
//             its range after the first 10 seconds
//   idle      the process's CPU share over 5 s with the server off, then on with no client
//   panel     CPU share and bytes per second sent while a long name scrolls at 100 %, without
//             and with a headless Chromium following /panel (panel-seconds each, 10 unless told),
//             and the bytes a new name sends the page

#include "../support/ProcessClock.h"
#include "app/App.h"
#include "app/Form1.h"
#include "control/ControlModule.h"
#include "control/ControlServer.h"
#include "control/ControlService.h"
#include "controls/ChimeiCtl_DX.h"
#include "display/DisplayController.h"
#include "settings/frmOption.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace faruna;
using faruna::bench::processCpuSeconds;
using faruna::bench::wallSeconds;

namespace {

// The server the program made (linked in here, so it is the server class itself).
ControlServer &server(App &app)
{
    return dynamic_cast<ControlServer &>(app.control().server());
}

double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

void runFor(double seconds)
{
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
}

// A plain blocking HTTP client on its own thread, so the program's event loop serves it.
class Client
{
public:
    explicit Client(quint16 port) : m_port(port)
    {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_ok = ::connect(m_fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    }
    ~Client() { ::close(m_fd); }

    // One command; true on a 200 answer.
    bool post(const QByteArray &command, const QByteArray &body, const QByteArray &token)
    {
        const QByteArray request = "POST /api/v1/" + command +
                                   " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(m_port) +
                                   "\r\nAuthorization: Bearer " + token +
                                   "\r\nContent-Length: " + QByteArray::number(body.size()) +
                                   "\r\n\r\n" + body;
        if (::send(m_fd, request.constData(), size_t(request.size()), 0) != request.size())
            return false;
        QByteArray data;
        qsizetype end = -1;
        qsizetype length = -1;
        char buffer[65536];
        while (true) {
            const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            data.append(buffer, n);
            if (end < 0 && (end = data.indexOf("\r\n\r\n")) >= 0) {
                const qsizetype at = data.toLower().indexOf("content-length:");
                length = data.mid(at + 15, data.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            }
            if (end >= 0 && data.size() - end - 4 >= length)
                return data.startsWith("HTTP/1.1 200");
        }
    }
    bool ok() const { return m_ok; }

private:
    quint16 m_port;
    int m_fd = -1;
    bool m_ok = false;
};

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double cpuShare(double seconds)
{
    const double cpu = processCpuSeconds();
    const double wall = wallSeconds();
    runFor(seconds);
    return 100.0 * (processCpuSeconds() - cpu) / (wallSeconds() - wall);
}

} // namespace

int main(int argc, char **argv)
{
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SDL_AUDIODRIVER", "dummy");
    QApplication application(argc, argv);
    ControlModule::useLinked(&makeControlServer);
    const double rateSeconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    const double panelSeconds = argc > 2 ? std::atof(argv[2]) : 10.0;

    QTemporaryDir folder;
    for (const char *name : {"12.hy3", "12tp.csv"})
        QFile::copy(QStringLiteral(FARUNA_DEMO_DIR "/") + QLatin1String(name),
                    folder.filePath(QLatin1String(name)));
    QFile::setPermissions(folder.filePath(QStringLiteral("12.hy3")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile(folder.filePath(QStringLiteral("bench.conf"))).open(QIODevice::WriteOnly);
    App app(QStringLiteral("bench"), folder.path());
    app.start();
    // The fare data and broadcast data folders, as the options dialog's first page sets them.
    app.options().Text2[0]->setText(folder.path());
    app.options().Text2[1]->setText(folder.path());
    runFor(1.0);
    std::printf("idle: %.2f %% of one core (the program, server off)\n", cpuShare(5.0));
    QString error;
    // A port free now (others' programs run on a shared machine too).
    quint16 freePort = 0;
    {
        QTcpServer probe;
        if (probe.listen(QHostAddress::LocalHost))
            freePort = probe.serverPort();
    }
    if (!app.control().setPort(freePort, &error) || !app.control().setEnabled(true, &error)) {
        std::fprintf(stderr, "bench_control: %s\n", error.toUtf8().constData());
        return 1;
    }
    const quint16 port = server(app).port();
    const QByteArray token = app.control().token();
    bool routed = false;
    QString reason;
    app.displayController().setRoute(QStringLiteral("12"), QStringLiteral("1"),
                                     [&](const CommandResult &r) {
                                         routed = r.ok();
                                         reason = r.reason;
                                     });
    runFor(4.0); // the lamp test's three seconds
    if (!routed) {
        std::fprintf(stderr, "bench_control: route 12 was not set: %s\n",
                     reason.toUtf8().constData());
        return 1;
    }

    // Latency.
    {
        std::vector<double> ms;
        std::atomic<bool> done = false;
        std::thread client([&] {
            Client c(port);
            for (int i = 0; i < 2000 && c.ok(); ++i) {
                const auto start = std::chrono::steady_clock::now();
                c.post("step", i % 2 ? R"({"direction":"back"})" : R"({"direction":"forward"})",
                       token);
                ms.push_back(std::chrono::duration<double, std::milli>(
                                 std::chrono::steady_clock::now() - start)
                                 .count());
            }
            done = true;
        });
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        client.join();
        std::printf("latency: %zu steps, p50 %.3f ms, p99 %.3f ms, max %.3f ms\n", ms.size(),
                    percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0));
    }

    // A sustained rate.
    {
        std::atomic<bool> done = false;
        std::atomic<int> answered = 0;
        std::thread client([&] {
            Client c(port);
            const auto start = std::chrono::steady_clock::now();
            for (int i = 0; c.ok(); ++i) {
                const auto due = start + std::chrono::microseconds(i * 1000);
                if (due > start + std::chrono::duration<double>(rateSeconds))
                    break;
                std::this_thread::sleep_until(due);
                if (c.post("step", i % 2 ? R"({"direction":"back"})" : R"({"direction":"forward"})",
                           token))
                    ++answered;
            }
            done = true;
        });
        const double startMb = residentMb();
        const double started = wallSeconds();
        int mostWaiting = 0;
        double low = 1e9;
        double high = 0;
        QTimer sample;
        QObject::connect(&sample, &QTimer::timeout, [&] {
            mostWaiting = std::max(
                {mostWaiting, app.displayController().pending(), server(app).commandsWaiting()});
            if (wallSeconds() - started >= 10.0) {
                low = std::min(low, residentMb());
                high = std::max(high, residentMb());
            }
        });
        sample.start(100);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        client.join();
        std::printf("rate: %d commands answered in %.1f s (%.0f/s), at most %d waiting; resident "
                    "%.1f MB at start, %.1f MB at end, %.1f..%.1f MB after 10 s\n",
                    answered.load(), wallSeconds() - started, answered / (wallSeconds() - started),
                    mostWaiting, startMb, residentMb(), low, high);
    }

    std::printf("idle: %.2f %% of one core (server on, no client)\n", cpuShare(5.0));

    // The panel page.
    app.displayController().setScroll(30, 1000);
    app.panel().ChimeiCtl->SetChimei(QStringLiteral("市立総合医療センター前経由北山団地ゆき"));
    runFor(0.5);
    std::printf("panel: %.2f %% of one core while the name scrolls, no page open\n",
                cpuShare(panelSeconds));
    QTemporaryDir profile;
    QProcess chromium;
    QStringList flags{QStringLiteral("--headless"),
                      QStringLiteral("--disable-gpu"),
                      QStringLiteral("--no-first-run"),
                      QStringLiteral("--disable-background-networking"),
                      QStringLiteral("--disable-component-update"),
                      QStringLiteral("--disable-sync"),
                      QStringLiteral("--remote-debugging-port=0"),
                      QStringLiteral("--user-data-dir=") + profile.path(),
                      QStringLiteral("http://127.0.0.1:%1/panel").arg(port)};
    if (geteuid() == 0)
        flags.prepend(QStringLiteral("--no-sandbox"));
    chromium.start(QStringLiteral("/usr/bin/chromium"), flags);
    runFor(3.0);
    if (server(app).panelClients() == 0) {
        std::printf("panel: no browser came (is chromium installed?)\n");
    } else {
        const quint64 bytes = server(app).panelBytesSent();
        const double wall = wallSeconds();
        const double share = cpuShare(panelSeconds);
        std::printf("panel: %.2f %% of one core with a headless Chromium following /panel, %.0f "
                    "bytes/s sent\n",
                    share, double(server(app).panelBytesSent() - bytes) / (wallSeconds() - wall));
        // What a change costs: the new strip picture, the rows around it and the new motion.
        const quint64 beforeName = server(app).panelBytesSent();
        app.panel().ChimeiCtl->SetChimei(QStringLiteral("県立中央病院前東口南経由北山団地ゆき"));
        runFor(1.5);
        std::printf("panel: a new long name sent %llu bytes\n",
                    static_cast<unsigned long long>(server(app).panelBytesSent() - beforeName));
    }
    chromium.terminate();
    chromium.waitForFinished(5000);
    std::fflush(stdout);
    // The panel refuses to close: leave without asking the windows.
    std::_Exit(0);
}
