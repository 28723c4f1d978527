#include "SpeechText.h"

#include <QHash>

namespace faruna {

namespace {

// Variant forms found in stop and place names that the dictionary reads as symbols (a pause),
// with the form it reads. Compatibility ideographs with a canonical form (塚, 神, 隆 ...) need
// no entry: normalisation folds them.
const QHash<char32_t, char32_t> &variants()
{
    static const QHash<char32_t, char32_t> table{
        {U'髙', U'高'}, {U'﨑', U'崎'}, {U'德', U'徳'}, {U'濵', U'濱'}, {U'瀨', U'瀬'},
        {U'𠮷', U'吉'}, {U'郞', U'郎'}, {U'栁', U'柳'}, {U'淸', U'清'}, {U'靑', U'青'},
        {U'緖', U'緒'}, {U'賴', U'頼'}, {U'寬', U'寛'}, {U'增', U'増'}, {U'﨔', U'欅'},
        {U'鄕', U'郷'}, {U'𡈽', U'土'},
    };
    return table;
}

} // namespace

QString foldVariantKanji(const QString &text)
{
    const QString normal = text.normalized(QString::NormalizationForm_C);
    const auto &table = variants();
    QString folded;
    folded.reserve(normal.size());
    for (const char32_t c : normal.toUcs4()) {
        const char32_t common = table.value(c, c);
        if (QChar::requiresSurrogates(common)) {
            folded.append(QChar::highSurrogate(common));
            folded.append(QChar::lowSurrogate(common));
        } else {
            folded.append(QChar(static_cast<char16_t>(common)));
        }
    }
    return folded;
}

QString speechInput(const QString &text)
{
    QString line = foldVariantKanji(text);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    line = line.trimmed();
    int bytes = 0;
    qsizetype end = 0;
    while (end < line.size()) {
        const bool pair =
            line[end].isHighSurrogate() && end + 1 < line.size() && line[end + 1].isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(line[end], line[end + 1]) : line[end].unicode();
        const int size = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
        if (bytes + size > MaxSpeechBytes)
            break;
        bytes += size;
        end += pair ? 2 : 1;
    }
    return line.first(end);
}

QStringList speechParts(const QString &input)
{
    // Characters in a first sentence above which it is cut at its first 、.
    constexpr int LongFirstSentence = 6;
    QStringList parts;
    QString part;
    const auto flush = [&] {
        const QString done = part.trimmed();
        if (!done.isEmpty())
            parts.append(done);
        part.clear();
    };
    for (const QChar c : input) {
        part += c;
        if (c == u'。' || c == u'！' || c == u'？' || c == u'!' || c == u'?')
            flush();
    }
    flush();
    if (!parts.isEmpty() && parts.front().size() > LongFirstSentence) {
        const qsizetype comma = parts.front().indexOf(u'、');
        if (comma > 0 && comma + 1 < parts.front().size()) {
            const QString first = parts.front();
            parts.front() = first.first(comma + 1);
            parts.insert(1, first.sliced(comma + 1));
        }
    }
    return parts;
}

} // namespace faruna
