// Writes the settings file of the demo model: the program started as build/demo/faruna finds its
// route, its announcements, the sample sounds, the "次は" prefix, the classic ticket plug-in and
// the look of a display in a bus (DemoLook.h) already chosen, and announcements built from the
// stop names for a route without a tape (in faruna.conf). The file is written by the
// program's own SaveSettings, from the real windows.
//   faruna-demosettings <demo folder> [<folder the settings name>]
// A folder that already holds a settings file is left as it is; -h or --help only tells this.

#include "DemoLook.h"
#include "app/App.h"
#include "app/Form1.h"
#include "common/FileSystem.h"
#include "common/MessageBox.h"
#include "operation/RangeScrollBar.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "settings/mdlIniIoEx.h"
#include "stop/StopAnnouncer.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace faruna;

namespace {

// The model the demo program file is named after.
const QString DemoModel = QStringLiteral("faruna");

constexpr const char *Usage =
    "usage: faruna-demosettings <demo folder> [<folder the settings name>]\n"
    "Writes the demo model's settings file (<demo folder>/faruna.in4) unless the folder holds\n"
    "one already. The second folder is where the settings find the samples, when the demo\n"
    "folder is only staged there (an installation).\n";

// The look of a display in a bus: the strip's colours, the backlit panel pictures of ON1 and
// ON2 with dark ticket numbers on their lit strips, and the scroll's pace.
void chooseDemoLook(App &app, const QString &inFolder)
{
    frmOption &o = app.options();
    frmOption::setButtonColor(o.Command9[0], demo::StripBack);
    frmOption::setButtonColor(o.Command9[1], demo::StripDots);
    frmOption::setButtonColor(o.Command9[2], demo::PrefixDots);
    o.Option3[1]->setChecked(true); // "個別に設定する"; OFF keeps the built-in picture
    o.Option3[2]->setChecked(true); // ON1: user picture
    o.Option3[5]->setChecked(true); // ON2: user picture
    for (int state = 1; state <= 2; ++state) {
        o.txtSelectPanel[state]->setText(inFolder +
                                         QString::fromLatin1(demo::LitPanels[state - 1]));
        frmOption::setButtonColor(o.Command5[state], demo::LitNumbers);
    }
    frmCtl &ctl = app.controlPanel();
    ctl.HScroll1[0]->setValue(demo::ScrollSpeed);
    ctl.HScroll1[1]->setValue(demo::ScrollPause);
}

void chooseDemoOptions(App &app, const QString &folder)
{
    frmOption &o = app.options();
    const QString inFolder = withSeparator(folder);
    // The demo route 12.hy3 and its announcements 12tp.csv lie beside the program.
    o.Text2[0]->setText(folder);
    o.Text2[1]->setText(folder);
    // Route setting, keys and reset, stepping, and the chimes before announcements.
    o.txtSelectSound[0]->setText(inFolder + QStringLiteral("phrase.mid"));
    o.txtSelectSound[1]->setText(inFolder + QStringLiteral("beep.wav"));
    o.txtSelectSound[7]->setText(inFolder + QStringLiteral("step.wav"));
    o.txtSelectSound[3]->setText(inFolder + QStringLiteral("chime.wav"));
    o.txtSelectSound[4]->setText(inFolder + QStringLiteral("chime.wav"));
    // The stop names in the 16-dot Gothic, with "次は" before every name but the first.
    o.Combo3->setCurrentIndex(5);
    o.Combo6->setCurrentIndex(1);
    o.Combo5->setCurrentIndex(4);
    // The ticket preview with the classic plug-in, open on the control panel.
    o.chkUseSeiriPrev->setCheckState(Qt::Checked);
    o.txtSeiriPlgDir->setText(inFolder + QStringLiteral("classic.4SP"));
    app.controlPanel().Check4->setChecked(true);
    chooseDemoLook(app, inFolder);
    // Routes without a tape of their own are announced from their stop names (faruna.conf).
    AnnouncerSettings announcer = app.announcer().announcerSettings();
    announcer.generate = true;
    app.announcer().setAnnouncerSettings(announcer);
    // A start sends the stored entry panel to the back: storing the keypad's index brings the
    // digit lists, which the README's first trip uses, to the front.
    app.controlPanel().Frame1_DblClick(1);
    // Both windows where any screen has room for them: the panel at the top left, the console
    // right below it.
    app.panel().move(0, 0);
    app.controlPanel().move(0, app.panel().height() + 40);
}

} // namespace

int main(int argc, char **argv)
{
    // Options come before anything is started: asking for help writes nothing.
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-h") == 0 || qstrcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "faruna-demosettings: unknown option %s\n%s", argv[i], Usage);
            return 2;
        }
    }
    if (argc != 2 && argc != 3) {
        std::fputs(Usage, stderr);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        std::fprintf(stderr, "faruna-demosettings: %s is not a folder\n", argv[1]);
        return 1;
    }
    // An installation is written into a staging folder but names the samples where they
    // will be found once installed.
    const QString named = argc == 3 ? QDir::cleanPath(QString::fromLocal8Bit(argv[2])) : folder;
    App app(DemoModel, folder);
    if (QFileInfo::exists(app.settingsFile())) {
        std::printf("%s is kept as it is\n", qPrintable(app.settingsFile()));
        return 0;
    }
    // No one is there to answer a box: its text goes to the terminal instead.
    setMessageResponder([](const MessageRequest &request) {
        std::fprintf(stderr, "%s\n", qPrintable(request.text));
        return MsgResult::Ok;
    });
    app.start();
    chooseDemoOptions(app, named);
    mdlIniIoEx::SaveSettings(app.panel(), app.options(), app.controlPanel());
    if (!QFileInfo(app.settingsFile()).isFile()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(app.settingsFile()));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(app.settingsFile()));
    return 0;
}
