#include "BuiltinArt.h"

#include <QImageReader>
#include <QPixmap>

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

// Our own pictures are PNG, and Qt's built-in decoder reads them. Left to guess, the reader
// would load every image plug-in only to ask each whether it reads PNG too.
QImage readBuiltinPng(const QString &path)
{
    ensureAssets();
    QImageReader reader(path, "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

} // namespace

QImage builtinPanelPicture()
{
    // Stored with a palette; painted often, so held in the screen's own format.
    return readBuiltinPng(QStringLiteral(":/faruna/panel.png"))
        .convertToFormat(QImage::Format_RGB32);
}

QIcon programIcon()
{
    // Read once: the application and the panel window both carry it. Never freed, so that no
    // pixmap outlives the application at exit. Made from the picture itself: an icon named by
    // its file would first consult the icon-engine plug-ins.
    static const QIcon *const icon =
        new QIcon(QPixmap::fromImage(readBuiltinPng(QStringLiteral(":/faruna/faruna.png"))));
    return *icon;
}

} // namespace faruna
