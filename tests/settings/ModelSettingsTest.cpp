/*
 * Checks how ModelSettings turns the bytes of a settings file into sections, and how it reads and
 * writes that file on disk. The table-driven cases hand bytes straight to parse and compare the
 * sections and the number of problems, so they need no file. The later tests work in temporary
 * folders: values go in through setValue, out through save, and come back through load in a second
 * object, so nothing left in memory can hide a loss. The last tests put oversized files, FIFOs,
 * folders and links in the file's place to pin down what load and save refuse.
 */
#include "settings/ModelSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace faruna;

namespace {

// Replaces whatever the file held. It is true only if every byte was accepted, and the file is
// closed on return, so a test can load it at once.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A file that cannot be opened gives the same empty array as an empty one, so compare the result
// with content that is not empty.
QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ParseCase
{
    const char *name;
    const char *text;
    // section.key=value pairs expected, "|"-separated; sections not named must be absent
    const char *expected;
    // The exact number of problem lines; a damaged section counts once.
    int problems;
};

// The texts pass through C++ escaping first: "\\n" puts a backslash and an n into the file, which
// parse must turn into one line feed. A key given twice costs the whole section, while a heading
// given twice keeps the first section and still counts as a problem.
const ParseCase ParseCases[] = {
    {"empty", "", "", 0},
    {"one section", "[view]\nscale=2\nmonitor=HDMI-1\n", "view.scale=2|view.monitor=HDMI-1", 0},
    {"crlf and comments", "# note\r\n[view]\r\nscale=2\r\n\r\n", "view.scale=2", 0},
    {"escapes", "[stop]\ntext=次、\\nとまります\\\\\n", "stop.text=次、\nとまります\\", 0},
    {"value keeps spaces inside", "[a]\nk= x y\n", "a.k= x y", 0},
    {"lines before any heading are ignored", "k=v\n[a]\nk=v\n", "a.k=v", 0},
    // A damaged section is dropped whole; its neighbours stay.
    {"bad line drops its section", "[a]\nk=1\nno equals sign\n[b]\nk=2\n", "b.k=2", 1},
    {"bad escape drops its section", "[a]\nk=\\x\n[b]\nk=2\n", "b.k=2", 1},
    {"bad key drops its section", "[a]\nk y=1\n[b]\nk=2\n", "b.k=2", 1},
    {"duplicate key drops its section", "[a]\nk=1\nk=2\n[b]\nk=2\n", "b.k=2", 1},
    {"bad heading: its lines belong to nothing", "[a b]\nk=1\n[b]\nk=2\n", "b.k=2", 1},
    {"second heading of a name: the first stays", "[a]\nk=1\n[a]\nk=2\n", "a.k=1", 1},
};

class ModelSettingsParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ModelSettingsParse, ReadsSectionsAndDropsDamagedOnesWhole)
{
    const ParseCase &c = GetParam();
    ModelSettings s(QStringLiteral("/nowhere/bus.conf"));
    s.parse(QByteArray(c.text));
    EXPECT_EQ(s.problems().size(), c.problems) << s.problems().join(u'\n').toStdString();
    std::map<QString, ModelSettings::Section> expected;
    const QString want = QString::fromUtf8(c.expected);
    // Splitting an empty string gives one empty piece, not none, and that piece has neither a dot
    // nor an equals sign to cut at.
    if (!want.isEmpty()) {
        for (const QString &pair : want.split(u'|')) {
            // For "view.scale=2" the dot is at 4 and the equals sign at 10, so the key is the 5
            // characters from 5, "scale", and the value is "2".
            const qsizetype dot = pair.indexOf(u'.');
            const qsizetype eq = pair.indexOf(u'=');
            expected[pair.first(dot)][pair.sliced(dot + 1, eq - dot - 1)] = pair.sliced(eq + 1);
        }
    }
    // A section name new to the table must be added here too, or its presence and values go
    // unchecked.
    for (const QString &name : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("view"),
                                QStringLiteral("stop")}) {
        const auto it = expected.find(name);
        EXPECT_EQ(s.hasSection(name), it != expected.end()) << name.toStdString();
        if (it != expected.end())
            EXPECT_EQ(s.section(name), it->second) << name.toStdString();
    }
    for (const QString &problem : s.problems())
        EXPECT_TRUE(problem.contains(QStringLiteral("bus.conf"))) << problem.toStdString();
}

// GoogleTest does not allow spaces or punctuation in test names, so the case's text goes through
// caseName first.
INSTANTIATE_TEST_SUITE_P(Cases, ModelSettingsParse, testing::ValuesIn(ParseCases),
                         [](const auto &info) { return test::caseName(info.param.name); });

TEST(ModelSettings, SaveAndLoadGiveBackEveryValue)
{
    QTemporaryDir dir;
    const QString path = ModelSettings::pathFor(dir.path(), QStringLiteral("bus"));
    EXPECT_EQ(path, dir.path() + QStringLiteral("/bus.conf"));
    ModelSettings s(path);
    s.setValue(QStringLiteral("view"), QStringLiteral("scale"), QStringLiteral("1.5"));
    // The value holds a line break, a backslash and the characters that mark headings, keys and
    // comments; all must come back as plain text.
    s.setValue(QStringLiteral("stop"), QStringLiteral("text"),
               QStringLiteral("一行目\r\n二行目 \\ [x] = # y"));
    // A section name with a space must not make the save fail; it is merely absent after the
    // reload.
    s.setValue(QStringLiteral("bad key"), QStringLiteral("k"), QStringLiteral("dropped"));
    QString error;
    ASSERT_TRUE(s.save(&error)) << error.toStdString();

    ModelSettings back(path);
    ASSERT_TRUE(back.load());
    EXPECT_TRUE(back.existed());
    EXPECT_TRUE(back.problems().isEmpty());
    EXPECT_EQ(back.value(QStringLiteral("view"), QStringLiteral("scale")), QStringLiteral("1.5"));
    EXPECT_EQ(back.value(QStringLiteral("stop"), QStringLiteral("text")),
              QStringLiteral("一行目\r\n二行目 \\ [x] = # y"));
    EXPECT_FALSE(back.hasSection(QStringLiteral("bad key")));
    // The third argument comes back because the section lacks this key.
    EXPECT_EQ(back.value(QStringLiteral("view"), QStringLiteral("none"), QStringLiteral("d")),
              QStringLiteral("d"));

    // An emptied section is gone from the file.
    back.setSection(QStringLiteral("view"), {});
    ASSERT_TRUE(back.save());
    ModelSettings again(path);
    ASSERT_TRUE(again.load());
    EXPECT_FALSE(again.hasSection(QStringLiteral("view")));
    EXPECT_TRUE(again.hasSection(QStringLiteral("stop")));
}

// A missing file counts as a successful load; existed() is what tells it from a file that was
// read.
TEST(ModelSettings, AMissingFileIsQuietlyEmpty)
{
    QTemporaryDir dir;
    ModelSettings s(dir.filePath(QStringLiteral("bus.conf")));
    EXPECT_TRUE(s.load());
    EXPECT_FALSE(s.existed());
    EXPECT_TRUE(s.problems().isEmpty());
}

TEST(ModelSettings, OutsideFilesAreReadOnlyAsBoundedRegularFiles)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.conf"));
    // The file is 6 bytes over the limit but otherwise well formed, so finding section "a" below
    // would show that its content was used.
    ASSERT_TRUE(writeBytes(big, "[a]\nk=" + QByteArray(ModelSettings::MaxFileBytes, 'x')));
    const QString fifo = dir.filePath(QStringLiteral("fifo.conf"));
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = dir.filePath(QStringLiteral("folder.conf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString dangling = dir.filePath(QStringLiteral("dangling.conf"));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone")), dangling));

    for (const QString &path : {big, fifo, folder, dangling}) {
        ModelSettings s(path);
        EXPECT_FALSE(s.load()) << path.toStdString(); // and returns: a FIFO must not block it
        // Even the dangling link counts as existing, which keeps it apart from a missing file.
        EXPECT_TRUE(s.existed());
        ASSERT_EQ(s.problems().size(), 1) << path.toStdString();
        EXPECT_TRUE(s.problems().front().contains(QFileInfo(path).fileName()));
        EXPECT_FALSE(s.hasSection(QStringLiteral("a")));
    }
}

TEST(ModelSettings, SavingWritesThroughALinkToARegularFileAndRefusesAnythingElse)
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("dotfiles-bus.conf"));
    ASSERT_TRUE(writeBytes(real, "[old]\nk=1\n"));
    const QString link = dir.filePath(QStringLiteral("bus.conf"));
    ASSERT_TRUE(QFile::link(real, link));
    ModelSettings s(link);
    s.setValue(QStringLiteral("new"), QStringLiteral("k"), QStringLiteral("2"));
    ASSERT_TRUE(s.save());
    // Putting a new file in the link's place would also leave the right text under this path, but
    // would cut the link to the real file.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(readBytes(real), s.toText());

    const QString fifo = dir.filePath(QStringLiteral("fifo.conf"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString dangling = dir.filePath(QStringLiteral("dangling.conf"));
    const QString outside = dir.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QFile::link(outside, dangling));
    const QString folder = dir.filePath(QStringLiteral("folder.conf"));
    ASSERT_TRUE(QDir().mkdir(folder));
    for (const QString &path : {fifo, dangling, folder}) {
        ModelSettings target(path);
        // There is no load before the save, so the refusal cannot depend on an earlier failed one.
        target.setValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("v"));
        QString error;
        EXPECT_FALSE(target.save(&error)) << path.toStdString();
        EXPECT_TRUE(error.contains(QFileInfo(path).fileName())) << error.toStdString();
    }
    // Writing through the dangling link would have created its target.
    EXPECT_FALSE(QFileInfo::exists(outside));
    // A regular file here would mean the save had replaced the FIFO.
    EXPECT_TRUE(QFileInfo(fifo).isSymLink() == false && !QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

} // namespace
