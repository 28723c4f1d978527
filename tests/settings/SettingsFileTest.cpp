// The settings file's bytes, and writing and reading it on disk: fixtures come from the
// field table of SettingsLayout, so every case shows its bytes.

#include "SettingsLayout.h"

#include "settings/SettingsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace faruna {
namespace {

using test::SettingsField;
using test::SettingsLayout;

// Ten bytes long, which is the difference between the 366 bytes of a first run and the 356 of a
// record whose texts are all empty.
const QString Date = QStringLiteral("2026/12/20");

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The record a first run holds, as the reader sees it.
SettingsRecord firstRunRecord()
{
    // Decoding the layout's bytes, instead of filling the record by hand, keeps the field table as
    // the one source of the default values.
    SettingsRecord record;
    SettingsFile::decode(SettingsLayout(Date).bytes(), record);
    return record;
}

// A layout whose every field holds a value no other field holds, so a field read into the wrong
// place, or with the wrong width, cannot go unseen.
SettingsLayout distinctLayout()
{
    // Fields are numbered from 1 by their place in the table, skipped ones included. Text2(0)
    // becomes "t1", Check1 becomes 303 and Command5(0) becomes 0x0102001C. The 16-bit values all
    // exceed 255 and the 32-bit ones exceed 65535, so a field read too narrow gives a wrong
    // number. Label10 loses its date and holds "t65".
    SettingsLayout layout(Date);
    int k = 0;
    for (SettingsField &f : layout.fields) {
        ++k;
        if (!f.numberOf && !f.textOf)
            continue; // the count of block 10 stays 18, as it is always written
        if (f.kind == SettingsField::I16)
            f.number = 300 + k;
        else if (f.kind == SettingsField::I32)
            f.number = 0x01020000 + k * 7;
        else
            f.text = QStringLiteral("t%1").arg(k);
    }
    return layout;
}

// The record that belongs to distinctLayout. EveryFieldIsReadIntoItsPlaceAndWrittenBackByteForByte
// checks this decoding field by field; other tests build on it.
SettingsRecord distinctRecord()
{
    SettingsRecord record;
    SettingsFile::decode(distinctLayout().bytes(), record);
    return record;
}

// Comparing hex text instead of raw arrays makes a failed test print readable bytes.
std::string hexOf(const QByteArray &bytes)
{
    return bytes.toHex(' ').toStdString();
}

// An empty result means success. EXPECT is used because ASSERT cannot appear in a function that
// returns a value.
QByteArray encoded(const SettingsRecord &record)
{
    QByteArray bytes;
    EXPECT_FALSE(SettingsFile::encode(record, bytes));
    return bytes;
}

// Each field carries its own way to reach its member of the record. The count of block 10 has
// none, so it is passed over.
void expectFieldsFrom(const SettingsLayout &layout, const SettingsRecord &record)
{
    for (const SettingsField &f : layout.fields) {
        if (f.numberOf)
            EXPECT_EQ(f.numberOf(record), f.number) << f.name.toStdString();
        if (f.textOf)
            EXPECT_EQ(f.textOf(record), f.text) << f.name.toStdString();
    }
}

TEST(SettingsBytes, FirstRunWritesThe366BytesOfTheDefaults)
{
    SettingsRecord record;
    // The date is the one default that a new record does not hold by itself.
    record.seirikenInfo.Label10 = Date;
    const QByteArray bytes = encoded(record);
    EXPECT_EQ(bytes.size(), 366);
    EXPECT_EQ(hexOf(bytes), hexOf(SettingsLayout(Date).bytes()));
}

TEST(SettingsBytes, FareFolderExampleBeginsWithItsCountAndTheTicketNumberColours)
{
    SettingsRecord record;
    record.folderInfo.Text2[0] = QStringLiteral("C:\\fare");
    const QByteArray bytes = encoded(record);
    // The count 07 00 and seven characters, then 00 00 for the empty Text2(1), 01 00 for Check1
    // and three colours with the lowest byte first: 2 + 7 + 2 + 2 + 12 = 25 bytes.
    EXPECT_EQ(bytes.left(25).toHex(), QByteArray("0700433a5c666172650000"
                                                 "0100"
                                                 "ffffff00c0ffc000c0ffc000"));
    // Label10 is empty in this record, so the base is 356 and not 366.
    EXPECT_EQ(bytes.size(), 356 + 7);
}

TEST(SettingsBytes, EveryFieldIsReadIntoItsPlaceAndWrittenBackByteForByte)
{
    const SettingsLayout layout = distinctLayout();
    const QByteArray bytes = layout.bytes();
    SettingsRecord record;
    const auto result = SettingsFile::decode(bytes, record);
    EXPECT_TRUE(result.complete);
    // A field skipped or read twice at the end would show here even if the values happened to fit.
    EXPECT_EQ(result.consumed, bytes.size());
    expectFieldsFrom(layout, record);
    EXPECT_EQ(hexOf(encoded(record)), hexOf(bytes));
}

TEST(SettingsBytes, JapaneseTextsAreCountedInCodePage932Bytes)
{
    struct Case
    {
        QString text;
        QByteArray cp932;
    };
    const Case cases[] = {
        {QStringLiteral("バス"), hex("836f8358")},
        {QStringLiteral("ﾊﾞｽ"), hex("cadebd")}, // half-width kana: one byte each
        {QStringLiteral("C:\\運賃\\12.hy3"), hex("433a5c895e92c05c31322e687933")},
        {QStringLiteral("～①"), hex("81608740")}, // the code page's own extensions
    };
    for (const Case &c : cases) {
        SettingsLayout layout(Date);
        // Giving the bytes directly keeps the expected side independent of the converter. The text
        // goes into one field near the start and one much later, so a wrong count would shift the
        // fields behind it.
        layout.field(QStringLiteral("Text2(1)")).rawText = c.cp932;
        layout.field(QStringLiteral("Text2(1)")).text = c.text;
        layout.field(QStringLiteral("txtSeiriPlgDir")).rawText = c.cp932;
        layout.field(QStringLiteral("txtSeiriPlgDir")).text = c.text;
        const QByteArray bytes = layout.bytes();
        // The count is in bytes, not characters: バス has two characters but adds four bytes to each
        // of its two fields, 374 in all.
        EXPECT_EQ(bytes.size(), 366 + 2 * c.cp932.size());

        SettingsRecord record;
        EXPECT_TRUE(SettingsFile::decode(bytes, record).complete);
        EXPECT_EQ(record.folderInfo.Text2[1], c.text);
        EXPECT_EQ(record.seirikenInfo.txtSeiriPlgDir, c.text);
        EXPECT_EQ(hexOf(encoded(record)), hexOf(bytes)) << c.text.toStdString();
    }
}

TEST(SettingsBytes, TheCountOfBlock10ChangesNothing)
{
    const SettingsRecord expected = distinctRecord();
    // Values below, near and far above 18, down to the lowest 16-bit number. If the reader used
    // the count to size block 11, at least one of them would end early or change a field.
    for (qint64 count : {0, -1, 1, 17, 19, 1000, -32768}) {
        SettingsLayout layout = distinctLayout();
        layout.set(QStringLiteral("count"), count);
        SettingsRecord record;
        EXPECT_TRUE(SettingsFile::decode(layout.bytes(), record).complete) << count;
        // The count is written as 18 whatever was read.
        EXPECT_EQ(encoded(record), encoded(expected)) << count;
    }
    // Block 11 is 18 digits of three 16-bit fields, 108 bytes. The count stands just before it,
    // 110 bytes from the end, and 18 is 12 00 in the file.
    EXPECT_EQ(encoded(expected).mid(encoded(expected).size() - 110, 2), hex("1200"));
}

TEST(SettingsBytes, AFileThatEndsEarlyLeavesEveryLaterFieldAsItWas)
{
    const SettingsLayout layout = distinctLayout();
    const SettingsLayout defaults(Date);
    const QByteArray bytes = layout.bytes();
    const std::vector<qsizetype> ends = layout.fieldEnds();
    // Tries every possible length short of the whole file, so cuts fall between fields, inside
    // numbers, inside counts and inside texts.
    for (qsizetype cut = 0; cut < bytes.size(); ++cut) {
        // Starting from the defaults makes an unread field recognisable, since distinctLayout
        // gives nearly all fields another value.
        SettingsRecord record = firstRunRecord();
        const auto result = SettingsFile::decode(QByteArrayView(bytes).first(cut), record);
        ASSERT_FALSE(result.complete) << cut;
        for (std::size_t i = 0; i < layout.fields.size(); ++i) {
            // A field counts as read only if its last byte is there. Text2(0) is "t1" and ends at
            // 4: a cut at 3 leaves the default, a cut at 4 gives "t1". No field may be stored in
            // part.
            const SettingsField &f = ends[i] <= cut ? layout.fields[i] : defaults.fields[i];
            if (f.numberOf)
                ASSERT_EQ(f.numberOf(record), f.number) << f.name.toStdString() << " cut " << cut;
            if (f.textOf)
                ASSERT_EQ(f.textOf(record), f.text) << f.name.toStdString() << " cut " << cut;
        }
    }
}

TEST(SettingsBytes, AByteCountBeyondTheFileReadsNothingFromThere)
{
    // 400 bytes whose third text claims 65535 bytes: the fields before it are read, none after.
    SettingsLayout layout = distinctLayout();
    // Changes the count that is written and leaves the text's own bytes as they are.
    layout.field(QStringLiteral("txtSelectPanel(0)")).forcedCount = 0xFFFF;
    QByteArray bytes = layout.bytes();
    // The layout makes 405 bytes, 356 plus 49 of text, so this takes off the last five. The
    // claimed 65535 bytes reach far beyond the end either way.
    bytes.resize(400, '\x55');

    SettingsRecord record = firstRunRecord();
    const auto result = SettingsFile::decode(bytes, record);
    EXPECT_FALSE(result.complete);
    EXPECT_EQ(record.folderInfo.Text2[0], layout.field(QStringLiteral("Text2(0)")).text);
    EXPECT_EQ(record.panelInfo.Option3[5], layout.field(QStringLiteral("Option3(5)")).number);
    EXPECT_EQ(record.panelInfo.txtSelectPanel[0], QString());
    const SettingsLayout defaults(Date);
    bool past = false;
    for (std::size_t i = 0; i < layout.fields.size(); ++i) {
        // Becomes true at the field with the false count and stays true, so that field and all
        // later ones are compared with the defaults.
        past = past || layout.fields[i].name == QStringLiteral("txtSelectPanel(0)");
        const SettingsField &f = past ? defaults.fields[i] : layout.fields[i];
        if (f.numberOf)
            EXPECT_EQ(f.numberOf(record), f.number) << f.name.toStdString();
        if (f.textOf)
            EXPECT_EQ(f.textOf(record), f.text) << f.name.toStdString();
    }

    // A count that the file holds exactly is read whole.
    SettingsLayout exact(Date);
    // 0xFFFF is the largest count that two unsigned bytes can hold.
    exact.field(QStringLiteral("Label10")).rawText = QByteArray(0xFFFF, 'x');
    SettingsRecord big;
    EXPECT_TRUE(SettingsFile::decode(exact.bytes(), big).complete);
    EXPECT_EQ(big.seirikenInfo.Label10, QString(0xFFFF, u'x'));
}

TEST(SettingsBytes, ATextTooLongForItsCountIsNotWritten)
{
    SettingsRecord record;
    // 音 takes two bytes, so 0x8000 of them need 65536, one more than the count can express.
    record.soundInfo.txtSelectSound[6] = QString(0x8000, u'音'); // 65536 bytes
    QByteArray bytes = "untouched";
    const auto failure = SettingsFile::encode(record, bytes);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 6);
    // A failed encode leaves the caller's buffer alone; no half-built record gets out.
    EXPECT_EQ(bytes, "untouched");

    // 0x7FFF two-byte characters and one single byte make 2 * 32767 + 1 = 65535.
    record.soundInfo.txtSelectSound[6] = QString(0x7FFF, u'音') + u'x'; // 65535 bytes fit
    EXPECT_FALSE(SettingsFile::encode(record, bytes));
    EXPECT_EQ(bytes.size(), 356 + 0xFFFF);
}

// Each test gets a fresh temporary folder, so the folder's listing shows exactly what the test
// itself left there.
class SettingsOnDisk : public ::testing::Test
{
protected:
    QString path() const { return dir.filePath(QStringLiteral("bus.in4")); }
    QStringList folderEntries() const
    {
        // Hidden entries are listed too, so a leftover temporary file whose name begins with a dot
        // would be noticed.
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    QByteArray oldFile() const
    {
        // Differs from the defaults in one text, which is enough to tell the old file from both a
        // default and a new one.
        return SettingsLayout(Date).set(QStringLiteral("Text2(0)"), QStringLiteral("old")).bytes();
    }

    QTemporaryDir dir;
};

TEST_F(SettingsOnDisk, WrittenFileReadsBackTheSameRecord)
{
    ASSERT_FALSE(SettingsFile::write(path(), distinctRecord()));
    EXPECT_EQ(hexOf(test::readFile(path())), hexOf(distinctLayout().bytes()));
    // No temporary file may remain beside the finished one.
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("bus.in4")});

    SettingsRecord read;
    ASSERT_FALSE(SettingsFile::read(path(), read));
    expectFieldsFrom(distinctLayout(), read);
}

TEST_F(SettingsOnDisk, MissingOrNotARegularFileIsFileNotFound)
{
    SettingsRecord record = firstRunRecord();
    auto failure = SettingsFile::read(path(), record);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 53);

    // The same path now exists, but as a folder. It must give the same code as a missing file.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("bus.in4")));
    failure = SettingsFile::read(path(), record);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 53);

    // A FIFO would keep the reader waiting for a writer.
    const QString fifo = dir.filePath(QStringLiteral("fifo.in4"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    failure = SettingsFile::read(fifo, record);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 53);

    // None of the three failed reads may have touched the record.
    EXPECT_EQ(encoded(record), encoded(firstRunRecord()));
}

TEST_F(SettingsOnDisk, UnusableNamesAreBadFileNames)
{
    // An empty name, and one with a NUL inside. System calls end a path at the NUL, so without a
    // check the second would quietly mean the file "a"; the empty listing at the end shows that it
    // was not created.
    const QString names[] = {QString(), dir.path() + QStringLiteral("/a") + QChar(u'\0') + u'b'};
    for (const QString &name : names) {
        SettingsRecord record;
        auto failure = SettingsFile::read(name, record);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, 52);
        failure = SettingsFile::write(name, record);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->code, 52);
    }
    EXPECT_TRUE(folderEntries().isEmpty());
}

TEST_F(SettingsOnDisk, AFolderThatCannotBeWrittenFailsAndCreatesNothing)
{
    // The parent is a regular file, so no one, root included, can create a file below it.
    test::writeFile(dir.filePath(QStringLiteral("plain")), "x");
    const auto failure =
        SettingsFile::write(dir.filePath(QStringLiteral("plain/bus.in4")), SettingsRecord{});
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 75);
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("plain")});
    EXPECT_EQ(test::readFile(dir.filePath(QStringLiteral("plain"))), "x");
}

TEST_F(SettingsOnDisk, AWriteThatFailsHalfwayKeepsTheOldFile)
{
    test::writeFile(path(), oldFile());

    // Files of this process may not grow past 100 bytes, root's included: the write fails in the
    // middle of the temporary file.
    std::optional<Failure> failure;
    {
        // The new file needs 405 bytes, so 100 stops it partway. The inner block ends the limit's
        // life before the results are checked.
        test::FileSizeLimit limit(100);
        ASSERT_TRUE(limit.active());
        failure = SettingsFile::write(path(), distinctRecord());
    }

    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->code, 57);
    EXPECT_EQ(hexOf(test::readFile(path())), hexOf(oldFile()));
    EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("bus.in4")});
}

TEST_F(SettingsOnDisk, AWriterKilledInTheMiddleLeavesThePreviousFileWhole)
{
    test::writeFile(path(), oldFile());
    // Prepared before the fork, so the child and the later save in the parent use the same record.
    const SettingsRecord next = distinctRecord();

    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child writes half the file, tells the parent, and waits to be killed.
        ::close(ready[0]);
        // Set after the fork and so in the child's memory alone. The parent's own write at the end
        // runs without it.
        SettingsFile::setWriteInterruptHook([&] {
            const char halfway = 'h';
            // _exit ends the child without running destructors or exit handlers, which would
            // otherwise remove the temporary folder the parent is still using.
            if (::write(ready[1], &halfway, 1) != 1)
                ::_exit(2);
            for (;;)
                ::pause();
        });
        SettingsFile::write(path(), next);
        ::_exit(1); // not reached: the hook never returns
    }
    ::close(ready[1]);
    char halfway = 0;
    // Waits until the child is halfway. The parent has closed its own writing end, so if the child
    // dies early this returns 0 and the test fails instead of hanging.
    ASSERT_EQ(::read(ready[0], &halfway, 1), 1);
    ::close(ready[0]);

    // Half the new file is written (into a temporary file, which may have no name yet); the old
    // one is still as it was.
    EXPECT_EQ(hexOf(test::readFile(path())), hexOf(oldFile()));

    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Shows that the child died from the signal and did not leave by one of its own exits, which
    // would mean that it never stopped in the middle.
    EXPECT_TRUE(WIFSIGNALED(status));

    // Checked again because the earlier look was taken while the writer still lived; its death
    // must not change the file either.
    EXPECT_EQ(hexOf(test::readFile(path())), hexOf(oldFile()));
    SettingsRecord read;
    ASSERT_FALSE(SettingsFile::read(path(), read));
    EXPECT_EQ(read.folderInfo.Text2[0], QStringLiteral("old"));
    // A later save still works and replaces it.
    ASSERT_FALSE(SettingsFile::write(path(), next));
    EXPECT_EQ(hexOf(test::readFile(path())), hexOf(distinctLayout().bytes()));
}

} // namespace
} // namespace faruna
