#include "ControlModule.h"

#include "common/FileSystem.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

namespace faruna::ControlModule {

namespace {

// The module's two entry points (src/control/module): the build it belongs to, and its maker.
using BuildFunction = const char *(*)();
using MakeFunction = ControlEndpoint *(*)(const ControlEndpointParts *);

struct Loaded
{
    Maker linked = nullptr;
    MakeFunction make = nullptr;
};

Loaded &loaded()
{
    static Loaded state;
    return state;
}

QString fileName()
{
    return QString::fromLatin1(FileName);
}

QString cannotUse(const QString &why)
{
    return QStringLiteral("外部制御の部品「%1」を読み込めないため、外部制御は使えません。\n%2")
        .arg(fileName(), why);
}

// Loads the module at path; its maker, or null with the reason.
MakeFunction load(const QString &path, QString *why)
{
    if (QFileInfo(path).size() > MaxFileBytes) {
        *why = QStringLiteral("大きすぎます：%1").arg(path);
        return nullptr;
    }
    // Leaked on purpose: servers made by the module run its code until the program ends.
    auto *library = new QLibrary(path);
    // Every symbol is bound now, so a module of another build fails here, not in a call.
    library->setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library->load()) {
        *why = library->errorString();
        delete library;
        return nullptr;
    }
    const auto build = reinterpret_cast<BuildFunction>(library->resolve("faruna_control_build"));
    const auto make = reinterpret_cast<MakeFunction>(library->resolve("faruna_control_make"));
    if (!build || !make || qstrcmp(build(), FARUNA_CONTROL_BUILD) != 0) {
        *why = QStringLiteral("このプログラムと一緒に作られた部品ではありません：%1").arg(path);
        library->unload();
        delete library;
        return nullptr;
    }
    return make;
}

} // namespace

void useLinked(Maker maker)
{
    loaded().linked = maker;
}

QStringList candidates()
{
    const QString folder = QCoreApplication::applicationDirPath();
    return {folder + u'/' + fileName(),
            folder + QStringLiteral("/" FARUNA_CONTROL_INSTALLED_FOLDER "/") + fileName()};
}

std::unique_ptr<ControlEndpoint> make(const ControlEndpointParts &parts, QString *error)
{
    if (Maker linked = loaded().linked)
        return linked(parts);
    return makeFrom(candidates(), parts, error);
}

std::unique_ptr<ControlEndpoint> makeFrom(const QStringList &paths,
                                          const ControlEndpointParts &parts, QString *error)
{
    Loaded &state = loaded();
    if (!state.make) {
        QStringList reasons;
        for (const QString &path : paths) {
            if (!isRegularFile(path))
                continue;
            QString why;
            state.make = load(path, &why);
            if (state.make)
                break;
            reasons << why;
        }
        if (!state.make) {
            if (error) {
                *error =
                    cannotUse(reasons.isEmpty() ? QStringLiteral("見つかりません（探した場所：%1）")
                                                      .arg(paths.join(QStringLiteral("、")))
                                                : reasons.join(u'\n'));
            }
            return nullptr;
        }
    }
    return std::unique_ptr<ControlEndpoint>(state.make(&parts));
}

} // namespace faruna::ControlModule
