// What the panel shown larger costs: one frame of a scrolling name at 300 % and full screen, a
// whole-panel repaint at 300 %, and the one-off work per name and per scale.

#include "app/Form1.h"
#include "app/PanelScreens.h"
#include "common/DisplayScale.h"
#include "common/Fonts.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/M_Degit.h"
#include "controls/ScrollClock.h"

#include <QApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

const QString TwentyCharacters = QStringLiteral("県立中央病院前バス停留所東口北側ロータリ");

// range(0): the scale in per cent; 370 is the full-screen scale of a 1920 x 1080 screen.
double scaleOf(const benchmark::State &state)
{
    return double(state.range(0)) / 100.0;
}

// One display frame of a scroll: the steps of 16 ms and the repaint of the strip's window,
// which copies the enlarged strip (rasterised once per name) into place.
void BM_ScrollFrameScaled(benchmark::State &state)
{
    faruna::ChimeiCtl_DX strip;
    faruna::ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.setDisplayScale(scaleOf(state));
    strip.setSpeed(200);
    strip.setScrollStartWait(0);
    strip.SetChimei(TwentyCharacters);
    QImage window(strip.size(), QImage::Format_RGB32);
    strip.render(&window); // the enlarged strip is made on the first repaint
    for (auto _ : state) {
        clock.advance(16.0);
        strip.advanceScroll();
        strip.render(&window);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_ScrollFrameScaled)->Arg(100)->Arg(300)->Arg(370)->Unit(benchmark::kMicrosecond);

// SetChimei of a 20-character name and the first repaint that enlarges its dots.
void BM_NameAtScale(benchmark::State &state)
{
    faruna::ChimeiCtl_DX strip;
    faruna::ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.setDisplayScale(scaleOf(state));
    QImage window(strip.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        strip.SetChimei(TwentyCharacters);
        strip.render(&window);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_NameAtScale)->Arg(100)->Arg(300)->Arg(370)->Unit(benchmark::kMicrosecond);

// The whole panel repainted at a scale: picture, eighteen fare windows, labels and strip.
void BM_PanelRepaint(benchmark::State &state)
{
    faruna::Form1 panel(QStringLiteral("bench"));
    const double scale = scaleOf(state);
    panel.setDisplayGeometry(scale, QPoint(), faruna::scaledSize(QSize(502, 292), scale));
    for (int i = 1; i <= 18; ++i)
        panel.Degit[i]->setValue(100 + 10 * i);
    panel.ChimeiCtl->SetChimei(QStringLiteral("中央"));
    QImage window(panel.size(), QImage::Format_RGB32);
    panel.render(&window);
    for (auto _ : state) {
        panel.render(&window);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_PanelRepaint)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);

// Changing the scale: every part laid out and drawn again, the picture enlarged.
void BM_ChangeScale(benchmark::State &state)
{
    faruna::Form1 panel(QStringLiteral("bench"));
    for (int i = 1; i <= 18; ++i)
        panel.Degit[i]->setValue(100 + 10 * i);
    QImage window(1506, 876, QImage::Format_RGB32);
    bool large = false;
    for (auto _ : state) {
        large = !large;
        const double scale = large ? 3.0 : 2.0;
        panel.setDisplayGeometry(scale, QPoint(), faruna::scaledSize(QSize(502, 292), scale));
        panel.render(&window);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_ChangeScale)->Unit(benchmark::kMillisecond);

} // namespace
