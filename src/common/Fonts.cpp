#include "Fonts.h"

#include "MessageBox.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>

namespace faruna {

namespace {

struct Substitute
{
    const char16_t *windowsFace;
    const char *ipaFace;
    const char *package; // the Debian package that installs the IPA face
};

constexpr Substitute Substitutes[] = {
    {u"ＭＳ ゴシック", "IPAGothic", "fonts-ipafont-gothic"},
    {u"ＭＳ 明朝", "IPAMincho", "fonts-ipafont-mincho"},
    {u"ＭＳ Ｐゴシック", "IPAPGothic", "fonts-ipafont-gothic"},
};

} // namespace

QString familyForFace(const QString &face)
{
    for (const auto &s : Substitutes) {
        if (face == QStringView(s.windowsFace))
            return QString::fromLatin1(s.ipaFace);
    }
    return face;
}

QFont fontForFace(const QString &face)
{
    // Asking for the IPA family itself: a Windows name would first fail to match, have its own
    // fallback list worked out, and only then be tried through the substitution table.
    return QFont(familyForFace(face));
}

QFont fontForFace(const QString &face, double pointSize)
{
    QFont font = fontForFace(face);
    font.setPointSizeF(pointSize);
    return font;
}

void withApplicationFace(const QFont &face, const std::function<void()> &make)
{
    const QFont own = QApplication::font();
    QApplication::setFont(face);
    make();
    QApplication::setFont(own);
}

void installFontSubstitutes()
{
    // Registered without asking the font database first: listing its families would read every
    // font of the machine at start-up. A substitute that is not installed is passed over when a
    // face is resolved, and Qt's own fallback serves instead.
    for (const Substitute &s : Substitutes)
        QFont::insertSubstitution(QString::fromUtf16(s.windowsFace),
                                  QString::fromLatin1(s.ipaFace));
}

QStringList missingFontPackages(const FamilyCheck &hasFamily)
{
    QStringList packages;
    for (const Substitute &s : Substitutes) {
        const QString package = QString::fromLatin1(s.package);
        if (!hasFamily(QString::fromLatin1(s.ipaFace)) && !packages.contains(package))
            packages.append(package);
    }
    return packages;
}

QString missingFontsText(const QStringList &packages)
{
    const QString names = packages.join(u' ');
    return QStringLiteral("日本語のフォントが見つかりません。文字が正しく表示されません。\r\n"
                          "次のパッケージを入れてください: %1\r\n"
                          "(例: sudo apt-get install %1)\r\n\r\n"
                          "Japanese fonts are missing, so texts will not show correctly.\r\n"
                          "Please install: %1")
        .arg(names);
}

bool warnAboutMissingFonts(QWidget *owner, const FamilyCheck &hasFamily)
{
    static bool warned = false;
    if (warned)
        return false;
    const QStringList packages =
        missingFontPackages(hasFamily ? hasFamily : [](const QString &family) {
            return QFontDatabase::hasFamily(family);
        });
    if (packages.isEmpty())
        return false;
    warned = true;
    showMessage(owner, missingFontsText(packages), QStringLiteral("フォント"), MsgButtons::Ok,
                MsgIcon::Exclamation);
    return true;
}

} // namespace faruna
