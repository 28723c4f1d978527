#pragma once
// File helpers shared by every part that opens user files.

#include <QString>

class QFile;

namespace faruna {

// True when path names a regular file, directly or through symbolic links. A folder, FIFO,
// device or socket is not one: reading it could block forever or never end, so every reader of
// outside files treats it as missing.
bool isRegularFile(const QString &path);

// True when a file of that name exists; only regular files count (see isRegularFile).
bool FileExists(const QString &path);

// Opens file (by its fileName()) read-only when it is a regular file. The check is made on the
// opened descriptor, so a FIFO put in the file's place between a check and the open neither
// blocks nor counts. False otherwise; for a file that cannot be opened at all, file.error()
// tells why.
bool openRegularFile(QFile &file);

// A folder text as the options hold it, ready to have a file name appended: every "\" becomes
// "/" (folder texts come from Windows), and "/" is added when it is not empty and does not end
// in one.
QString withSeparator(const QString &folder);

// A data file in a folder: the exact name first, then a case-insensitive match, since users
// bring files named 12.HY3 or 123Tp.csv from Windows. Returns the exact path when nothing exists.
QString findDataFile(const QString &folder, const QString &fileName);

} // namespace faruna
