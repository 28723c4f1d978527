#pragma once
// A settings-file writer for fixtures: the eleven blocks as a table of fields, in file order, each
// with its width, its first-run value and where it lands in the SettingsRecord. Written from the
// file's tables, not from the reader, so a field out of place or of the wrong width shows.

#include "settings/SettingsRecord.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace faruna::test {

struct SettingsField
{
    enum Kind
    {
        I16,
        I32,
        Text,
    };
    QString name;
    Kind kind = I16;
    qint64 number = 0; // I16, I32
    QString text;      // Text, written as code page 932
    // Where the field lands in a record; empty for the count of block 10, which lands nowhere.
    std::function<qint64(const SettingsRecord &)> numberOf;
    std::function<QString(const SettingsRecord &)> textOf;
    // Raw bytes after the count of a text, in place of the converted text (hand-made bytes).
    std::optional<QByteArray> rawText;
    // A count that differs from the bytes that follow (hostile files).
    std::optional<quint16> forcedCount;
};

class SettingsLayout
{
public:
    // The file a first run writes: every default, the date text of the day.
    explicit SettingsLayout(const QString &date);

    std::vector<SettingsField> fields;

    SettingsField &field(const QString &name)
    {
        for (SettingsField &f : fields)
            if (f.name == name)
                return f;
        throw std::out_of_range(name.toStdString());
    }
    SettingsLayout &set(const QString &name, qint64 number)
    {
        field(name).number = number;
        return *this;
    }
    SettingsLayout &set(const QString &name, const QString &text)
    {
        field(name).text = text;
        return *this;
    }

    // The file's bytes; a field's end offset is where the next one starts.
    QByteArray bytes() const;
    std::vector<qsizetype> fieldEnds() const;
};

} // namespace faruna::test
