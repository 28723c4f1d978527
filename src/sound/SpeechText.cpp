/*
 * Turns announcement text into the synthesiser's input and keeps the dictionary of readings used
 * on the way. speechInput() folds kanji, applies the dictionary and cuts to length; speechParts()
 * splits the result. Readings holds its pairs as a vector for order, a hash for lookup and a list
 * of lengths for longest-first matching, so add() and remove() must change all three together. For
 * a file, parse() also keeps the source lines, which toCsv() compares with the current pairs to
 * write unchanged ones back as they were.
 */
#include "SpeechText.h"

#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <algorithm>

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

bool isKana(QChar c)
{
    const char16_t u = c.unicode();
    // The combining sound marks U+3099 and U+309A fall between the ranges, so a reading with が
    // typed as か plus a mark is refused, as is half-width kana.
    return (u >= 0x3041 && u <= 0x3096) || // hiragana
           (u >= 0x309B && u <= 0x309F) || // sound marks, ゟ
           (u >= 0x30A1 && u <= 0x30FF) || // katakana, ・, ー
           u == u'、' || u == u'。' || u == u' ' || u == 0x3000;
}

} // namespace

QString foldVariantKanji(const QString &text)
{
    const QString normal = text.normalized(QString::NormalizationForm_C);
    const auto &table = variants();
    QString folded;
    folded.reserve(normal.size());
    // Goes by code points, not QChars: 𠮷 takes two UTF-16 units and would never match the table
    // one unit at a time. Folding it to 吉 makes the text one unit shorter.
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

QString Readings::refusal(const QString &written, const QString &reading)
{
    const QString w = written.trimmed();
    const QString r = reading.trimmed();
    if (w.isEmpty())
        return QStringLiteral("表記がありません。");
    // Counted in code points, so 𠮷 alone is refused although its size() is 2. The length limit
    // below counts UTF-16 units instead.
    if (w.toUcs4().size() < 2)
        return QStringLiteral("1文字の表記は使えません（すべての名前が書き換わります）。");
    if (w.size() > MaxWrittenChars)
        return QStringLiteral("表記が長すぎます（%1文字まで）。").arg(MaxWrittenChars);
    // A "#" first would make the line a comment when the file is read again.
    if (w.startsWith(u'#'))
        return QStringLiteral("表記を # で始めることはできません。");
    // A byte-order mark first would be taken for the file's own when the file is read again.
    if (w.contains(QChar(0xFEFF)))
        return QStringLiteral("表記に BOM (U+FEFF) は使えません。");
    for (const QChar c : w) {
        // parse() splits at commas and knows no quoting, so a comma or a line break here could not
        // be read back as the same pair.
        if (c.category() == QChar::Other_Control || c == u',')
            return QStringLiteral("表記に使えない文字があります。");
    }
    if (r.isEmpty())
        return QStringLiteral("読みがありません。");
    if (r.size() > MaxReadingChars)
        return QStringLiteral("読みが長すぎます（%1文字まで）。").arg(MaxReadingChars);
    // This also keeps commas and line breaks out of the reading, so it needs no separate check for
    // them.
    if (!std::all_of(r.begin(), r.end(), isKana))
        return QStringLiteral("読みはかなで書いてください。");
    return QString();
}

bool Readings::add(const QString &written, const QString &reading, QString *why)
{
    const QString refused = refusal(written, reading);
    if (!refused.isEmpty()) {
        if (why)
            *why = refused;
        return false;
    }
    if (size() >= MaxEntries) {
        if (why)
            *why = QStringLiteral("辞書がいっぱいです（%1組まで）。").arg(MaxEntries);
        return false;
    }
    // Stored folded because speechInput() folds the text before looking pairs up. It also makes 髙田
    // a duplicate once 高田 is in.
    const QString w = foldVariantKanji(written.trimmed());
    if (m_byWritten.contains(w)) {
        if (why)
            *why = QStringLiteral("表記「%1」はもうあります。").arg(w);
        return false;
    }
    const QString r = reading.trimmed();
    m_entries.emplace_back(w, r);
    m_byWritten.insert(w, r);
    const int length = int(w.size());
    // Each length is listed once, since apply() does one lookup per listed length at every place
    // in the text.
    if (std::find(m_lengths.begin(), m_lengths.end(), length) == m_lengths.end()) {
        m_lengths.push_back(length);
        std::sort(m_lengths.begin(), m_lengths.end(), std::greater<>());
    }
    return true;
}

bool Readings::remove(const QString &written)
{
    const QString w = foldVariantKanji(written.trimmed());
    if (!m_byWritten.remove(w))
        return false;
    std::erase_if(m_entries, [&w](const auto &entry) { return entry.first == w; });
    // Rebuilt from the remaining pairs, because another pair may still have the removed one's
    // length.
    m_lengths.clear();
    for (const auto &entry : m_entries) {
        const int length = int(entry.first.size());
        if (std::find(m_lengths.begin(), m_lengths.end(), length) == m_lengths.end())
            m_lengths.push_back(length);
    }
    std::sort(m_lengths.begin(), m_lengths.end(), std::greater<>());
    return true;
}

QString Readings::apply(const QString &text) const
{
    if (m_entries.empty())
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        bool matched = false;
        // With 放出 and 放出駅 both listed, 放出駅前 tries three units first and takes 放出駅; 前 is then
        // copied as it stands. The position moves on in the input alone, so the reading just
        // written is not searched again.
        for (const int length : m_lengths) {
            if (at + length > text.size())
                continue;
            const auto it = m_byWritten.constFind(text.mid(at, length));
            if (it == m_byWritten.constEnd())
                continue;
            out += *it;
            at += length;
            matched = true;
            break;
        }
        if (!matched)
            out += text[at++];
    }
    return out;
}

Readings Readings::parse(const QByteArray &bytes, QStringList *problems)
{
    Readings readings;
    QStringList found;
    int unlisted = 0;
    const auto problem = [&](int line, const QString &why) {
        if (found.size() < MaxProblemLines)
            found << QStringLiteral("%1行目：%2").arg(line).arg(why);
        else
            ++unlisted;
    };
    // Empty bytes count as a new dictionary, for which toCsv() writes the heading itself.
    readings.m_fromFile = !bytes.isEmpty();
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF")) {
        readings.m_byteOrderMark = true;
        rest = rest.sliced(3);
    }
    int line = 0;
    while (!rest.isEmpty()) {
        ++line;
        const qsizetype end = rest.indexOf('\n');
        const QByteArrayView whole = end < 0 ? rest : rest.first(end + 1);
        rest = rest.sliced(whole.size());
        QByteArrayView raw = whole;
        if (raw.endsWith('\n'))
            raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
        // Every line is kept for writing back; a pair taken is marked with its 表記.
        readings.m_source.push_back({whole.toByteArray(), QString(), QString()});
        // A new stateless decoder for each line reports a sequence cut off at the line's end as an
        // error and carries nothing over, so one bad line does not spoil the next.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(raw);
        if (utf8.hasError() || text.contains(QChar(0))) {
            problem(line, QStringLiteral("UTF-8 のテキストではありません。"));
            continue;
        }
        // A comment needs its # in the first column. A line such as " #a,b" goes on to add(),
        // which trims it and refuses it.
        if (text.trimmed().isEmpty() || text.startsWith(u'#'))
            continue;
        // Further down, the same words are treated as a pair and refused, because 読 is not kana.
        if (line == 1 && text.trimmed() == QStringLiteral("表記,読み"))
            continue;
        // Tested after blank and comment lines are skipped, so a file of exactly MaxEntries pairs
        // followed by comments still counts as whole.
        if (readings.size() >= MaxEntries) {
            problem(line, QStringLiteral("辞書は%1組までです。ここから先は読みませんでした。")
                              .arg(MaxEntries));
            readings.m_whole = false;
            readings.m_source.clear();
            break;
        }
        const QStringList fields = text.split(u',');
        if (fields.size() != 2) {
            problem(line, QStringLiteral("「表記,読み」の形ではありません。"));
            continue;
        }
        QString why;
        if (!readings.add(fields[0], fields[1], &why)) {
            problem(line, why);
            continue;
        }
        // Both are the stored forms, folded and trimmed: toCsv() finds the pair by the first and
        // sees from the second whether its reading has changed.
        readings.m_source.back().written = readings.m_entries.back().first;
        readings.m_source.back().reading = readings.m_entries.back().second;
    }
    if (unlisted > 0)
        found << QStringLiteral("ほかに%1行が読めませんでした。").arg(unlisted);
    if (problems)
        *problems = found;
    return readings;
}

Readings Readings::read(const QString &path, QStringList *problems)
{
    QStringList found;
    Readings readings;
    const QString name = QFileInfo(path).fileName();
    const QFileInfo info(path);
    // exists() follows links and is false for a dangling one, so isSymLink() is asked too. Such a
    // link is then reported instead of passing for a missing file.
    if (info.exists() || info.isSymLink()) {
        QFile file(path);
        if (!isRegularFile(path) || !openRegularFile(file)) {
            found << QStringLiteral("%1 は通常のファイルではないため読みませんでした。").arg(name);
            readings.m_whole = false;
        } else {
            // One byte more than allowed is asked for, which tells a file of exactly MaxFileBytes
            // from a longer one without reading the rest.
            const QByteArray bytes = file.read(MaxFileBytes + 1);
            if (bytes.size() > MaxFileBytes) {
                found << QStringLiteral("%1 は大きすぎるため読みませんでした（%2 バイトまで）。")
                             .arg(name)
                             .arg(MaxFileBytes);
                readings.m_whole = false;
            } else {
                QStringList lines;
                readings = parse(bytes, &lines);
                for (const QString &l : std::as_const(lines))
                    found << name + QStringLiteral(" ") + l;
            }
        }
    }
    if (problems)
        *problems = found;
    return readings;
}

QByteArray Readings::toCsv() const
{
    if (!m_fromFile) {
        QString text = QStringLiteral("表記,読み\r\n");
        for (const auto &[written, reading] : m_entries)
            text += written + u',' + reading + QStringLiteral("\r\n");
        return text.toUtf8();
    }
    // The first line that has an end decides for the lines added or rewritten; CR LF stands when
    // none has one.
    QByteArray lineEnd = "\r\n";
    for (const SourceLine &line : m_source) {
        if (line.bytes.endsWith('\n')) {
            lineEnd = line.bytes.endsWith("\r\n") ? "\r\n" : "\n";
            break;
        }
    }
    QByteArray out;
    // The file's last line may have had no line end (a lone CR there only lacks its LF).
    const auto append = [&](const QByteArray &line) {
        if (!out.isEmpty() && !out.endsWith('\n'))
            out += out.endsWith('\r') ? QByteArray("\n") : lineEnd;
        out += line;
    };
    QHash<QString, bool> written;
    for (const SourceLine &line : m_source) {
        // Comments, blank lines, the heading and refused lines have no 表記 recorded and go out byte
        // for byte.
        if (line.written.isEmpty()) {
            append(line.bytes);
            continue;
        }
        const auto it = m_byWritten.constFind(line.written);
        if (it == m_byWritten.constEnd() || written.contains(line.written))
            continue;
        written.insert(line.written, true);
        // An unchanged pair keeps its own spelling and blanks. If 髙田,たかだ is removed and added
        // again as こうだ, the line becomes 高田,こうだ in the same place, although the pair now stands
        // last in m_entries.
        append(*it == line.reading ? line.bytes : (line.written + u',' + *it).toUtf8() + lineEnd);
    }
    // What is left has no line in the file and follows at the end, in the order added.
    for (const auto &[w, reading] : m_entries) {
        if (!written.contains(w))
            append((w + u',' + reading).toUtf8() + lineEnd);
    }
    return m_byteOrderMark ? "\xEF\xBB\xBF" + out : out;
}

bool Readings::save(const QString &path, QString *why) const
{
    if (!m_whole) {
        if (why)
            *why = QStringLiteral("%1 は全部を読み込めなかったため、中身を失わないよう書き込みま"
                                  "せん。")
                       .arg(QFileInfo(path).fileName());
        return false;
    }
    SafeSaveFile file(path, SafeSaveFile::Options::ownFile());
    if (file.open() && file.write(toCsv()) && file.commit())
        return true;
    if (why)
        *why = file.refused() ? QStringLiteral("%1 は通常のファイルではないため書き込めません。")
                                    .arg(QFileInfo(path).fileName())
                              : QStringLiteral("%1 を書き込めません：%2")
                                    .arg(QFileInfo(path).fileName(), file.errorString());
    return false;
}

QString speechInput(const QString &text, const Readings *readings)
{
    // Folding has to come first, as the dictionary's keys are folded: an unfolded 髙田 would miss
    // the pair for 高田.
    QString line = foldVariantKanji(text);
    if (readings)
        line = readings->apply(line);
    for (QChar &c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    // Done after the replacement above, so a line break at either end disappears instead of
    // leaving a space.
    line = line.trimmed();
    int bytes = 0;
    qsizetype end = 0;
    while (end < line.size()) {
        const bool pair =
            line[end].isHighSurrogate() && end + 1 < line.size() && line[end + 1].isLowSurrogate();
        const char32_t c =
            pair ? QChar::surrogateToUcs4(line[end], line[end + 1]) : line[end].unicode();
        // The size of the character in UTF-8. Kana take 3 bytes, so 333 of them make 999 and fit,
        // while one more would make 1002 and is left out. A surrogate pair is counted and stepped
        // over as one, so the cut cannot split it.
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
    // Takes in text after the last sentence end; blank input gives no parts at all.
    flush();
    if (!parts.isEmpty() && parts.front().size() > LongFirstSentence) {
        const qsizetype comma = parts.front().indexOf(u'、');
        // Skips a 、 at the very start, which would make a part of nothing but a pause, and one at
        // the very end, which would leave the second part empty. 次は、梅田です。 has 8 characters and
        // becomes 次は、 and 梅田です。
        if (comma > 0 && comma + 1 < parts.front().size()) {
            // A copy, because the next line overwrites the string that both halves are cut from.
            const QString first = parts.front();
            parts.front() = first.first(comma + 1);
            parts.insert(1, first.sliced(comma + 1));
        }
    }
    return parts;
}

} // namespace faruna
