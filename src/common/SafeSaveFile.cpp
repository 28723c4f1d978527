#include "SafeSaveFile.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faruna {

namespace {

// A folder this large is not looked through further for leftovers; the next save goes on.
constexpr int MaxFolderEntries = 100000;
// QSaveFile names its temporary file after the target: "." and six random ASCII letters.
constexpr qsizetype LeftoverSuffixLetters = 6;

bool isAsciiLetter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool isLeftoverName(QByteArrayView name, QByteArrayView prefix)
{
    if (name.size() != prefix.size() + LeftoverSuffixLetters || !name.startsWith(prefix))
        return false;
    const QByteArrayView suffix = name.sliced(prefix.size());
    return std::all_of(suffix.begin(), suffix.end(), isAsciiLetter);
}

bool isRegular(const QString &path)
{
    struct stat status
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool lies(const QString &path, const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    return path.startsWith(canonical.endsWith(u'/') ? canonical : canonical + u'/');
}

} // namespace

std::optional<QString> writeTarget(const QString &path, const QString &confinedTo)
{
    struct stat entry
    {
    };
    // Nothing there, or a name that cannot be reached: a new file, which the save itself
    // creates or fails to create with the system's own reason.
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &entry) != 0)
        return path;
    if (S_ISREG(entry.st_mode))
        return path;
    if (!S_ISLNK(entry.st_mode))
        return std::nullopt;
    // Empty for a dangling link or a loop.
    const QString target = QFileInfo(path).canonicalFilePath();
    if (target.isEmpty() || !isRegular(target))
        return std::nullopt;
    if (!confinedTo.isEmpty() && !lies(target, confinedTo))
        return std::nullopt;
    return target;
}

SafeSaveFile::SafeSaveFile(const QString &path) : SafeSaveFile(path, Options{}) {}

SafeSaveFile::SafeSaveFile(const QString &path, const Options &options)
    : m_path(path), m_options(options)
{
}

bool SafeSaveFile::open()
{
    ignoreFileSizeSignal();
    const std::optional<QString> target = writeTarget(m_path, m_options.confinedTo);
    m_refused = !target.has_value();
    if (m_refused)
        return false;
    if (m_options.removeLeftovers)
        removeSaveLeftovers(*target);
    // The resolved name, not the link: QSaveFile would follow a link that has changed since.
    m_file.setFileName(*target);
    return m_file.open(QIODevice::WriteOnly);
}

bool SafeSaveFile::write(QByteArrayView bytes)
{
    return m_file.isOpen() && m_file.write(bytes.data(), bytes.size()) == bytes.size();
}

bool SafeSaveFile::commit()
{
    if (!m_file.isOpen())
        return false;
    // QSaveFile's commit flushes its buffer without looking at the result: a write cut short
    // there (a full disk, the file-size limit) would still be renamed over the old file.
    if (!m_file.flush()) {
        m_error = m_file.errorString(); // cancelling puts its own words in its place
        m_file.cancelWriting();
        return false;
    }
    return m_file.commit();
}

void SafeSaveFile::cancel()
{
    if (m_file.isOpen())
        m_file.cancelWriting();
}

QString SafeSaveFile::errorString() const
{
    if (m_refused)
        return QStringLiteral("通常のファイルではありません");
    return m_error.isEmpty() ? m_file.errorString() : m_error;
}

bool saveWholeFile(const QString &path, QByteArrayView bytes, const SafeSaveFile::Options &options,
                   bool *refused, QString *error)
{
    SafeSaveFile file(path, options);
    const bool saved = file.open() && file.write(bytes) && file.commit();
    if (refused)
        *refused = file.refused();
    if (error)
        *error = saved ? QString() : file.errorString();
    if (!saved)
        file.cancel();
    return saved;
}

int removeSaveLeftovers(const QString &target)
{
    const QFileInfo info(target);
    const QByteArray prefix = QFile::encodeName(info.fileName()) + '.';
    DIR *folder = ::opendir(QFile::encodeName(info.absolutePath()).constData());
    if (!folder)
        return 0;
    const int fd = ::dirfd(folder);
    int removed = 0;
    int seen = 0;
    while (const dirent *item = ::readdir(folder)) {
        if (++seen > MaxFolderEntries)
            break;
        if (!isLeftoverName(QByteArrayView(item->d_name), prefix))
            continue;
        struct stat status
        {
        };
        if (::fstatat(fd, item->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        // A leftover is a file the save made: never a link, a folder, another user's file, or
        // a file that is also known under another name.
        if (!S_ISREG(status.st_mode) || status.st_nlink != 1 || status.st_uid != ::geteuid())
            continue;
        if (::unlinkat(fd, item->d_name, 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

void ignoreFileSizeSignal()
{
    struct sigaction current
    {
    };
    if (::sigaction(SIGXFSZ, nullptr, &current) != 0)
        return;
    if ((current.sa_flags & SA_SIGINFO) || current.sa_handler != SIG_DFL)
        return;
    struct sigaction ignore
    {
    };
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace faruna
