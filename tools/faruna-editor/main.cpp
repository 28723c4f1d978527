// faruna-editor [ROUTE.hy3 | FOLDER]: the route editor 「路線データの編集」 as a program of its
// own, for making routes away from the display. A .hy3 opens that route (its announcements from the
// same folder); a folder makes a new route there; nothing makes one in the current folder.

#include "GtfsImportDialog.h"
#include "app/BuiltinArt.h"
#include "app/QtTranslations.h"
#include "common/Fonts.h"
#include "editor/RouteEditor.h"
#include "sound/JTalkEngine.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>

using namespace faruna;

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    installFontSubstitutes();
    QApplication::setWindowIcon(programIcon());
    installQtTranslations();
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() > 1 || (args.size() == 1 && args[0].startsWith(u'-'))) {
        std::fputs("使い方: faruna-editor [系統.hy3 | フォルダー]\n"
                   "usage: faruna-editor [ROUTE.hy3 | FOLDER]\n",
                   args.size() == 1 && (args[0] == u"-h" || args[0] == u"--help") ? stdout
                                                                                  : stderr);
        return args.size() == 1 && (args[0] == u"-h" || args[0] == u"--help") ? 0 : 2;
    }

    // The announcer is started only when 試聴 first asks for it.
    std::unique_ptr<JTalkEngine> engine;
    bool tried = false;
    EditorSetup setup;
    setup.speech = [&]() -> SpeechEngine * {
        if (!tried) {
            tried = true;
            engine = JTalkEngine::create(VoiceSettings{});
        }
        return engine.get();
    };
    setup.gtfs = chooseGtfsTrip;
    const QString target = args.value(0);
    const QFileInfo info(target);
    const QString folder = info.isDir() ? info.absoluteFilePath() : QDir::currentPath();
    setup.fareFolder = folder;
    setup.tapeFolder = folder;

    RouteEditor editor(std::move(setup));
    if (!target.isEmpty() && !info.isDir()) {
        if (!editor.openFile(target))
            return 1;
    } else {
        editor.newRoute();
    }
    editor.show();
    return QApplication::exec();
}
