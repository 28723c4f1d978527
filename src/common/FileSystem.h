#pragma once
// File helpers shared by every part that opens user files.

#include <QString>

namespace faruna {

// True when a file of that name exists (folders do not count).
bool FileExists(const QString &path);

// A folder text as the options hold it, ready to have a file name appended: "/" is added
// when it is not empty and ends in neither "/" nor "\".
QString withSeparator(const QString &folder);

// A data file in a folder: the exact name first, then a case-insensitive match, since users
// bring files named 12.HY3 or 123Tp.csv from Windows. Returns the exact path when nothing exists.
QString findDataFile(const QString &folder, const QString &fileName);

} // namespace faruna
