#include "Fonts.h"

#include <QFont>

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
    // Registered without asking the font database first: listing its families would read every
    // font of the machine at start-up. A substitute that is not installed is passed over when a
    // face is resolved, and Qt's own fallback serves instead.
    for (const auto &s : substitutes)
        QFont::insertSubstitution(QString::fromUtf16(s.windowsFace),
                                  QString::fromLatin1(s.ipaFace));
}

} // namespace faruna
