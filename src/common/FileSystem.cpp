#include "FileSystem.h"

#include <QDir>
#include <QFileInfo>

namespace faruna {

bool FileExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    QFileInfo info(path);
    return info.exists() && !info.isDir();
}

QString withSeparator(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/') || folder.endsWith(u'\\'))
        return folder;
    return folder + u'/';
}

QString findDataFile(const QString &folder, const QString &fileName)
{
    const QString exact = withSeparator(folder) + fileName;
    if (FileExists(exact))
        return exact;
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return withSeparator(folder) + name;
    }
    return exact;
}

} // namespace faruna
