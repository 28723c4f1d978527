// The settings file: SaveSettings runs once at exit and LoadSettings once at the end of start-up,
// so each must stay well below 5 ms for quitting and starting to feel instant. Measured on a
// real program in a scratch folder, with every text filled (Japanese included).

#include "app/App.h"
#include "app/Form1.h"
#include "common/MessageBox.h"
#include "operation/frmCtl.h"
#include "settings/SettingsFile.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace faruna;

namespace {

struct Program
{
    Program() : app(QStringLiteral("bench"), folder.path())
    {
        setMessageResponder([](const MessageRequest &) { return MsgResult::Ok; });
        app.start();
        frmOption &o = app.options();
        o.Text2[0]->setText(folder.path() + QStringLiteral("/運賃データ"));
        o.Text2[1]->setText(folder.path() + QStringLiteral("/放送データ"));
        for (int i : {0, 1, 3, 4, 5, 6, 7, 8, 9, 10})
            o.txtSelectSound[i]->setText(folder.path() + QStringLiteral("/音%1.wav").arg(i));
        for (QLineEdit *panel : o.txtSelectPanel)
            panel->setText(folder.path() + QStringLiteral("/パネル.bmp"));
        o.Check3[3]->setCheckState(Qt::Checked);
        o.Combo6->setCurrentIndex(1);
        mdlIniIoEx::SaveSettings(app.panel(), app.options(), app.controlPanel());
    }
    ~Program() { setMessageResponder({}); }

    QTemporaryDir folder;
    App app;
};

void BM_SaveSettings(benchmark::State &state)
{
    Program program;
    for (auto _ : state)
        mdlIniIoEx::SaveSettings(program.app.panel(), program.app.options(),
                                 program.app.controlPanel());
}
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMicrosecond);

void BM_LoadSettings(benchmark::State &state)
{
    Program program;
    for (auto _ : state)
        mdlIniIoEx::LoadSettings(program.app.panel(), program.app.options(),
                                 program.app.controlPanel());
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

// The bytes alone, without the windows and the disk.
void BM_EncodeDecode(benchmark::State &state)
{
    Program program;
    SettingsRecord record;
    SettingsFile::read(program.app.settingsFile(), record);
    QByteArray bytes;
    for (auto _ : state) {
        SettingsFile::encode(record, bytes);
        SettingsRecord back;
        benchmark::DoNotOptimize(SettingsFile::decode(bytes, back));
    }
}
BENCHMARK(BM_EncodeDecode)->Unit(benchmark::kMicrosecond);

} // namespace
