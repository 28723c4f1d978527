#pragma once
// The device's Windows faces, served by the IPA fonts.

#include <QFont>
#include <QString>

namespace faruna {

// The family that draws a face: IPAGothic, IPAMincho and IPAPGothic for "ＭＳ ゴシック",
// "ＭＳ 明朝" and "ＭＳ Ｐゴシック"; any other face is its own family. Windows face names stay
// what the user and the files see; only the font system is asked for the IPA family.
QString familyForFace(const QString &face);

// A font of a face, asked for by the family that draws it.
QFont fontForFace(const QString &face);
QFont fontForFace(const QString &face, double pointSize);

// Registers IPA Gothic, IPA Mincho and IPA P Gothic as the faces behind "ＭＳ ゴシック",
// "ＭＳ 明朝" and "ＭＳ Ｐゴシック", for a Windows face name that reaches the font system by
// another road. A missing IPA face leaves Qt's own fallback in place.
void installFontSubstitutes();

} // namespace faruna
