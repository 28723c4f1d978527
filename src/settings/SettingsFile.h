#pragma once
// The settings file's bytes: eleven blocks one after the other, no header, no version. Integers
// little-endian; texts a 16-bit byte count and that many code page 932 bytes.

#include "operation/Failure.h"
#include "settings/SettingsRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

namespace faruna::SettingsFile {

// 356 fixed bytes plus 17 texts of at most 65535 bytes each.
constexpr qsizetype FixedBytes = 356;
constexpr int TextCount = 17;
constexpr qsizetype MaxTextBytes = 0xFFFF;
constexpr qsizetype MaxFileBytes = FixedBytes + TextCount * MaxTextBytes;

// The whole file for a record. A text whose code page 932 bytes do not fit the 16-bit count
// fails (overflow) and nothing is produced.
std::optional<Failure> encode(const SettingsRecord &record, QByteArray &bytes);

struct DecodeResult
{
    bool complete = false; // every field of the eleven blocks was in the bytes
    qsizetype consumed = 0;
};

// Reads the blocks over the record in file order and stops at the first field the bytes do not
// hold whole, so the fields past the end keep what the record held. A text count larger than
// the bytes left ends the reading there; nothing is ever allocated beyond the bytes given.
// The count of block 10 is read and ignored.
DecodeResult decode(QByteArrayView bytes, SettingsRecord &record);

// Writes the file through a temporary file in the same folder that replaces the old file only
// once every byte has reached the disk; on any failure the old file stays as it was. A target
// the writers' rule refuses (SafeSaveFile: a device, FIFO, socket, folder or dangling link)
// fails with 75 and is left untouched.
std::optional<Failure> write(const QString &path, const SettingsRecord &record);

// Called once while write() is in the middle of the file (half the bytes written and flushed to
// the temporary file); tests stop or kill the writer there. Empty: nothing is called.
void setWriteInterruptHook(std::function<void()> hook);

// Reads the file over the record. A missing file, or anything that is not a regular file, fails
// with 53, an unusable name with 52; a short file is no failure (see decode).
std::optional<Failure> read(const QString &path, SettingsRecord &record);

// Failures of this file's layer.
Failure badFileName(); // 52
Failure deviceIo();    // 57

} // namespace faruna::SettingsFile
