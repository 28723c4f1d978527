#pragma once
// The device's Windows faces, served by the IPA fonts.

#include <QFont>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

namespace faruna {

// The family that draws a face: IPAGothic, IPAMincho and IPAPGothic for "ＭＳ ゴシック",
// "ＭＳ 明朝" and "ＭＳ Ｐゴシック"; any other face is its own family. Windows face names stay
// what the user and the files see; only the font system is asked for the IPA family.
QString familyForFace(const QString &face);

// A font of a face, asked for by the family that draws it.
QFont fontForFace(const QString &face);
QFont fontForFace(const QString &face, double pointSize);

// Runs make with face standing in for the application's font, then puts the application's own
// back (every widget without a font of its own takes it again). Qt's line edits lay out their
// empty text in the application's font before they take their window's: a window full of them
// made this way in its own face has no face looked up that it never shows.
void withApplicationFace(const QFont &face, const std::function<void()> &make);

// Registers IPA Gothic, IPA Mincho and IPA P Gothic as the faces behind "ＭＳ ゴシック",
// "ＭＳ 明朝" and "ＭＳ Ｐゴシック", for a Windows face name that reaches the font system by
// another road. A missing IPA face leaves Qt's own fallback in place.
void installFontSubstitutes();

// Whether a font family is installed; the font database's answer unless a test gives its own.
using FamilyCheck = std::function<bool(const QString &family)>;

// The Debian packages that hold the substitute faces the machine lacks, each named once.
QStringList missingFontPackages(const FamilyCheck &hasFamily);

// The message that names them, in Japanese and English.
QString missingFontsText(const QStringList &packages);

// Without the IPA faces every Japanese text would draw as empty boxes, silently (the Windows
// names resolve to a Latin face). When a face is missing this says so, naming the packages,
// once per run of the program; it returns whether it did.
bool warnAboutMissingFonts(QWidget *owner, const FamilyCheck &hasFamily = {});

} // namespace faruna
