// What a picture of the panel at a chosen time costs (Form1::renderAt), as the recorder and the
// panel page take them: frame after frame at 30 per second while a long name scrolls, at the
// window's own scale and at another one, and a seek back within a pass.

#include "app/Form1.h"
#include "common/DisplayScale.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "controls/ScrollClock.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString TwentyCharacters = QStringLiteral("県立中央病院前バス停留所東口北側ロータリ");
constexpr double FrameMs = 1000.0 / 30.0;

// A panel on a trip: fares in every window, a long name scrolling at the speed of the demo.
struct Trip
{
    explicit Trip(double windowScale)
    {
        panel.setDisplayGeometry(windowScale, QPoint(),
                                 faruna::scaledSize(QSize(502, 292), windowScale));
        for (int i = 1; i <= 18; ++i)
            panel.Degit[i]->setValue(100 + 10 * i);
        panel.ChimeiCtl->setScrollClock(&clock);
        panel.ChimeiCtl->setSpeed(100);
        panel.ChimeiCtl->setScrollStartWait(1500);
        panel.ChimeiCtl->SetChimei(TwentyCharacters);
    }
    faruna::ManualScrollClock clock;
    faruna::Form1 panel{QStringLiteral("bench")};
};

// range(0): the scale of the picture in per cent; range(1): the window's.
void BM_RenderAt(benchmark::State &state)
{
    const double scale = double(state.range(0)) / 100.0;
    Trip trip(double(state.range(1)) / 100.0);
    double t = 0.0;
    trip.panel.renderAt(t, scale); // the enlarged picture and strip are made once
    for (auto _ : state) {
        t += FrameMs;
        const QImage frame = trip.panel.renderAt(t, scale);
        benchmark::DoNotOptimize(frame.constBits());
    }
    state.SetLabel("frames 30/s of a scrolling name");
}
BENCHMARK(BM_RenderAt)
    ->Args({100, 100})
    ->Args({300, 300})
    ->Args({300, 100})
    ->Args({100, 300})
    ->Unit(benchmark::kMillisecond);

// A seek back: the window's scroll stands 20 s into a pass at the slowest speed, the picture is
// of a time before it, which runs the scroll again from the start of the pass.
void BM_RenderAtSeekBack(benchmark::State &state)
{
    const double scale = double(state.range(0)) / 100.0;
    Trip trip(1.0);
    trip.panel.ChimeiCtl->setSpeed(1);
    trip.panel.ChimeiCtl->SetChimei(TwentyCharacters);
    trip.clock.set(20000.0);
    trip.panel.ChimeiCtl->advanceScroll();
    double t = 19000.0;
    for (auto _ : state) {
        const QImage frame = trip.panel.renderAt(t, scale);
        benchmark::DoNotOptimize(frame.constBits());
        t = t > 1000.0 ? t - 997.0 : 19000.0;
    }
}
BENCHMARK(BM_RenderAtSeekBack)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

} // namespace
