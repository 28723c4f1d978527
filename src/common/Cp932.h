#pragma once
// Code page 932 (Shift-JIS as Windows encodes it): every text in a file, every text handed to
// the resource library and every multimedia command travels in these bytes.

#include <QByteArray>
#include <QString>

namespace faruna {

// Characters the code page cannot hold become whatever the converter substitutes.
QByteArray toCp932(const QString &text);
QString fromCp932(const QByteArray &bytes);

// True when every character of text has a code in the code page that reads back as that
// character, so that the text survives a trip through the code page unchanged.
bool isCp932Encodable(const QString &text);

// The character of the code page that stands in for one other systems type where Windows text
// has a look-alike of its own (wave dash U+301C for the full-width tilde U+FF5E, minus sign
// U+2212 for the full-width hyphen-minus, ...); 0 when the character has none.
char32_t cp932LookAlike(char32_t code);

} // namespace faruna
