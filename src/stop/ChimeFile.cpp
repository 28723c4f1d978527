/*
 * Turns the path of a wave file into decoded samples or one sentence saying why it cannot. read()
 * records the entry's stamp, refuses what the entry alone rules out, then reads the bytes and
 * decodes them, stopping at the first problem. isCurrent() later compares a new stamp with the
 * recorded one, and samples() converts the kept bytes when the rate differs.
 */
#include "ChimeFile.h"

#include "common/FileSystem.h"
#include "sound/AudioMixer.h"
#include "sound/SampleBuffer.h"
#include "sound/SdlLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace faruna {

namespace {

// Why a file is no wave file the chime can be, before its bytes are looked at; empty when
// nothing against it can be seen from its entry.
QString entryProblem(const QString &path)
{
    if (QDir::isRelativePath(path))
        return QStringLiteral("「/」から始まる完全なパスで指定してください。");
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("ファイルがありません。");
    if (info.isDir())
        return QStringLiteral("フォルダーです。WAVE ファイルを選んでください。");
    // Tested before the size, since a pipe or device can report zero bytes and would be called an
    // empty file.
    if (!info.isFile())
        return QStringLiteral("普通のファイルではありません（名前付きパイプやデバイスなど）。");
    if (info.size() == 0)
        return QStringLiteral("空のファイルです。");
    if (info.size() > ChimeFile::MaxBytes)
        return QStringLiteral("ファイルが大きすぎます（%1 MB まで）。")
            .arg(ChimeFile::MaxBytes / (1024 * 1024));
    return QString();
}

} // namespace

int ChimeFile::playbackRate()
{
    const int rate = AudioMixer::instance().sampleRate();
    // A rate of zero or less from the mixer gives way to the preferred one, so decoding gets a
    // usable rate.
    return rate > 0 ? rate : AudioMixer::PreferredRate;
}

ChimeFile::Stamp ChimeFile::stampOf(const QString &path)
{
    Stamp stamp;
    const QByteArray native = QFile::encodeName(path);
    struct stat status
    {
    };
    // An empty path or a failed stat gives the default stamp, so a file that is still missing
    // compares equal and counts as current.
    if (native.isEmpty() || ::stat(native.constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    stamp.device = std::uint64_t(status.st_dev);
    stamp.inode = std::uint64_t(status.st_ino);
    stamp.size = qint64(status.st_size);
    // Seconds are widened to 64 bits before the multiplication; 2 s and 5 ns become 2000000005.
    stamp.changedNs = qint64(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec;
    return stamp;
}

ChimeFile ChimeFile::read(const QString &path, int rate)
{
    ChimeFile chime;
    chime.m_path = path;
    // Taken before the bytes: a file changed while it is read differs from it afterwards, and
    // is read again.
    chime.m_stamp = stampOf(path);
    chime.m_problem = entryProblem(path);
    if (!chime.m_problem.isEmpty())
        return chime;
    QFile file(path);
    if (!openRegularFile(file)) {
        // Put in its place since it was looked at, or not readable by this user.
        chime.m_problem = isRegularFile(path)
                              ? QStringLiteral("ファイルを開けません（読む権限がないなど）。")
                              : entryProblem(path);
        if (chime.m_problem.isEmpty())
            chime.m_problem = QStringLiteral("ファイルを開けません。");
        return chime;
    }
    // The file may have grown since its size was looked at; one byte beyond the limit is enough to
    // show that, without reading the rest.
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.isEmpty()) {
        chime.m_problem = QStringLiteral("空のファイルです。");
        return chime;
    }
    if (bytes.size() > MaxBytes) {
        chime.m_problem =
            QStringLiteral("ファイルが大きすぎます（%1 MB まで）。").arg(MaxBytes / (1024 * 1024));
        return chime;
    }
    if (!SdlLibrary::get()) {
        chime.m_problem = QStringLiteral("音を鳴らすライブラリ (SDL2) を読み込めません。");
        return chime;
    }
    std::shared_ptr<const SampleBuffer> samples = SampleBuffer::fromWave(bytes, rate);
    if (!samples) {
        chime.m_problem = QStringLiteral("再生できる WAVE ファイルではありません。");
        return chime;
    }
    if (samples->frames() == 0) {
        chime.m_problem = QStringLiteral("音が入っていません。");
        return chime;
    }
    // Set only after every check has passed, so usable samples and a problem text never occur
    // together.
    chime.m_bytes = bytes;
    chime.m_samples = std::move(samples);
    return chime;
}

std::shared_ptr<const SampleBuffer> ChimeFile::samples(int rate)
{
    if (!m_samples || m_samples->rate() == rate)
        return m_samples;
    // Converts from the file's own bytes, not from the decoded samples, so going from 44100 to
    // 48000 and back does not resample twice.
    if (auto converted = SampleBuffer::fromWave(m_bytes, rate))
        m_samples = std::move(converted);
    return m_samples;
}

bool ChimeFile::isCurrent() const
{
    return stampOf(m_path) == m_stamp;
}

} // namespace faruna
