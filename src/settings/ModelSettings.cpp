/*
 * Reads a sectioned text file and writes it back with few changed bytes. Parsing cuts the file
 * into parts that keep their text exactly as read, and copies the values of usable sections into
 * m_sections, which the getters and setters work on. Writing walks the parts in file order,
 * compares each with m_sections, and copies, merges or replaces it, then appends the sections that
 * no part stands for. A failed load sets m_unreadable, which blocks saving until a later load
 * clears it.
 */
#include "ModelSettings.h"

#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace faruna {

namespace {

// The reverse of escaped(). A backslash at the very end, or one before a character other than n, r
// or a backslash, fails the whole value; *ok is set on every path, so the caller need not rely on
// its old content.
QString unescaped(QStringView text, bool *ok)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\\') {
            out += c;
            continue;
        }
        // Steps on to the character after the backslash; the loop's own ++i then passes it, so an
        // escaped backslash is not taken as the start of another escape.
        if (++i == text.size()) {
            *ok = false;
            return QString();
        }
        switch (text[i].unicode()) {
        case u'n':
            out += u'\n';
            break;
        case u'r':
            out += u'\r';
            break;
        case u'\\':
            out += u'\\';
            break;
        default:
            *ok = false;
            return QString();
        }
    }
    *ok = true;
    return out;
}

// A raw line feed would split the value over two lines, and a raw carriage return at its end would
// be cut off by lineAt() as part of the line end. Backslashes are doubled so that a value holding
// a backslash and an n does not come back as a line feed.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

constexpr QByteArrayView ByteOrderMark("\xEF\xBB\xBF");

// The line [from, the next line feed or the end) without its line end.
QByteArrayView lineAt(const QByteArray &bytes, qsizetype from, qsizetype *next)
{
    // With no line feed left, the line runs to the end of the bytes and *next becomes their size,
    // which ends the callers' loops. For "a=1\r\nb=2" from 0, end is 4, *next is 5 and the line is
    // "a=1". The result is a view into bytes, valid only while these are unchanged.
    const qsizetype end = bytes.indexOf('\n', from);
    *next = end < 0 ? bytes.size() : end + 1;
    QByteArrayView line(bytes.constData() + from, (end < 0 ? bytes.size() : end) - from);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

bool isBlankOrComment(QByteArrayView line)
{
    // A "#" counts only in the first column. An indented one makes the line a key line, which then
    // has to parse as such.
    return line.trimmed().isEmpty() || line.startsWith('#');
}

// The name of a heading line "[name]" (ASCII, found on the bytes); empty when it is none.
QString headingName(QByteArrayView line)
{
    const QByteArrayView inner = line.trimmed();
    // Three bytes is the shortest heading with a name, such as "[a]". Latin-1 gives one character
    // for each byte, so decoding cannot fail here, and isKey() turns away bytes outside ASCII.
    if (!inner.startsWith('[') || !inner.endsWith(']') || inner.size() < 3)
        return QString();
    const QString name = QString::fromLatin1(inner.sliced(1, inner.size() - 2));
    return ModelSettings::isKey(name) ? name : QString();
}

// A key line "key=value", decoded on its own; false when it cannot be read.
bool keyLine(QByteArrayView line, QString *key, QString *value)
{
    // A decoder made for this line alone carries over no error and no half-read character from the
    // line before.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(line);
    if (utf8.hasError())
        return false;
    const qsizetype eq = text.indexOf(u'=');
    // Refuses a line without "=" as well as one with nothing before it. Only the key is trimmed:
    // "scale = 2" gives the key "scale" and the value " 2", with its blank.
    if (eq <= 0)
        return false;
    *key = QStringView(text).first(eq).trimmed().toString();
    if (!ModelSettings::isKey(*key))
        return false;
    bool ok = false;
    *value = unescaped(QStringView(text).sliced(eq + 1), &ok);
    return ok;
}

// Ends a line that the file ended without a line end (a lone CR there only lacks its LF).
void endLine(QByteArray &line, const QByteArray &lineEnd)
{
    if (!line.isEmpty() && !line.endsWith('\n'))
        line += line.endsWith('\r') ? QByteArray("\n") : lineEnd;
}

// The comment lines of a section's bytes, with their line ends.
QByteArray commentLines(const QByteArray &bytes)
{
    QByteArray kept;
    for (qsizetype at = 0; at < bytes.size();) {
        qsizetype next = 0;
        const QByteArrayView line = lineAt(bytes, at, &next);
        if (line.startsWith('#'))
            kept += bytes.sliced(at, next - at);
        at = next;
    }
    return kept;
}

void appendText(QByteArray &out, const QByteArray &text, const QByteArray &lineEnd)
{
    // Closes the text written so far first, since a part that ended the file without a line end
    // may now be followed by another.
    endLine(out, lineEnd);
    out += text;
}

} // namespace

ModelSettings::ModelSettings(QString path) : m_path(std::move(path)) {}

QString ModelSettings::pathFor(const QString &folder, const QString &model)
{
    // An empty folder stays empty, giving a relative "model.conf" instead of a path at the root.
    QString place = folder;
    if (!place.isEmpty() && !place.endsWith(u'/'))
        place += u'/';
    return place + model + QStringLiteral(".conf");
}

// Holds for section names as well as keys: 1 to 64 characters from the ASCII set. As "=",
// brackets, "#" and blanks are excluded, a name that passes can be written into a heading or key
// line and read back the same.
bool ModelSettings::isKey(const QString &key)
{
    if (key.isEmpty() || key.size() > 64)
        return false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        const bool ok = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') ||
                        (u >= u'0' && u <= u'9') || u == u'.' || u == u'_' || u == u'-';
        if (!ok)
            return false;
    }
    return true;
}

void ModelSettings::problem(const QString &text)
{
    if (m_problems.size() < MaxProblemLines)
        m_problems << text;
    else
        ++m_unlisted;
}

bool ModelSettings::load()
{
    m_sections.clear();
    m_parts.clear();
    m_problems.clear();
    m_unlisted = 0;
    m_unreadable.clear();
    m_lineEnd = "\n";
    m_existed = false;
    const QString name = QFileInfo(m_path).fileName();
    const QFileInfo info(m_path);
    // exists() follows links and is false for a dangling one, so the link itself is asked for too;
    // such a path is not treated as a missing file.
    if (!info.exists() && !info.isSymLink())
        return true;
    m_existed = true;
    // Storing the reason in m_unreadable is what makes save() refuse later. The lambda returns
    // false so that each check can report and leave load() in one statement.
    const auto unreadable = [&](const QString &why) {
        m_unreadable = why;
        m_problems << QStringLiteral("%1 は%2ため読みませんでした。中身を失わないよう、このファイル"
                                     "には書き込みません（設定を変えても保存されません）。")
                          .arg(name, why);
        return false;
    };
    if (!isRegularFile(m_path))
        return unreadable(QStringLiteral("通常のファイルではない"));
    const QString tooLarge = QStringLiteral("大きすぎる（%1 バイトまで）").arg(MaxFileBytes);
    if (info.size() > MaxFileBytes)
        return unreadable(tooLarge);
    QFile file(m_path);
    if (!openRegularFile(file))
        return unreadable(QStringLiteral("開けなかった"));
    // Asking for one byte over the limit tells a file of exactly MaxFileBytes, which is accepted,
    // from a longer one.
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    // The file may have grown since it was measured.
    if (bytes.size() > MaxFileBytes)
        return unreadable(tooLarge);
    parse(bytes);
    return true;
}

void ModelSettings::parse(const QByteArray &bytes)
{
    m_sections.clear();
    m_parts.clear();
    m_problems.clear();
    m_unlisted = 0;
    if (bytes.isEmpty())
        return;
    const QString name = QFileInfo(m_path).fileName();
    const qsizetype firstBreak = bytes.indexOf('\n');
    // The first line break decides for the whole file, and only newly written lines use it; in a
    // file with mixed line ends the kept lines stay as they are.
    m_lineEnd = firstBreak > 0 && bytes[firstBreak - 1] == '\r' ? "\r\n" : "\n";

    std::map<QString, bool> seen; // section names met so far
    m_parts.push_back(Part{});
    int headingLine = 0;
    int badLine = 0; // the current section's first line that cannot be read
    // Settles the last part once all its lines are in, so it must run before the next part is
    // pushed and once more after the loop. Exactly one case applies, in this order: bad heading,
    // repeated name, bad line, too many sections, usable. Every case but the last leaves the part
    // Unread and drops its values.
    const auto finish = [&] {
        Part &part = m_parts.back();
        if (part.kind == Part::Kind::Preamble)
            return;
        if (part.name.isEmpty()) {
            problem(QStringLiteral("%1 の %2 行目は節の見出しとして読めません。その節は使わず、"
                                   "ファイルにそのまま残します。")
                        .arg(name)
                        .arg(headingLine));
        } else if (seen[part.name]) {
            problem(QStringLiteral("%1 の [%2] が二度あります（%3 行目）。最初のものを使い、"
                                   "二つ目はファイルにそのまま残します。")
                        .arg(name, part.name)
                        .arg(headingLine));
        } else if (badLine > 0) {
            // A damaged section still claims its name, so a later intact section of the same name
            // is reported as a repeat and not used. toText() relies on this: a Used part is always
            // the first of its name.
            seen[part.name] = true;
            problem(QStringLiteral("%1 の [%2] は %3 行目が読めないため使わず、既定の設定で動き"
                                   "ます。この節はファイルにそのまま残します。")
                        .arg(name, part.name)
                        .arg(badLine));
        } else if (m_sections.size() >= std::size_t(MaxSections)) {
            seen[part.name] = true;
            problem(QStringLiteral("%1 の [%2] は節が多すぎるため使いません（%3 節まで）。この節は"
                                   "ファイルにそのまま残します。")
                        .arg(name, part.name)
                        .arg(MaxSections));
        } else {
            seen[part.name] = true;
            part.kind = Part::Kind::Used;
            // A section without keys is Used but gets no entry in m_sections, so hasSection() is
            // false for it and it does not count towards MaxSections.
            if (!part.values.empty())
                m_sections[part.name] = part.values;
            return;
        }
        part.values.clear();
    };

    int line = 0;
    qsizetype at = 0;
    while (at < bytes.size()) {
        ++line;
        qsizetype next = 0;
        QByteArrayView text = lineAt(bytes, at, &next);
        // The mark is skipped only for recognising the line; the part's bytes below still take it
        // in.
        if (line == 1 && text.startsWith(ByteOrderMark))
            text = text.sliced(ByteOrderMark.size());
        if (text.startsWith('[')) {
            finish();
            Part part;
            part.kind = Part::Kind::Unread;
            part.name = headingName(text);
            m_parts.push_back(std::move(part));
            headingLine = line;
            badLine = 0;
        } else if (m_parts.back().kind != Part::Kind::Preamble && badLine == 0 &&
                   !isBlankOrComment(text)) {
            Section &values = m_parts.back().values;
            QString key;
            QString value;
            // A repeated key or one past the 256th makes the section unusable, just like a line
            // that does not parse. After the first bad line the rest is no longer decoded, only
            // collected as bytes.
            if (keyLine(text, &key, &value) && !values.count(key) &&
                values.size() < std::size_t(MaxKeysPerSection))
                values[key] = value;
            else
                badLine = line;
        }
        m_parts.back().bytes += bytes.sliced(at, next - at);
        at = next;
    }
    finish();
    // Added directly, not through problem(), which would count this line instead of listing it
    // once the list is full.
    if (m_unlisted > 0)
        m_problems << QStringLiteral(
                          "%1 には、ほかに%2か所使えない部分があります（ファイルにそのまま"
                          "残します）。")
                          .arg(name)
                          .arg(m_unlisted);
}

bool ModelSettings::hasSection(const QString &name) const
{
    return m_sections.count(name) != 0;
}

ModelSettings::Section ModelSettings::section(const QString &name) const
{
    const auto it = m_sections.find(name);
    return it == m_sections.end() ? Section() : it->second;
}

void ModelSettings::setSection(const QString &name, const Section &values)
{
    if (!isKey(name))
        return;
    Section kept;
    for (const auto &[key, value] : values) {
        if (isKey(key))
            kept[key] = value;
    }
    // Values whose keys are all invalid have the same effect as an empty section: the stored one
    // is removed.
    if (kept.empty())
        m_sections.erase(name);
    else
        m_sections[name] = kept;
}

QString ModelSettings::value(const QString &section, const QString &key,
                             const QString &fallback) const
{
    const auto it = m_sections.find(section);
    if (it == m_sections.end())
        return fallback;
    const auto v = it->second.find(key);
    // A key stored with an empty value returns that empty value; the fallback is for an absent key
    // or section.
    return v == it->second.end() ? fallback : v->second;
}

void ModelSettings::setValue(const QString &section, const QString &key, const QString &value)
{
    if (!isKey(section) || !isKey(key))
        return;
    m_sections[section][key] = value;
}

QByteArray ModelSettings::sectionText(const QString &name, const Section &values) const
{
    QByteArray text = "[" + name.toLatin1() + "]" + m_lineEnd;
    for (const auto &[key, value] : values)
        text += (key + u'=' + escaped(value)).toUtf8() + m_lineEnd;
    return text;
}

// A section as read, with its changed values put in: comments, blank lines, the order and the
// spelling of unchanged lines stay; keys no longer held go, new keys follow the last key line.
QByteArray ModelSettings::mergedText(const Part &part, const Section &values) const
{
    std::vector<QByteArray> lines;
    // Index 0 is the heading, so without any key line new keys go directly below it. With the
    // lines "[view]", "scale=2", "# note" it becomes 2, and a new key lands between "scale=2" and
    // the comment.
    std::size_t afterLastKey = 1;
    std::map<QString, bool> written;
    qsizetype at = 0;
    while (at < part.bytes.size()) {
        qsizetype next = 0;
        const QByteArrayView text = lineAt(part.bytes, at, &next);
        const QByteArray raw = part.bytes.sliced(at, next - at);
        at = next;
        QString key;
        QString value;
        // lines.empty() marks the heading, which is kept raw and never tried as a key.
        if (lines.empty() || isBlankOrComment(text) || !keyLine(text, &key, &value)) {
            lines.push_back(raw);
            continue;
        }
        const auto it = values.find(key);
        if (it == values.end())
            continue;
        written[key] = true;
        lines.push_back(
            it->second == value ? raw : (key + u'=' + escaped(it->second)).toUtf8() + m_lineEnd);
        afterLastKey = lines.size();
    }
    // The last line of the file may have had no line end.
    for (QByteArray &l : lines)
        endLine(l, m_lineEnd);
    std::vector<QByteArray> added;
    for (const auto &[key, value] : values) {
        if (!written.count(key))
            added.push_back((key + u'=' + escaped(value)).toUtf8() + m_lineEnd);
    }
    lines.insert(lines.begin() + qsizetype(afterLastKey), added.begin(), added.end());
    QByteArray text;
    for (const QByteArray &l : lines)
        text += l;
    return text;
}

QByteArray ModelSettings::toText() const
{
    QByteArray out;
    if (m_parts.empty())
        out = QByteArray("# ファルナ: このモデルの追加の設定") + m_lineEnd;
    std::map<QString, bool> written;
    for (const Part &part : m_parts) {
        const auto now = part.name.isEmpty() ? m_sections.end() : m_sections.find(part.name);
        const bool held = now != m_sections.end();
        switch (part.kind) {
        case Part::Kind::Preamble:
            out += part.bytes;
            break;
        case Part::Kind::Used:
            written[part.name] = true;
            // An entry missing from m_sections means "unchanged" if the part had no values when
            // read, and "removed" if it had some.
            if (held ? now->second == part.values : part.values.empty())
                appendText(out, part.bytes, m_lineEnd);
            else if (held)
                appendText(out, mergedText(part, now->second), m_lineEnd);
            else
                appendText(out, commentLines(part.bytes), m_lineEnd); // the section removed
            break;
        case Part::Kind::Unread:
            // Bytes are kept if nothing is stored under the name, or if an earlier part has
            // already written it. Otherwise a repeated section would put the same values into the
            // file twice.
            if (!held || written.count(part.name)) {
                appendText(out, part.bytes, m_lineEnd);
                break;
            }
            // The feature has stored new values in place of a section it could not read: they
            // are written here, and the old lines follow as comments for the user to compare.
            written[part.name] = true;
            appendText(out, sectionText(part.name, now->second), m_lineEnd);
            out += QByteArray("# 次の行は読めなかった元の [") + part.name.toLatin1() +
                   QByteArray("] です（ファルナは使っていません）。") + m_lineEnd;
            for (qsizetype at = 0; at < part.bytes.size();) {
                qsizetype end = part.bytes.indexOf('\n', at);
                end = end < 0 ? part.bytes.size() : end + 1;
                QByteArray l = part.bytes.sliced(at, end - at);
                endLine(l, m_lineEnd);
                out += "# " + l;
                at = end;
            }
            break;
        }
    }
    // What is left has no part in the file, such as sections added since loading. Each goes to the
    // end after a blank line, in name order.
    for (const auto &[name, values] : m_sections) {
        if (written.count(name))
            continue;
        appendText(out, m_lineEnd + sectionText(name, values), m_lineEnd);
    }
    return out;
}

// Leaves the parts as they were read, so a second save merges the current values into the bytes of
// the last load again, not into its own earlier output.
bool ModelSettings::save(QString *error) const
{
    const QString name = QFileInfo(m_path).fileName();
    if (!m_unreadable.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 は%2ため読めなかったので、中身を失わないよう書き込みませ"
                                    "ん。ファイルを直すか別の場所へ移してから起動し直すと、設定を"
                                    "保存できます。")
                         .arg(name, m_unreadable);
        return false;
    }
    SafeSaveFile file(m_path, SafeSaveFile::Options::ownFile());
    const QByteArray text = toText();
    // The order matters: commit() is reached only if opening and writing both succeeded.
    if (file.open() && file.write(text) && file.commit())
        return true;
    if (error) {
        *error = file.refused()
                     ? QStringLiteral("%1 は通常のファイルではないため書き込めません。").arg(name)
                     : QStringLiteral("%1 を書き込めません：%2").arg(name, file.errorString());
    }
    return false;
}

} // namespace faruna
