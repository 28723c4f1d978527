/*
 * Checks for regular files, opens them for reading, and finds data files whatever the case of
 * their names. The search joins folder and name through the separator helper and tests the exact
 * path before it lists the folder. No state is kept, so an answer about a path holds only for the
 * moment of the call.
 */
#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faruna {

bool isRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    return ::stat(native.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool FileExists(const QString &path)
{
    return isRegularFile(path);
}

bool openRegularFile(QFile &file)
{
    const QByteArray native = QFile::encodeName(file.fileName());
    if (native.isEmpty())
        return false;
    // Without O_NONBLOCK, opening a FIFO for reading waits for a writer.
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Let QFile meet the same failure, so that its error says why (missing, no access).
        if (!isRegularFile(file.fileName()) && QFileInfo::exists(file.fileName()))
            return false;
        // Success here means something changed since the first open failed; this handle never
        // passed the descriptor check, so it is closed again.
        if (file.open(QIODevice::ReadOnly)) {
            file.close();
            return false;
        }
        return false;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // Only the open needed O_NONBLOCK; later reads go through an ordinary blocking descriptor.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

QString withSeparator(const QString &folder)
{
    QString path = folder;
    path.replace(u'\\', u'/');
    // Empty stays empty: "/" added to it would turn a relative name into one under the root.
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString findDataFile(const QString &folder, const QString &fileName)
{
    const QString exact = withSeparator(folder) + fileName;
    if (FileExists(exact))
        return exact;
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : withSeparator(folder));
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        // With "data\route" and "12.hy3", an entry "12.HY3" gives "data/route/12.HY3"; of several
        // matches the first listed wins.
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return withSeparator(folder) + name;
    }
    return exact;
}

} // namespace faruna
