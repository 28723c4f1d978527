#include "ModelSettings.h"

#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace faruna {

namespace {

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

bool isSectionName(QStringView name)
{
    return ModelSettings::isKey(name.toString());
}

} // namespace

ModelSettings::ModelSettings(QString path) : m_path(std::move(path)) {}

QString ModelSettings::pathFor(const QString &folder, const QString &model)
{
    QString place = folder;
    if (!place.isEmpty() && !place.endsWith(u'/'))
        place += u'/';
    return place + model + QStringLiteral(".conf");
}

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

bool ModelSettings::load()
{
    m_sections.clear();
    m_problems.clear();
    m_existed = false;
    const QString name = QFileInfo(m_path).fileName();
    const QFileInfo info(m_path);
    if (!info.exists() && !info.isSymLink())
        return true;
    m_existed = true;
    if (!isRegularFile(m_path)) {
        m_problems << QStringLiteral("%1 は通常のファイルではないため読みませんでした。").arg(name);
        return false;
    }
    const auto tooLarge = [&] {
        m_problems << QStringLiteral("%1 は大きすぎるため読みませんでした（%2 バイトまで）。")
                          .arg(name)
                          .arg(MaxFileBytes);
        return false;
    };
    if (info.size() > MaxFileBytes)
        return tooLarge();
    QFile file(m_path);
    if (!openRegularFile(file)) {
        m_problems << QStringLiteral("%1 を開けませんでした。").arg(name);
        return false;
    }
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    // The file may have grown since it was measured.
    if (bytes.size() > MaxFileBytes)
        return tooLarge();
    return parse(bytes);
}

bool ModelSettings::parse(const QByteArray &bytes)
{
    const QString name = QFileInfo(m_path).fileName();
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        m_problems
            << QStringLiteral("%1 は UTF-8 のテキストではないため読みませんでした。").arg(name);
        return false;
    }

    QString current;      // the section being read; empty before the first heading
    bool damaged = false; // the current section has a line that cannot be read
    Section values;
    int line = 0;
    int badLine = 0;
    const auto finish = [&] {
        if (current.isEmpty())
            return;
        if (damaged) {
            m_problems << QStringLiteral(
                              "%1 の [%2] は %3 行目が読めないため、既定の設定に戻しました。")
                              .arg(name, current)
                              .arg(badLine);
        } else if (m_sections.size() >= std::size_t(MaxSections)) {
            m_problems << QStringLiteral("%1 の [%2] は項目が多すぎるため読みませんでした。")
                              .arg(name, current);
        } else if (!values.empty()) {
            m_sections[current] = values;
        }
        values.clear();
        damaged = false;
    };

    for (QStringView raw : QStringView(text).split(u'\n')) {
        ++line;
        QStringView l = raw;
        if (l.endsWith(u'\r'))
            l.chop(1);
        if (l.trimmed().isEmpty() || l.startsWith(u'#'))
            continue;
        if (l.startsWith(u'[')) {
            finish();
            const QStringView inner = l.trimmed();
            if (!inner.endsWith(u']') || !isSectionName(inner.sliced(1, inner.size() - 2))) {
                // Lines up to the next good heading belong to nothing.
                current.clear();
                m_problems << QStringLiteral("%1 の %2 行目は節の見出しとして読めません。")
                                  .arg(name)
                                  .arg(line);
                continue;
            }
            current = inner.sliced(1, inner.size() - 2).toString();
            if (m_sections.count(current)) {
                // A second heading of the same name: the first one stays.
                m_problems << QStringLiteral("%1 の [%2] が二度あります。最初のものを使います。")
                                  .arg(name, current);
                current.clear();
            }
            continue;
        }
        if (current.isEmpty())
            continue;
        if (damaged)
            continue;
        const qsizetype eq = l.indexOf(u'=');
        bool ok = eq > 0;
        QString key;
        QString value;
        if (ok) {
            key = l.first(eq).trimmed().toString();
            ok = isKey(key) && !values.count(key) && values.size() < std::size_t(MaxKeysPerSection);
        }
        if (ok)
            value = unescaped(l.sliced(eq + 1), &ok);
        if (!ok) {
            damaged = true;
            badLine = line;
            continue;
        }
        values[key] = value;
    }
    finish();
    return true;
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
    return v == it->second.end() ? fallback : v->second;
}

void ModelSettings::setValue(const QString &section, const QString &key, const QString &value)
{
    if (!isKey(section) || !isKey(key))
        return;
    m_sections[section][key] = value;
}

QByteArray ModelSettings::toText() const
{
    QString text = QStringLiteral("# ファルナ: このモデルの追加の設定\n");
    for (const auto &[name, values] : m_sections) {
        text += QStringLiteral("\n[") + name + QStringLiteral("]\n");
        for (const auto &[key, value] : values)
            text += key + u'=' + escaped(value) + u'\n';
    }
    return text.toUtf8();
}

bool ModelSettings::save(QString *error) const
{
    const QString name = QFileInfo(m_path).fileName();
    SafeSaveFile file(m_path, SafeSaveFile::Options::ownFile());
    const QByteArray text = toText();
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
