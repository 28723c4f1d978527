#pragma once
// The text an announcement hands to the synthesiser: variant kanji that its dictionary lacks are
// folded into their common forms (it would read 髙田 as a pause), and the text is made one line
// of bounded length, since the synthesiser reads a single line of at most 1 KiB.

#include <QString>
#include <QStringList>

namespace faruna {

// Folds compatibility ideographs and the variant kanji of names (髙, 﨑, 德, ...) into the
// forms the dictionary knows. Everything else stays as written, kana included.
QString foldVariantKanji(const QString &text);

// The longest UTF-8 input, in bytes, that the synthesiser reads whole.
constexpr int MaxSpeechBytes = 1000;

// foldVariantKanji, control characters and line breaks made spaces, blanks at the ends removed,
// then cut at a character boundary to MaxSpeechBytes bytes of UTF-8.
QString speechInput(const QString &text);

// A prepared input cut into parts that can be synthesised side by side and heard back to back:
// after every sentence end (。！？), and the first sentence once more after its first 、 ("次は、")
// when it is longer than a few characters, so that the first part is short and heard soon.
QStringList speechParts(const QString &input);

} // namespace faruna
