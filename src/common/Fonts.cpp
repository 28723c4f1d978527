#include "Fonts.h"

namespace faruna {

namespace {

struct Substitute
{
    const char16_t *windowsFace;
    const char *ipaFace;
};

constexpr Substitute Substitutes[] = {
    {u"ＭＳ ゴシック", "IPAGothic"},
    {u"ＭＳ 明朝", "IPAMincho"},
    {u"ＭＳ Ｐゴシック", "IPAPGothic"},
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

void installFontSubstitutes()
{
    // Registered without asking the font database first: listing its families would read every
    // font of the machine at start-up. A substitute that is not installed is passed over when a
    // face is resolved, and Qt's own fallback serves instead.
    for (const auto &s : Substitutes)
        QFont::insertSubstitution(QString::fromUtf16(s.windowsFace),
                                  QString::fromLatin1(s.ipaFace));
}

} // namespace faruna
