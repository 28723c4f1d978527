#pragma once
// A lock on a folder, so that runs writing several files into one folder take turns.

#include <QByteArray>
#include <QString>

namespace faruna {

// Held for as long as it lives: a lock file of a given name in the folder, locked with flock
// and removed again when the lock is let go, so nothing stays behind in the user's folder. (A
// run that was waiting on the removed file sees that it is gone and tries again.) The lock file
// is only ever a regular file of its own: a link, FIFO or device put there is refused unopened.
class FolderLock
{
public:
    enum class State
    {
        Locked,
        Busy,     // still held by another after every try
        NotAFile, // something other than a regular file has the lock file's name
        Failed,   // the lock file cannot be made (errorString() says why)
    };

    // Tries `tries` times, waiting retryMs between tries through the blocking-wait seam.
    FolderLock(const QString &folder, const QString &fileName, int tries, int retryMs);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    State state() const { return m_state; }
    bool locked() const { return m_state == State::Locked; }
    QString errorString() const { return m_error; }

private:
    State tryOnce();

    QByteArray m_path;
    int m_fd = -1;
    State m_state = State::Busy;
    QString m_error;
};

} // namespace faruna
