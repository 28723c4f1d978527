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
// "\\" standing for a line feed, a carriage return and a backslash. Headings are found on the
// bytes and each section is decoded on its own, so one bad byte costs only its own section. A
// section that cannot be read is not used (its feature runs on its defaults, and problems() says
// so once) but its bytes are written back unchanged by every save, for the user to mend; once its
// feature stores new values, they take its place and the old lines follow them as comments.
// Comment lines (never decoded) and sections nobody changed keep their bytes too; a section its
// feature removes leaves its comment lines behind. The file is read only as a regular file of at
// most MaxFileBytes; a file that could not be read at all is never written.

#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

namespace faruna {

class ModelSettings
{
public:
    static constexpr qint64 MaxFileBytes = 1024 * 1024;
    static constexpr int MaxSections = 64;
    static constexpr int MaxKeysPerSection = 256;
    // Problems listed one by one; the rest are counted in one more line.
    static constexpr int MaxProblemLines = 20;

    using Section = std::map<QString, QString>;

    explicit ModelSettings(QString path = QString());

    // model name + ".conf" in folder (which may lack its trailing "/").
    static QString pathFor(const QString &folder, const QString &model);

    QString path() const { return m_path; }
    // True when the file was there at the last load().
    bool existed() const { return m_existed; }

    // Reads the file; a missing one leaves every section empty and says nothing. Returns false
    // when the whole file had to be ignored (not a regular file, too large, unreadable); save()
    // then refuses to replace it.
    bool load();
    // What load() could not use, one Japanese line each, naming the file and the section.
    QStringList problems() const { return m_problems; }

    bool hasSection(const QString &name) const;
    Section section(const QString &name) const;
    // Replaces a section whole (an empty one removes it).
    void setSection(const QString &name, const Section &values);
    QString value(const QString &section, const QString &key,
                  const QString &fallback = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);

    // The whole file's bytes, as save() writes them.
    QByteArray toText() const;
    // Takes a file's bytes into this object's sections, keeping every part it cannot use as it
    // was and recording a problem for it; used by load().
    void parse(const QByteArray &bytes);

    // Writes the whole file; the old one is replaced only once the new one is whole. False with
    // a Japanese reason in *error on failure, or when load() could not read the file at all.
    bool save(QString *error = nullptr) const;

    static bool isKey(const QString &key);

private:
    // A stretch of the file as read: what came before the first heading, or a heading and the
    // lines up to the next one.
    struct Part
    {
        enum class Kind
        {
            Preamble, // before the first heading
            Used,     // the section of its name whose values were taken
            Unread,   // a damaged section, a second one of a name, a bad heading's lines
        };
        Kind kind = Kind::Preamble;
        QString name; // the section's name; empty for the preamble and a bad heading
        QByteArray bytes;
        Section values; // what a Used part held when read
    };

    void problem(const QString &text);
    QByteArray sectionText(const QString &name, const Section &values) const;
    QByteArray mergedText(const Part &part, const Section &values) const;

    QString m_path;
    bool m_existed = false;
    QString m_unreadable; // why load() could not read the file at all
    std::vector<Part> m_parts;
    QByteArray m_lineEnd = "\n"; // the file's own line end, for lines written anew
    std::map<QString, Section> m_sections;
    QStringList m_problems;
    int m_unlisted = 0; // problems past MaxProblemLines
};

} // namespace faruna
