#pragma once
// The kinds of place a writer may be pointed at, each made in a scratch folder, and what every
// writer must leave of each: a new file, a regular file and a link to one are written (through
// the link, which stays a link); a folder, FIFO, socket, device and a dangling link are refused
// and left as they were, with nothing new in the folder.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

namespace faruna::test {

enum class TargetKind
{
    Missing,
    Regular,
    LinkToRegular,
    LinkToLinkToRegular,
    Folder,
    Fifo,
    Socket,
    DanglingLink,
    LinkToFolder,
    LinkToFifo,
    LinkLoop,
    // A device node of the test's own (the null device, so that even a faulty writer harms
    // nothing), in place and behind a link. Made only where the test may make device nodes.
    Device,
    LinkToDevice,
};

const std::vector<TargetKind> &allTargetKinds();
const char *targetKindName(TargetKind kind);
bool targetMayBeWritten(TargetKind kind);
bool isDeviceKind(TargetKind kind);

// Makes a device node of the null device at path (where this process may); true when made.
bool makeNullDevice(const QString &path);

// A Unix socket bound at path while the returned descriptor stays open; -1 when it cannot be.
int bindUnixSocket(const QString &path);

// One target of a kind, named fileName in folder; what it leads to lies in folder/other/.
class WriteTarget
{
public:
    WriteTarget(TargetKind kind, const QString &folder, const QString &fileName);
    ~WriteTarget();
    WriteTarget(const WriteTarget &) = delete;
    WriteTarget &operator=(const WriteTarget &) = delete;

    // True when the target could be made here; only a device node may be impossible (without
    // the right to make one), and a test skips that kind then.
    bool ready() const { return m_ready; }
    // What the writer is given.
    QString path() const { return m_path; }
    // The regular file a writer must have written: the target itself or its links' file.
    QString lands() const { return m_lands; }

    // Checks the folder after a writer ran and reported `wrote`. For a kind that may be
    // written, the file it lands on must now hold `bytes` (any new content when empty) and
    // nothing but the files named in `besides` may have appeared beside it; for the others the
    // writer must have failed and left everything as it was.
    void expectAfterWrite(bool wrote, const QByteArray &bytes = {},
                          const QStringList &besides = {}) const;

    static constexpr const char *OldContent = "old content";

private:
    QStringList entries() const;

    TargetKind m_kind;
    QString m_folder;
    QString m_path;
    QString m_lands;
    QStringList m_before;
    int m_socket = -1;
    bool m_ready = false;
};

} // namespace faruna::test
