#include "BuiltinArt.h"

// The resources sit in a static library: nothing would pull their object file into a program
// unless someone calls the initialiser, which has to be named outside any namespace.
static void initAssets()
{
    Q_INIT_RESOURCE(assets);
}

namespace faruna {

namespace {

void ensureAssets()
{
    static const bool done = [] {
        initAssets();
        return true;
    }();
    (void)done;
}

} // namespace

QImage builtinPanelPicture()
{
    ensureAssets();
    // Stored with a palette; painted often, so held in the screen's own format.
    return QImage(QStringLiteral(":/faruna/panel.png")).convertToFormat(QImage::Format_RGB32);
}

QIcon programIcon()
{
    ensureAssets();
    // Read once: the application and the panel window both carry it. Never freed, so that no
    // pixmap outlives the application at exit.
    static const QIcon *const icon = new QIcon(QStringLiteral(":/faruna/faruna.png"));
    return *icon;
}

} // namespace faruna
