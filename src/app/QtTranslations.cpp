#include "QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace faruna {

bool installQtTranslations()
{
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return installed;
    auto *translator = new QTranslator(QCoreApplication::instance());
    // "qtbase" holds the texts of the widgets and dialogs; Japanese whatever the desktop's
    // language, since the rest of the program speaks nothing else.
    if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = true;
    return true;
}

} // namespace faruna
