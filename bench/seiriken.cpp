// What one ticket preview costs: the bar-code sample drawn for a stop, as the display does at
// every stop (the pane cleared, the plug-in looked up, the ticket drawn), and a parse of the
// file, which the library saves by keeping files that have not changed.

#include "app/Form1.h"
#include "common/Fonts.h"
#include "common/MessageBox.h"
#include "common/Wait.h"
#include "operation/TicketPreviewGroup.h"
#include "operation/frmCtl.h"
#include "reslib/SeirikenPlugin.h"
#include "reslib/Zk4Plugin.h"
#include "settings/frmOption.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <benchmark/benchmark.h>

namespace {

QString samplePath()
{
    // The demo folder beside the build's bench folder holds the samples.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../demo/barcode.4SP");
}

void BM_DrawBarcodeTicket(benchmark::State &state)
{
    const QString path = samplePath();
    QImage pane(224, 112, QImage::Format_RGB32);
    std::int16_t stop = 1;
    for (auto _ : state) {
        pane.fill(Qt::white);
        const int drawn = faruna::ZK4_DrawSeiriken(path, pane, QStringLiteral("市役所前"),
                                                   QStringLiteral("01-09-2008"),
                                                   QStringLiteral("17:05:30"), 12, stop, stop, 1);
        if (drawn != 1) {
            state.SkipWithError("the bar-code sample is not in the demo folder");
            break;
        }
        stop = static_cast<std::int16_t>(stop % 40 + 1);
        benchmark::DoNotOptimize(pane.constBits());
    }
}
BENCHMARK(BM_DrawBarcodeTicket)->Unit(benchmark::kMicrosecond);

// The preview step of DispData on the control panel, with the preview open on the demo route:
// the date chosen, the pane cleared, the ticket drawn and the pane repainted on screen.
void BM_PreviewStep(benchmark::State &state)
{
    using namespace faruna;
    setMessageResponder([](const MessageRequest &) { return MsgResult::Ok; });
    setWaitHook([](int) {});
    Form1 panel(QStringLiteral("bench"));
    frmOption options(panel);
    frmCtl ctl(panel, options);
    options.setControlPanel(&ctl);
    panel.setControlPanel(&ctl);
    options.Text2[0]->setText(QCoreApplication::applicationDirPath() + QStringLiteral("/../demo"));
    options.chkUseSeiriPrev->setCheckState(Qt::Checked);
    options.SetPlgin(samplePath());
    options.txtSeiriPlgDir->setText(samplePath());
    ctl.Label2[0]->setText(QStringLiteral("12"));
    ctl.Label2[2]->setText(QStringLiteral("1"));
    ctl.Command1_Click(1);
    ctl.Check4->setChecked(true);
    ctl.show();
    QCoreApplication::processEvents();
    const int stops = ctl.fareData().DataCount;
    if (stops < 1) {
        state.SkipWithError("the demo route is not in the demo folder");
        return;
    }
    std::int16_t n = 1;
    for (auto _ : state) {
        ctl.ticketPreview().showTicketPreview(n);
        ctl.picSeirikenPrev->repaint();
        n = static_cast<std::int16_t>(n % stops + 1);
    }
    setWaitHook({});
    setMessageResponder({});
}
BENCHMARK(BM_PreviewStep)->Unit(benchmark::kMicrosecond);

void BM_ParseBarcodePlugin(benchmark::State &state)
{
    QFile file(samplePath());
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("the bar-code sample is not in the demo folder");
        return;
    }
    const QByteArray bytes = file.readAll();
    for (auto _ : state) {
        auto plugin = faruna::parseSeirikenPlugin(bytes);
        benchmark::DoNotOptimize(plugin);
    }
}
BENCHMARK(BM_ParseBarcodePlugin)->Unit(benchmark::kMicrosecond);

} // namespace
