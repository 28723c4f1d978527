#include "FolderLock.h"

#include "common/Wait.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faruna {

namespace {

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

FolderLock::FolderLock(const QString &folder, const QString &fileName, int tries, int retryMs)
    : m_path(QFile::encodeName(folder + u'/' + fileName))
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        if (attempt > 0)
            blockingWait(retryMs);
        m_state = tryOnce();
        if (m_state != State::Busy)
            return;
    }
}

FolderLock::~FolderLock()
{
    if (m_fd < 0)
        return;
    // Removed while still held, and only when the name is still this file.
    struct stat mine
    {
    };
    struct stat there
    {
    };
    if (::fstat(m_fd, &mine) == 0 && ::lstat(m_path.constData(), &there) == 0 &&
        sameFile(mine, there))
        ::unlink(m_path.constData());
    ::close(m_fd);
}

FolderLock::State FolderLock::tryOnce()
{
    struct stat entry
    {
    };
    // Opening a device can do something by itself: only a regular file is ever opened.
    if (::lstat(m_path.constData(), &entry) == 0 && !S_ISREG(entry.st_mode))
        return State::NotAFile;
    const int fd =
        ::open(m_path.constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (errno == ELOOP)
            return State::NotAFile;
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        return State::Failed;
    }
    struct stat opened
    {
    };
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return State::NotAFile;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK || error == EINTR)
            return State::Busy;
        m_error = QString::fromLocal8Bit(std::strerror(error));
        return State::Failed;
    }
    // The run before let go and removed the file while this one waited on it: a lock on a
    // removed file keeps no one out.
    struct stat now
    {
    };
    if (::lstat(m_path.constData(), &now) != 0 || !sameFile(now, opened)) {
        ::close(fd);
        return State::Busy;
    }
    m_fd = fd;
    return State::Locked;
}

} // namespace faruna
