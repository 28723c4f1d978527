// The eighteen fare windows of the panel: setting a new fare into each and repainting all of
// them must stay far below one 60 Hz frame (16.7 ms).

#include "controls/M_Degit.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using namespace faruna;

namespace {

std::vector<std::unique_ptr<M_Degit>> makeFareDigits()
{
    std::vector<std::unique_ptr<M_Degit>> digits;
    for (int i = 0; i < 18; ++i) {
        auto degit = std::make_unique<M_Degit>();
        degit->setKeta(3);
        degit->setDegitSize(2);
        degit->setDegitStyle(1);
        degit->setBackColor(0x00000000);
        degit->setBaseForeColor(0x00282828);
        degit->setDegitForeColor(0x0000C8FF);
        degit->resize(57, 29);
        digits.push_back(std::move(degit));
    }
    return digits;
}

// Sets all eighteen values (each redraws its window's image) and paints every window into the
// panel's picture, as a repaint of the panel does.
void BM_SetAndRepaintEighteenFares(benchmark::State &state)
{
    auto digits = makeFareDigits();
    QImage panel(502, 292, QImage::Format_RGB32);
    panel.fill(Qt::black);
    int fare = 150;
    for (auto _ : state) {
        for (std::size_t i = 0; i < digits.size(); ++i)
            digits[i]->setValue(fare + int(i) * 10);
        QPainter painter(&panel);
        for (std::size_t i = 0; i < digits.size(); ++i) {
            const QPoint at(97 + int(i % 6) * 64, 129 + int(i / 6) * 53);
            digits[i]->render(&painter, at, QRegion(), QWidget::DrawChildren);
        }
        painter.end();
        benchmark::DoNotOptimize(panel.constBits());
        fare = fare >= 900 ? 150 : fare + 10;
    }
}
BENCHMARK(BM_SetAndRepaintEighteenFares)->Unit(benchmark::kMicrosecond);

// One window alone: a value set and its image redrawn.
void BM_SetOneFare(benchmark::State &state)
{
    auto digits = makeFareDigits();
    int fare = 150;
    for (auto _ : state) {
        digits[0]->setValue(fare);
        benchmark::DoNotOptimize(digits[0]->surface().constBits());
        fare = fare >= 900 ? 150 : fare + 10;
    }
}
BENCHMARK(BM_SetOneFare)->Unit(benchmark::kMicrosecond);

} // namespace
