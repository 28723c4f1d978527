#pragma once
// The stop button's chime from a wave file of the user's: read once, checked whole with the
// mixer's own wave reader and kept decoded, so a press never reads the disk. What makes a file
// unusable is said in words the user can act on.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

namespace faruna {

class SampleBuffer;

class ChimeFile
{
public:
    // Wave files of the user's are read up to this size.
    static constexpr qint64 MaxBytes = 16 * 1024 * 1024;

    // The rate the mixer plays at: its device's when open, else the rate it asks for.
    static int playbackRate();

    // Reads `path` (a full path to a regular file of at most MaxBytes) and decodes it at `rate`.
    // The result says why it is unusable when it is.
    static ChimeFile read(const QString &path, int rate);

    const QString &path() const { return m_path; }
    bool isUsable() const { return bool(m_samples); }
    // Why the file cannot be the chime (one Japanese sentence); empty when it can.
    const QString &problem() const { return m_problem; }
    // The sound at `rate`, converted again from the bytes read when the device plays at another
    // rate than it was decoded for; nothing when the file is unusable.
    std::shared_ptr<const SampleBuffer> samples(int rate);

    // True while the file's entry is as it was when it was read: the same file, size and time
    // of change, or still none. Only looks at the entry, never opens the file.
    bool isCurrent() const;

private:
    struct Stamp
    {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        qint64 size = 0;
        qint64 changedNs = 0;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const QString &path);

    QString m_path;
    QString m_problem;
    Stamp m_stamp;
    QByteArray m_bytes;
    std::shared_ptr<const SampleBuffer> m_samples;
};

} // namespace faruna
