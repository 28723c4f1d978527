// A settings file applied to the windows at start-up: every value the file can hold lands in
// the options dialog, the panel and the control panel without breaking them. The windows are
// built once; each input is the model's settings file, loaded again.

#include "FuzzSupport.h"
#include "app/App.h"
#include "app/Form1.h"
#include "common/MessageBox.h"
#include "common/Wait.h"
#include "settings/SettingsFile.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace faruna;

namespace {

QTemporaryDir *folder = nullptr;
App *app = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::initialize(argc, argv, fuzz::Application::Widgets);
    // Error boxes are answered at once, waits return at once: nothing may block a run.
    setMessageResponder([](const MessageRequest &) { return MsgResult::Ok; });
    setWaitHook([](int) {});
    folder = new QTemporaryDir;
    app = new App(QStringLiteral("bus"), folder->path());
    app->start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QFile file(app->settingsFile());
    fuzz::check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "writing the settings file");
    file.write(reinterpret_cast<const char *>(data), qint64(size));
    file.close();
    mdlIniIoEx::LoadSettings(app->panel(), app->options(), app->controlPanel());
    // Whatever was loaded must also be written back whole.
    mdlIniIoEx::SaveSettings(app->panel(), app->options(), app->controlPanel());
    fuzz::check(QFile(app->settingsFile()).size() >= SettingsFile::FixedBytes,
                "the settings are written back whole");
    QCoreApplication::processEvents();
    return 0;
}
