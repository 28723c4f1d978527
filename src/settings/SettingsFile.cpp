#include "SettingsFile.h"
#include "common/FileSystem.h"
#include "common/SafeSaveFile.h"

#include "common/Cp932.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <unistd.h>

namespace faruna::SettingsFile {

namespace {

// The options of block 2 in the order the file keeps them: all/per state, then OFF, ON1, ON2,
// each built-in before user.
constexpr int Option3FileOrder[8] = {0, 1, 7, 6, 3, 2, 4, 5};

// Written as 18 always; on reading the count is taken and dropped.
constexpr std::int16_t DegitSetCount = SettingsRecord::DegitCount;

class Writer
{
public:
    explicit Writer(QByteArray &bytes) : m_bytes(bytes) {}

    void i16(std::int16_t value)
    {
        char raw[2];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 2);
    }
    void i32(std::int32_t value)
    {
        char raw[4];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, 4);
    }
    void color(OleColor value) { i32(static_cast<std::int32_t>(value)); }
    void text(const QString &value)
    {
        const QByteArray encoded = toCp932(value);
        if (encoded.size() > MaxTextBytes) {
            m_failure = Failure::overflow();
            return;
        }
        i16(static_cast<std::int16_t>(static_cast<std::uint16_t>(encoded.size())));
        m_bytes.append(encoded);
    }
    void count(std::int16_t &) { i16(DegitSetCount); }

    const std::optional<Failure> &failure() const { return m_failure; }

private:
    QByteArray &m_bytes;
    std::optional<Failure> m_failure;
};

class Reader
{
public:
    explicit Reader(QByteArrayView bytes) : m_bytes(bytes) {}

    void i16(std::int16_t &value)
    {
        if (take(2))
            value = qFromLittleEndian<std::int16_t>(m_bytes.data() + m_pos - 2);
    }
    void i32(std::int32_t &value)
    {
        if (take(4))
            value = qFromLittleEndian<std::int32_t>(m_bytes.data() + m_pos - 4);
    }
    void color(OleColor &value)
    {
        if (take(4))
            value = qFromLittleEndian<std::uint32_t>(m_bytes.data() + m_pos - 4);
    }
    void text(QString &value)
    {
        // The count and its bytes are one field: a count that runs past the end reads nothing,
        // so a hostile count costs no allocation beyond the bytes that are really there.
        if (m_stopped || remaining() < 2) {
            m_stopped = true;
            return;
        }
        const auto n = qFromLittleEndian<std::uint16_t>(m_bytes.data() + m_pos);
        if (remaining() - 2 < n) {
            m_stopped = true;
            return;
        }
        m_pos += 2;
        value = fromCp932(QByteArray(m_bytes.data() + m_pos, n));
        m_pos += n;
    }
    void count(std::int16_t &scratch) { i16(scratch); }

    bool complete() const { return !m_stopped; }
    qsizetype consumed() const { return m_pos; }

private:
    qsizetype remaining() const { return m_bytes.size() - m_pos; }
    bool take(qsizetype n)
    {
        if (m_stopped || remaining() < n) {
            m_stopped = true;
            return false;
        }
        m_pos += n;
        return true;
    }

    QByteArrayView m_bytes;
    qsizetype m_pos = 0;
    bool m_stopped = false;
};

// The eleven blocks, in file order, for both directions.
template <typename Io, typename Record> void visit(Io &io, Record &r)
{
    // Block 1, FolderInfo.
    io.text(r.folderInfo.Text2[0]);
    io.text(r.folderInfo.Text2[1]);

    // Block 2, PanelInfo.
    auto &panel = r.panelInfo;
    io.i16(panel.Check1);
    for (auto &colour : panel.Command5)
        io.color(colour);
    io.i16(panel.Combo2);
    io.i16(panel.Check2);
    for (int index : Option3FileOrder)
        io.i16(panel.Option3[index]);
    for (auto &file : panel.txtSelectPanel)
        io.text(file);

    // Block 3, DegitInfo.
    auto &degit = r.degitInfo;
    for (auto &colour : degit.Command8)
        io.color(colour);
    io.i16(degit.Check3[0]);
    io.i16(degit.Combo4[0]);
    io.i16(degit.Check3[4]);
    io.i16(degit.Check3[1]);
    io.i16(degit.Combo4[1]);
    io.i16(degit.Check3[2]);
    io.i16(degit.Combo4[2]);
    io.i16(degit.Check3[3]);
    io.i16(degit.Combo4[4]);
    io.i16(degit.Combo4[3]);

    // Block 4, ChimeiInfo.
    auto &chimei = r.chimeiInfo;
    io.color(chimei.Command9[0]);
    io.color(chimei.Command9[1]);
    io.i16(chimei.Combo3);
    io.i16(chimei.Check4);
    io.i16(chimei.Combo6);
    io.color(chimei.Command9[2]);
    io.i16(chimei.Combo5);
    io.i16(chimei.Check5);

    // Block 5, SoundInfo.
    auto &sound = r.soundInfo;
    io.text(sound.txtSelectSound[0]);
    io.text(sound.txtSelectSound[1]);
    io.i16(sound.Option2[0]);
    io.i16(sound.Option2[1]);
    io.i16(sound.Option6[0]);
    io.i16(sound.Option6[1]);
    io.text(sound.txtSelectSound[7]);
    io.i16(sound.Combo1);
    io.text(sound.txtSelectSound[8]);
    io.text(sound.txtSelectSound[9]);
    io.text(sound.txtSelectSound[10]);
    io.i16(sound.Option2[2]);
    io.i16(sound.Option2[3]);
    io.i16(sound.Option7[0]);
    io.i16(sound.Option7[1]);
    io.text(sound.txtSelectSound[3]);
    io.text(sound.txtSelectSound[4]);
    io.text(sound.txtSelectSound[5]);
    io.text(sound.txtSelectSound[6]);

    // Block 6, SeirikenInfo.
    auto &seiriken = r.seirikenInfo;
    io.i16(seiriken.chkUseSeiriPrev);
    io.text(seiriken.txtSeiriPlgDir);
    for (auto &option : seiriken.Option4)
        io.i16(option);
    io.text(seiriken.Label10);

    // Block 7, CtrlDataInfo.
    auto &ctl = r.ctrlDataInfo;
    io.i16(ctl.entryPanelIndex);
    io.i32(ctl.scrollSpeed);
    io.i32(ctl.scrollInterval);
    io.i16(ctl.lateNight);
    io.i16(ctl.previewOpen);
    io.i32(ctl.left);
    io.i32(ctl.top);

    // Block 8, FormInfo.
    io.i32(r.formInfo.left);
    io.i32(r.formInfo.top);

    // Block 9, CustColors.
    for (auto &colour : r.CustColors)
        io.color(colour);

    // Block 10, the entry count of block 11 (which always holds 18).
    std::int16_t scratch = 0;
    io.count(scratch);

    // Block 11, DegitSetInfo of Degit(1) to Degit(18).
    for (auto &entry : r.degitSetInfo) {
        io.i16(entry.Shift);
        io.i16(entry.ZeroMode);
        io.i16(entry.FillZero);
    }
}

std::function<void()> &writeInterruptHook()
{
    static std::function<void()> hook;
    return hook;
}

bool usableName(const QString &path)
{
    return !path.isEmpty() && !path.contains(QChar(u'\0')) && !QFileInfo(path).fileName().isEmpty();
}

} // namespace

void setWriteInterruptHook(std::function<void()> hook)
{
    writeInterruptHook() = std::move(hook);
}

Failure badFileName()
{
    return {52, QStringLiteral("ファイル名または番号が不正です。")};
}

Failure deviceIo()
{
    return {57, QStringLiteral("デバイス I/O エラーです。")};
}

std::optional<Failure> encode(const SettingsRecord &record, QByteArray &bytes)
{
    QByteArray out;
    out.reserve(FixedBytes + 64);
    Writer writer(out);
    visit(writer, record);
    if (writer.failure())
        return writer.failure();
    bytes = std::move(out);
    return std::nullopt;
}

DecodeResult decode(QByteArrayView bytes, SettingsRecord &record)
{
    Reader reader(bytes);
    visit(reader, record);
    return {reader.complete(), reader.consumed()};
}

std::optional<Failure> write(const QString &path, const SettingsRecord &record)
{
    if (!usableName(path))
        return badFileName();
    QByteArray bytes;
    if (auto failure = encode(record, bytes))
        return failure;

    // The old file is replaced only by a rename once the new one is whole on the disk, so a
    // crash or a full disk while writing never leaves a half-written settings file behind.
    // A link is written through to its file; anything else that is not a regular file is
    // refused. What a save killed just before its rename left beside the file goes first.
    SafeSaveFile save(path, SafeSaveFile::Options::ownFile());
    if (!save.open())
        return Failure::fileAccess();
    QSaveFile &file = save.file();
    const qsizetype half = bytes.size() / 2;
    bool written = file.write(bytes.constData(), half) == half && file.flush();
    if (written && writeInterruptHook())
        writeInterruptHook()();
    written =
        written && file.write(bytes.constData() + half, bytes.size() - half) == bytes.size() - half;
    if (!written || !file.flush() || ::fsync(file.handle()) != 0) {
        file.cancelWriting(); // the temporary file goes, the old file stays
        return deviceIo();
    }
    // The rename itself is not synced: should it be lost in a crash, the old file, whole, is
    // what the next start reads.
    if (!save.commit())
        return Failure::fileAccess();
    return std::nullopt;
}

std::optional<Failure> read(const QString &path, SettingsRecord &record)
{
    if (!usableName(path))
        return badFileName();
    // Only a regular file is read: opening a FIFO would wait for a writer forever.
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return Failure::fileNotFound();
    QFile file(path);
    if (!openRegularFile(file))
        return Failure::fileAccess();
    // Nothing past the longest file this layout can have is ever looked at.
    const qint64 wanted = std::min<qint64>(file.size(), MaxFileBytes);
    const QByteArray bytes = file.read(wanted);
    if (file.error() != QFileDevice::NoError)
        return deviceIo();
    decode(bytes, record);
    return std::nullopt;
}

} // namespace faruna::SettingsFile
