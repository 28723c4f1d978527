#pragma once
// The text an announcement hands to the synthesiser: variant kanji that its dictionary lacks are
// folded into their common forms (it would read 髙田 as a pause), names it misreads are given
// their readings from the user's readings dictionary (放出 → はなてん), and the text is made one
// line of bounded length, since the synthesiser reads a single line of at most 1 KiB.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace faruna {

// Folds compatibility ideographs and the variant kanji of names (髙, 﨑, 德, ...) into the
// forms the dictionary knows. Everything else stays as written, kana included.
QString foldVariantKanji(const QString &text);

// The longest UTF-8 input, in bytes, that the synthesiser reads whole.
constexpr int MaxSpeechBytes = 1000;

// The readings dictionary (読み方辞書, "yomi.csv" in the broadcast data folder): pairs of 表記
// and 読み, one a line as `表記,読み` in UTF-8 (CR LF or LF; "#" starts a comment line, a first
// line "表記,読み" is a heading). Applied to a text the longest 表記 wins at each place, and a
// reading put in is never read again, so a reading may contain another pair's 表記. A dictionary
// read from a file keeps that file's lines: written back, comments, the heading and lines it
// could not take stay where they were, and only the pairs' own lines change.
class Readings
{
public:
    static constexpr qint64 MaxFileBytes = 4 * 1024 * 1024;
    static constexpr int MaxEntries = 50000;
    static constexpr int MaxWrittenChars = 64;
    static constexpr int MaxReadingChars = 128;
    // Problems listed one by one; the rest are counted in one more line.
    static constexpr int MaxProblemLines = 20;

    static QString fileName() { return QStringLiteral("yomi.csv"); }

    // Takes every good line of a file's bytes; each bad one (not UTF-8, not two fields, an
    // empty 読み, a 表記 of one character that would rewrite every name, a 読み that is not
    // kana, a 表記 given twice) is named in *problems by its line, and the rest stay.
    static Readings parse(const QByteArray &bytes, QStringList *problems = nullptr);
    // Reads a regular file of at most MaxFileBytes; a missing file is an empty dictionary
    // without a word, a refused one an empty dictionary with the reason, naming the file.
    static Readings read(const QString &path, QStringList *problems = nullptr);
    // False when the file could not be taken in whole (not a regular file, over MaxFileBytes,
    // over MaxEntries pairs): writing this dictionary back would lose the rest, so nobody should.
    bool isWhole() const { return m_whole; }

    // Adds a pair (its 表記 folded as speech folds it); false with the reason when refused.
    bool add(const QString &written, const QString &reading, QString *why = nullptr);
    bool remove(const QString &written);
    // A pair of this 表記 (folded as speech folds it) is in the dictionary.
    bool contains(const QString &written) const
    {
        return m_byWritten.contains(foldVariantKanji(written.trimmed()));
    }
    // The pairs in the order added.
    const std::vector<std::pair<QString, QString>> &entries() const { return m_entries; }
    int size() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }

    // The text with every 表記 replaced by its 読み, longest first, left to right.
    QString apply(const QString &text) const;
    // The file's bytes: for a new dictionary the heading, then a pair a line, CR LF; for one
    // read from a file, that file's lines with changed pairs changed in place, removed pairs'
    // lines left out and new pairs added at the end, in the file's own line ends.
    QByteArray toCsv() const;
    // Writes the whole file by the writers' rule; false with a Japanese reason in *why, and
    // always for a dictionary that is not whole.
    bool save(const QString &path, QString *why = nullptr) const;

    // Why a pair cannot be taken; empty when it can.
    static QString refusal(const QString &written, const QString &reading);

    bool operator==(const Readings &other) const { return m_entries == other.m_entries; }

private:
    // A line of the file as read; `written` is empty for a line that is not a pair taken.
    struct SourceLine
    {
        QByteArray bytes; // with its line end, the file's byte-order mark left out
        QString written;
        QString reading;
    };

    std::vector<SourceLine> m_source;
    bool m_fromFile = false;
    bool m_byteOrderMark = false;
    bool m_whole = true;
    std::vector<std::pair<QString, QString>> m_entries;
    QHash<QString, QString> m_byWritten;
    std::vector<int> m_lengths; // distinct 表記 lengths in UTF-16 units, longest first
};

// foldVariantKanji, then the readings dictionary when one is given, control characters and line
// breaks made spaces, blanks at the ends removed, then cut at a character boundary to
// MaxSpeechBytes bytes of UTF-8. Every text spoken goes through here.
QString speechInput(const QString &text, const Readings *readings = nullptr);

// A prepared input cut into parts that can be synthesised side by side and heard back to back:
// after every sentence end (。！？), and the first sentence once more after its first 、 ("次は、")
// when it is longer than a few characters, so that the first part is short and heard soon.
QStringList speechParts(const QString &input);

} // namespace faruna
