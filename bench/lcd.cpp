// The LCD display repainted at 1920 x 1080 full screen: steps (a new stop with 120 tickets in
// two pages, IC fares and four languages; drawn ahead or not), a route's first stop after its
// lamp test and one page change, each from the model's commit or the clock to the finished
// picture of the whole screen.

#include "display/DisplayModel.h"
#include "lcd/LcdWindow.h"
#include "operation/RouteExtras.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace faruna;

namespace {

constexpr int Tickets = 120;
constexpr int Stops = 121;

struct Rig
{
    Rig()
    {
        RouteExtras extras;
        extras.noTicket = 1;
        extras.stops.resize(Stops);
        for (int r = 1; r <= Stops; ++r) {
            StopExtras &stop = extras.stops[size_t(r) - 1];
            stop.reading = QStringLiteral("しりつそうごういりょうせんたーまえ");
            stop.english = QStringLiteral("City General Hospital %1").arg(r);
            stop.chinese = QStringLiteral("市立综合医疗中心前");
            stop.korean = QStringLiteral("시립종합의료센터 앞");
            for (int k = 1; k <= Tickets; ++k)
                stop.icFares.push_back(std::int16_t(180 + 10 * k));
        }
        const QString hy3 = dir.filePath(QStringLiteral("12.hy3"));
        QFile(hy3).open(QIODevice::WriteOnly);
        saveRouteExtras(dir.filePath(QStringLiteral("12.extras.json")), extras);
        {
            DisplayModel::Transaction update = model.begin();
            update->route = QStringLiteral("12");
            update->section = 1;
            update->recordCount = Stops;
            update->ticketCount = Tickets;
            update->routeDataFile = hy3;
            update->backlight = 2;
            update->tsugiwa = true;
            for (int r = 1; r <= Stops; ++r)
                update->routeStops << QStringLiteral("市立総合医療センター前%1").arg(r);
        }
        window.setClock(&clock);
        window.setDisplayGeometry(1.5, QPoint(0, 258), QSize(1920, 1080));
        screen.fill(Qt::black);
    }

    // The route setting's lamp test.
    void lampTest()
    {
        DisplayModel::Transaction update = model.begin();
        update->lampTest = true;
        update->stopName = QStringLiteral("系統選別中");
    }

    void step(int record)
    {
        DisplayModel::Transaction update = model.begin();
        update->lampTest = false;
        update->record = std::int16_t(record);
        update->stopName = model.state().routeStops[record - 1];
        // As the console: never 次は before the first stop.
        update->tsugiwa = record >= 2;
        update->ticketFares.resize(Tickets);
        for (int k = 1; k <= Tickets; ++k)
            update->ticketFares[size_t(k) - 1] = k < record ? 180 + 10 * (record - k) : 0;
    }

    // What the window's paint puts on the screen.
    void paint() { window.render(&screen); }

    QTemporaryDir dir;
    DisplayModel model;
    ManualScrollClock clock;
    LcdWindow window{model};
    QImage screen{1920, 1080, QImage::Format_ARGB32_Premultiplied};
};

void LcdStep(benchmark::State &state)
{
    Rig rig;
    int record = 60;
    for (auto _ : state) {
        record = record == 60 ? 61 : 60;
        rig.step(record);
        rig.paint();
        benchmark::DoNotOptimize(rig.screen.constBits());
    }
}
BENCHMARK(LcdStep)->Unit(benchmark::kMillisecond);

// Steps to stops not shown before, as on a trip: a new name in four languages and new fares.
// DrawnAhead: one stop at a time, and between two steps the window draws the next stop ahead.
// Jumps: three stops at a time straight after each other, as when the data is stepped on
// several times at once; the name and the coming stops are new, nothing was drawn while idle.
void LcdTrip(benchmark::State &state, int jump, bool idle)
{
    int record = 2;
    auto rig = std::make_unique<Rig>();
    for (auto _ : state) {
        record += jump;
        if (record > Stops) {
            state.PauseTiming();
            rig = std::make_unique<Rig>();
            record = 2;
            state.ResumeTiming();
        }
        rig->step(record);
        rig->paint();
        benchmark::DoNotOptimize(rig->screen.constBits());
        if (idle) {
            state.PauseTiming();
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK_CAPTURE(LcdTrip, DrawnAhead, 1, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LcdTrip, Jumps, 3, false)->Unit(benchmark::kMillisecond);

// The first stop after a route setting on a window that has shown only the lamp test: the
// frames, the numbers and every text of the route are new. Prepared: the window has drawn the
// stop ahead during the lamp test, as it does while the lamp test's three seconds pass.
void LcdFirstStop(benchmark::State &state, bool prepared)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto rig = std::make_unique<Rig>();
        rig->lampTest();
        rig->paint();
        if (prepared)
            QCoreApplication::processEvents();
        state.ResumeTiming();
        rig->step(1);
        rig->paint();
        benchmark::DoNotOptimize(rig->screen.constBits());
        state.PauseTiming();
        rig.reset();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(LcdFirstStop, Unprepared, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LcdFirstStop, Prepared, true)->Unit(benchmark::kMillisecond);

void LcdPageChange(benchmark::State &state)
{
    Rig rig;
    rig.step(60);
    rig.paint();
    for (auto _ : state) {
        rig.clock.advance(rig.window.options().pageMs);
        rig.window.refresh();
        rig.paint();
        benchmark::DoNotOptimize(rig.screen.constBits());
    }
}
BENCHMARK(LcdPageChange)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

void LcdPainterOnly(benchmark::State &state)
{
    Rig rig;
    rig.step(60);
    const lcd::Content content = rig.window.content();
    lcd::Painter painter;
    for (auto _ : state) {
        QImage image = painter.render(content, 1.5);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(LcdPainterOnly)->Unit(benchmark::kMillisecond);

} // namespace
