/*
 * Builds a file system entry of a chosen kind and later checks what a writer did to it. The
 * WriteTarget constructor makes the entry, puts whatever it leads to under other/ and then lists
 * the folder. A test asks ready(), hands path() to the writer and calls expectAfterWrite(), which
 * compares content, file types and a new listing with the first one. The names under other/ are
 * fixed, so each target needs a folder of its own.
 */
#include "WriteTargets.h"

#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace faruna::test {

namespace {

struct stat statusOf(const QString &path, bool followLinks)
{
    struct stat status
    {
    };
    const QByteArray native = QFile::encodeName(path);
    // A failed call leaves the mode at 0, which matches no file type, so the S_IS checks fail for
    // an entry that has vanished.
    if ((followLinks ? ::stat(native.constData(), &status)
                     : ::lstat(native.constData(), &status)) != 0)
        status.st_mode = 0;
    return status;
}

} // namespace

bool makeNullDevice(const QString &path)
{
    // Major 1, minor 3 is the null device on Linux. Making a character device needs privileges, so
    // false is an ordinary result for a normal user.
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0600, makedev(1, 3)) == 0;
}

const std::vector<TargetKind> &allTargetKinds()
{
    // Kept by hand: a new TargetKind has to be added here too, or tests that loop over this list
    // pass it by.
    static const std::vector<TargetKind> kinds{
        TargetKind::Missing,       TargetKind::Regular,
        TargetKind::LinkToRegular, TargetKind::LinkToLinkToRegular,
        TargetKind::Folder,        TargetKind::Fifo,
        TargetKind::Socket,        TargetKind::DanglingLink,
        TargetKind::LinkToFolder,  TargetKind::LinkToFifo,
        TargetKind::LinkLoop,      TargetKind::Device,
        TargetKind::LinkToDevice};
    return kinds;
}

const char *targetKindName(TargetKind kind)
{
    switch (kind) {
    case TargetKind::Missing:
        return "a new file";
    case TargetKind::Regular:
        return "a regular file";
    case TargetKind::LinkToRegular:
        return "a link to a regular file";
    case TargetKind::LinkToLinkToRegular:
        return "a link to a link to a regular file";
    case TargetKind::Folder:
        return "a folder";
    case TargetKind::Fifo:
        return "a FIFO";
    case TargetKind::Socket:
        return "a socket";
    case TargetKind::DanglingLink:
        return "a dangling link";
    case TargetKind::LinkToFolder:
        return "a link to a folder";
    case TargetKind::LinkToFifo:
        return "a link to a FIFO";
    case TargetKind::LinkLoop:
        return "a link that leads to itself";
    case TargetKind::Device:
        return "a device";
    case TargetKind::LinkToDevice:
        return "a link to a device";
    }
    return "?";
}

bool targetMayBeWritten(TargetKind kind)
{
    // A dangling link is not among these, although an ordinary creating open would follow it and
    // make the file it names.
    return kind == TargetKind::Missing || kind == TargetKind::Regular ||
           kind == TargetKind::LinkToRegular || kind == TargetKind::LinkToLinkToRegular;
}

bool isDeviceKind(TargetKind kind)
{
    return kind == TargetKind::Device || kind == TargetKind::LinkToDevice;
}

int bindUnixSocket(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    // A path that exactly fills sun_path is refused as well, since the zeroed address must keep
    // one byte to end the string.
    if (native.size() >= qsizetype(sizeof address.sun_path))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, native.constData(), std::size_t(native.size()));
    if (::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    // The caller owns the descriptor. Closing it does not remove the socket's entry from the
    // folder.
    return fd;
}

// m_lands starts as a copy of m_path, which relies on the class declaring m_path first. Only the
// two kinds that link to a regular file change it.
WriteTarget::WriteTarget(TargetKind kind, const QString &folder, const QString &fileName)
    : m_kind(kind), m_folder(folder), m_path(folder + u'/' + fileName), m_lands(m_path)
{
    const QString other = folder + QStringLiteral("/other");
    // Made for every kind, even those that put nothing in it, so it is part of the first listing.
    QDir().mkpath(other);
    const QString file = other + QStringLiteral("/file");
    const auto fifo = [&](const QString &path) {
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    };
    bool made = true;
    switch (kind) {
    case TargetKind::Missing:
        break;
    case TargetKind::Regular:
        writeFile(m_path, OldContent);
        break;
    case TargetKind::LinkToRegular:
        writeFile(file, OldContent);
        made = QFile::link(file, m_path);
        m_lands = file;
        break;
    case TargetKind::LinkToLinkToRegular:
        writeFile(file, OldContent);
        made = QFile::link(file, other + QStringLiteral("/link")) &&
               QFile::link(other + QStringLiteral("/link"), m_path);
        m_lands = file;
        break;
    case TargetKind::Folder:
        made = QDir().mkdir(m_path);
        break;
    case TargetKind::Fifo:
        made = fifo(m_path);
        break;
    case TargetKind::Socket:
        m_socket = bindUnixSocket(m_path);
        made = m_socket >= 0;
        break;
    case TargetKind::DanglingLink:
        made = QFile::link(other + QStringLiteral("/gone"), m_path);
        break;
    case TargetKind::LinkToFolder:
        made = QDir().mkdir(other + QStringLiteral("/folder")) &&
               QFile::link(other + QStringLiteral("/folder"), m_path);
        break;
    case TargetKind::LinkToFifo:
        made = fifo(other + QStringLiteral("/fifo")) &&
               QFile::link(other + QStringLiteral("/fifo"), m_path);
        break;
    case TargetKind::LinkLoop:
        // The link names its own path, so following it never reaches a file and the system reports
        // a loop.
        made = QFile::link(m_path, m_path);
        break;
    case TargetKind::Device:
        made = makeNullDevice(m_path);
        break;
    case TargetKind::LinkToDevice:
        made = makeNullDevice(other + QStringLiteral("/device")) &&
               QFile::link(other + QStringLiteral("/device"), m_path);
        break;
    }
    m_ready = made;
    // Taken last, so that the listing holds everything made above and only the writer's work can
    // differ from it.
    m_before = entries();
}

WriteTarget::~WriteTarget()
{
    if (m_socket >= 0)
        ::close(m_socket);
}

QStringList WriteTarget::entries() const
{
    QStringList names;
    // System brings in FIFOs, sockets, devices and dangling links, and Hidden brings in temporary
    // files with a leading dot. Links to folders are not entered.
    QDirIterator it(m_folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names.append(it.next());
    // The iterator promises no order, and the lists are compared item by item.
    names.sort();
    return names;
}

void WriteTarget::expectAfterWrite(bool wrote, const QByteArray &bytes,
                                   const QStringList &besides) const
{
    SCOPED_TRACE(targetKindName(m_kind));
    QStringList expected = m_before;
    if (targetMayBeWritten(m_kind)) {
        // Leaves the function when the writer reported failure, so the content and the listing are
        // not checked then.
        ASSERT_TRUE(wrote);
        const QByteArray now = readFile(m_lands);
        if (bytes.isEmpty())
            EXPECT_TRUE(!now.isEmpty() && now != OldContent);
        else
            EXPECT_EQ(now, bytes);
        // A link stays a link and leads where it led.
        if (m_lands != m_path) {
            // Fails for a writer that renames a temporary file over the link, which would leave a
            // regular file here.
            EXPECT_TRUE(QFileInfo(m_path).isSymLink());
            EXPECT_EQ(QFileInfo(m_path).canonicalFilePath(),
                      QFileInfo(m_lands).canonicalFilePath());
        }
        // A new file a.txt in folder F with a.txt.bak in besides turns the list F/other into
        // F/a.txt, F/a.txt.bak and F/other. The other writable kinds add no path of their own, as
        // theirs was there before.
        if (m_kind == TargetKind::Missing)
            expected.append(m_path);
        for (const QString &name : besides)
            expected.append(m_folder + u'/' + name);
        expected.sort();
    } else {
        EXPECT_FALSE(wrote);
        // Looks at the entry itself without following it, so a link counts as a link whatever it
        // leads to.
        const struct stat entry = statusOf(m_path, false);
        switch (m_kind) {
        case TargetKind::Folder:
            EXPECT_TRUE(S_ISDIR(entry.st_mode));
            break;
        case TargetKind::Fifo:
            EXPECT_TRUE(S_ISFIFO(entry.st_mode));
            break;
        case TargetKind::Socket:
            EXPECT_TRUE(S_ISSOCK(entry.st_mode));
            break;
        case TargetKind::Device:
            EXPECT_TRUE(S_ISCHR(entry.st_mode));
            break;
        // The refused kinds left over are all links: dangling, looping, or leading to a folder, a
        // FIFO or a device.
        default:
            EXPECT_TRUE(S_ISLNK(entry.st_mode));
            break;
        }
        // The link may be intact while a writer has replaced what lies behind it with a regular
        // file, so the far end is checked as well.
        if (m_kind == TargetKind::LinkToDevice)
            EXPECT_TRUE(S_ISCHR(statusOf(m_path, true).st_mode));
        if (m_kind == TargetKind::LinkToFifo)
            EXPECT_TRUE(S_ISFIFO(statusOf(m_path, true).st_mode));
    }
    // Nothing else appeared: no file where a dangling link pointed, no temporary file left.
    EXPECT_EQ(entries(), expected);
}

} // namespace faruna::test
