#pragma once
// Code page 932 (Shift-JIS as Windows encodes it): every text in a file, every text handed to
// the resource library and every multimedia command travels in these bytes.

#include <QByteArray>
#include <QString>

namespace faruna {

// Characters the code page cannot hold become whatever the converter substitutes.
QByteArray toCp932(const QString &text);
QString fromCp932(const QByteArray &bytes);

// True when every character of text has a code in the code page.
bool isCp932Encodable(const QString &text);

} // namespace faruna
