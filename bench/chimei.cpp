// What a stop name costs on the strip: rasterising it into dots once per SetChimei, and the
// per-frame work while a long name scrolls.

#include "common/Fonts.h"
#include "controls/ChimeiCtl_DX.h"
#include "controls/ChimeiScratchCell.h"
#include "controls/DotFace.h"
#include "controls/ScrollClock.h"

#include <QApplication>
#include <benchmark/benchmark.h>

namespace {

const QString TwentyCharacters = QStringLiteral("県立中央病院前バス停留所東口北側ロータリ");
const QString TwelveCharacters = QStringLiteral("県立中央病院前バス停留所");

// SetChimei of a 20-character name: layout, 20 prints into the scratch cell, 20 x 18 x 18
// pixel reads and the squares, all on images in memory.
void BM_SetChimeiTwentyCharacters(benchmark::State &state)
{
    faruna::ChimeiCtl_DX strip;
    faruna::ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.setTsugiwaMode(std::int16_t(state.range(0)));
    for (auto _ : state) {
        strip.SetChimei(TwentyCharacters);
        benchmark::DoNotOptimize(strip.stripImage().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_SetChimeiTwentyCharacters)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The same name in the 16-dot Gothic (names and prefix): glyphs looked up and copied dot for dot
// instead of printed.
void BM_SetChimeiTwentyCharactersInDots(benchmark::State &state)
{
    faruna::ChimeiCtl_DX strip;
    faruna::ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.setTsugiwaMode(std::int16_t(state.range(0)));
    strip.setFontMode(5);
    strip.setTsugiwaFontMode(4);
    strip.SetChimei(TwentyCharacters); // the fonts are read at the first name
    for (auto _ : state) {
        strip.SetChimei(TwentyCharacters);
        benchmark::DoNotOptimize(strip.stripImage().constBits());
    }
    state.SetItemsProcessed(state.iterations() * 20);
}
BENCHMARK(BM_SetChimeiTwentyCharactersInDots)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Reading the 16-dot Gothic and its half-width font, once per run of the program: the files
// unpacked and handed to FreeType.
void BM_ReadDotFace(benchmark::State &state)
{
    for (auto _ : state) {
        faruna::setDotFontFolder({});
        benchmark::DoNotOptimize(faruna::dotFace(faruna::DotStyle::Gothic, 16));
    }
}
BENCHMARK(BM_ReadDotFace)->Unit(benchmark::kMillisecond);

// One character: one print and the sampling into dots.
void BM_DrawOneCharacter(benchmark::State &state)
{
    faruna::ChimeiScratchCell cell;
    QImage strip(432, 56, QImage::Format_RGB32);
    strip.fill(0xFF404040);
    for (auto _ : state) {
        cell.Cls();
        cell.Print(QStringLiteral("駅"));
        cell.stampDots(strip, 188, 0, 0xFFFFC080);
        benchmark::DoNotOptimize(strip.constBits());
    }
}
BENCHMARK(BM_DrawOneCharacter)->Unit(benchmark::kMicrosecond);

// One display frame of a scroll: the steps of 16 ms and the repaint of the window.
void BM_ScrollFrame(benchmark::State &state)
{
    faruna::ChimeiCtl_DX strip;
    faruna::ManualScrollClock clock;
    strip.setScrollClock(&clock);
    strip.setSpeed(200);
    strip.setScrollStartWait(0);
    strip.SetChimei(TwelveCharacters);
    QImage window(432, 56, QImage::Format_RGB32);
    for (auto _ : state) {
        clock.advance(16.0);
        strip.advanceScroll();
        strip.render(&window);
        benchmark::DoNotOptimize(window.constBits());
    }
}
BENCHMARK(BM_ScrollFrame)->Unit(benchmark::kMicrosecond);

} // namespace
