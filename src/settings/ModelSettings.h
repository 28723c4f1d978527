#pragma once
// The model's settings beyond its .in4: one UTF-8 text file beside it (model name + ".conf")
// with a section per feature of the simulator that the display itself never had (the panel's
// view, the voice, the control interface, the stop button, the kind of display ...).
//
//   # comment
//   [view]
//   scale=2
//   monitor=HDMI-1
//
// Keys are ASCII letters, digits and "._-"; a value is the rest of its line, with "\n", "\r" and
// "\\" standing for a line feed, a carriage return and a backslash. A section whose lines cannot
// be read is dropped whole: its feature falls back to its defaults, and problems() says so once.
// The file is read only as a regular file of at most MaxFileBytes.

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>

namespace faruna {

class ModelSettings
{
public:
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    static constexpr int MaxSections = 64;
    static constexpr int MaxKeysPerSection = 256;

    using Section = std::map<QString, QString>;

    explicit ModelSettings(QString path = QString());

    // model name + ".conf" in folder (which may lack its trailing "/").
    static QString pathFor(const QString &folder, const QString &model);

    QString path() const { return m_path; }
    // True when the file was there at the last load().
    bool existed() const { return m_existed; }

    // Reads the file; a missing one leaves every section empty and says nothing. Returns false
    // when the whole file had to be ignored (not a regular file, too large, not UTF-8).
    bool load();
    // What load() had to drop, one Japanese line each, naming the file and the section.
    QStringList problems() const { return m_problems; }

    bool hasSection(const QString &name) const;
    Section section(const QString &name) const;
    // Replaces a section whole (an empty one removes it).
    void setSection(const QString &name, const Section &values);
    QString value(const QString &section, const QString &key,
                  const QString &fallback = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    // The whole file's text, as save() writes it.
    QByteArray toText() const;
    // Parses text into this object's sections, recording problems; used by load(). False when
    // the text is not UTF-8 and nothing was taken.
    bool parse(const QByteArray &text);

    // Writes the whole file; the old one is replaced only once the new one is whole. False with
    // a Japanese reason in *error on failure.
    bool save(QString *error = nullptr) const;

    static bool isKey(const QString &key);

private:
    QString m_path;
    bool m_existed = false;
    std::map<QString, Section> m_sections;
    QStringList m_problems;
};

} // namespace faruna
