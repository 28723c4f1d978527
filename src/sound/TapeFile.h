#pragma once
// The announcement file of a route ("<route>tp.csv"): one announcement a line in code page 932,
// lines ended by CR LF, exactly three fields: the words (in double quotes when they hold a
// comma), the step flag and the sound flag, both 16-bit decimal numbers. As a Basic program's
// Input # reads such a file, a flag may stand in double quotes too ("t","1","2", as some CSV
// exporters write every field), and a Ctrl-Z (0x1A) ends the file: what follows it is not read.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace faruna {

// One announcement of the tape.
struct TapeEntry
{
    QString text;
    qint16 stepFlag = 0;  // 1: the fare data moves one stop with the tape
    qint16 soundFlag = 0; // 1, 2, 3: the pre-announcement sound to play first

    bool operator==(const TapeEntry &) const = default;
};

enum class TapeFileError
{
    Missing,     // no regular file of that name
    TooLarge,    // more bytes than an announcement file may hold
    Unreadable,  // the file could not be opened or read
    BadEncoding, // bytes that are not code page 932
    NoLines,     // nothing in the file: a tape without entries cannot be used
    EmptyLine,   // an empty line anywhere, also after the last entry
    BadLine,     // not three fields, an unclosed quote, or a flag that is not a 16-bit number
};

struct TapeFileFailure
{
    TapeFileError error = TapeFileError::Unreadable;
    int line = 0; // 1-based line of the fault, 0 when the fault has no line

    // One Japanese line for a user, naming the line when there is one.
    QString text() const;
};

struct TapeFileResult
{
    std::vector<TapeEntry> entries; // meaningless when failure is set
    std::optional<TapeFileFailure> failure;
    QString path; // the file readTapeFile was given; empty for bytes parsed as they are

    bool ok() const { return !failure; }
    // 1-based line of the fault; 0 when the file was read or the fault has no line.
    int line() const { return failure ? failure->line : 0; }
    // True when there was a file but it was not taken: its size or contents were refused, or it
    // could not be read. A missing file is not refused, only missing.
    bool refused() const { return failure && failure->error != TapeFileError::Missing; }
    // Why the file was not taken, in one Japanese line for a user: the file's name, the line
    // when there is one, and the reason ("12tp.csv 3行目：空の行があります。"). Empty when read.
    QString reason() const;
};

// Limits checked before anything is allocated from a file's contents.
constexpr qint64 MaxTapeFileBytes = 1024 * 1024;
constexpr int MaxTapeEntries = 10000;

// The whole file's bytes, as read from disk.
TapeFileResult parseTapeFile(const QByteArray &bytes);

// Reads a file by path; only a regular file counts.
TapeFileResult readTapeFile(const QString &path);

// The announcement file of a route in the broadcast data folder: folder + route + "tp.csv",
// the name matched without regard to letter case.
QString tapeFilePath(const QString &folder, const QString &route);

// The file bytes for entries, every text quoted, CR LF after every line. Fails (nullopt) for no
// entries, or when a text holds a double quote, a line break, a Ctrl-Z or a character that code
// page 932 cannot hold, since the reader could not give such a text back.
std::optional<QByteArray> writeTapeFile(const std::vector<TapeEntry> &entries);

} // namespace faruna
