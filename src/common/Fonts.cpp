#include "Fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

namespace faruna {

void installFontSubstitutes()
{
    struct Substitute
    {
        const char16_t *windowsFace;
        const char *ipaFace;
    };
    static constexpr Substitute substitutes[] = {
        {u"ＭＳ ゴシック", "IPAGothic"},
        {u"ＭＳ 明朝", "IPAMincho"},
        {u"ＭＳ Ｐゴシック", "IPAPGothic"},
    };
    const QStringList families = QFontDatabase::families();
    for (const auto &s : substitutes) {
        const QString ipa = QString::fromLatin1(s.ipaFace);
        if (families.contains(ipa, Qt::CaseInsensitive))
            QFont::insertSubstitution(QString::fromUtf16(s.windowsFace), ipa);
    }
}

} // namespace faruna
