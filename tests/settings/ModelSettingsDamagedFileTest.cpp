// A model's extra settings file that could be read only in part, or not at all, loses nothing
// at the next save of one feature's section: what could not be read stays as the user wrote it.

#include "app/App.h"
#include "app/DisplayKind.h"
#include "settings/ModelSettings.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace faruna;
using namespace faruna::test;

namespace {

const QByteArray Announcer = "[announcer]\ngenerate=1\neach=次は、{停留所}です。\n";
const QByteArray Control = "[control]\nenabled=1\nport=47990\n";

// What a feature's save adds when its section was not in the file.
const QByteArray DisplayAdded = "\n[display]\nkind=lcd\n";

struct DamagedCase
{
    const char *what;
    QByteArray file;
    // section.key=value the program uses, "|"-separated; every other section must be absent
    const char *used;
    // text every problem line holds together ("" for no problem at all)
    const char *problem;
    // the file after the display kind is saved as "lcd"
    QByteArray saved;
};

std::map<QString, ModelSettings::Section> sections(const char *used)
{
    std::map<QString, ModelSettings::Section> expected;
    const QString want = QString::fromUtf8(used);
    if (want.isEmpty())
        return expected;
    for (const QString &pair : want.split(u'|')) {
        const qsizetype dot = pair.indexOf(u'.');
        const qsizetype eq = pair.indexOf(u'=');
        expected[pair.first(dot)][pair.sliced(dot + 1, eq - dot - 1)] = pair.sliced(eq + 1);
    }
    return expected;
}

const QStringList KnownSections{
    QStringLiteral("announcer"), QStringLiteral("control"), QStringLiteral("messages"),
    QStringLiteral("stop"),      QStringLiteral("view"),    QStringLiteral("display"),
    QStringLiteral("a"),
};

void expectUses(const ModelSettings &settings, const char *used)
{
    const auto expected = sections(used);
    for (const QString &name : KnownSections) {
        const auto it = expected.find(name);
        EXPECT_EQ(settings.hasSection(name), it != expected.end()) << name.toStdString();
        if (it != expected.end())
            EXPECT_EQ(settings.section(name), it->second) << name.toStdString();
    }
}

const DamagedCase DamagedCases[] = {
    // One Shift-JIS byte pair costs only the section it is in.
    {"a Shift-JIS value", Announcer + Control + "[messages]\nmessage1=\x83o\x83X\n",
     "announcer.generate=1|announcer.each=次は、{停留所}です。|control.enabled=1|control.port="
     "47990",
     "[messages] は 8 行目",
     Announcer + Control + "[messages]\nmessage1=\x83o\x83X\n" + DisplayAdded},
    {"a line without =", Announcer + "[stop]\nkey S\n" + Control,
     "announcer.generate=1|announcer.each=次は、{停留所}です。|control.enabled=1|control.port="
     "47990",
     "[stop] は 5 行目", Announcer + "[stop]\nkey S\n" + Control + DisplayAdded},
    // Lines written anew follow the file's own line ends; a byte-order mark stays first.
    {"a byte-order mark and CR LF", "\xEF\xBB\xBF[view]\r\nscale=2\r\n", "view.scale=2", "",
     "\xEF\xBB\xBF[view]\r\nscale=2\r\n\r\n[display]\r\nkind=lcd\r\n"},
    {"CR LF around a damaged section", "# 手で書いた\r\n[stop]\r\nkey=\\q\r\n[view]\r\nscale=2\r\n",
     "view.scale=2", "[stop] は 3 行目",
     "# 手で書いた\r\n[stop]\r\nkey=\\q\r\n[view]\r\nscale=2\r\n\r\n[display]\r\nkind=lcd\r\n"},
    // Comment lines are never decoded: a Shift-JIS note harms nothing.
    {"a Shift-JIS comment", "[view]\n# \x83o\x83X\nscale=2\n", "view.scale=2", "",
     "[view]\n# \x83o\x83X\nscale=2\n" + DisplayAdded},
    {"a heading that is no name", "[a b]\nk=1\n[view]\nscale=2\n", "view.scale=2",
     "1 行目は節の見出し", ""},
    // The first of a name is used and rewritten; the second stays for the user to merge.
    {"a section twice", "[display]\n# 手で選んだ\nkind=led\n\n[display]\nkind=black\n",
     "display.kind=led", "[display] が二度",
     "[display]\n# 手で選んだ\nkind=lcd\n\n[display]\nkind=black\n"},
    {"no line end at the end", "[a]\nk=1", "a.k=1", "", "[a]\nk=1\n" + DisplayAdded},
    // A last line that ends in a lone CR only lacks its LF.
    {"a lone CR at the end", "[a]\r\nk=1\r", "a.k=1", "",
     "[a]\r\nk=1\r\n\r\n[display]\r\nkind=lcd\r\n"},
    // The feature's own section could not be read: its new values take its place, and the
    // old lines follow as comments, which the next load passes over.
    {"the saved section itself damaged", "[display]\nkind=\x83o\n[view]\nscale=2\n", "view.scale=2",
     "[display] は 2 行目",
     "[display]\nkind=lcd\n# 次の行は読めなかった元の [display] "
     "です（ファルナは使っていません）。\n"
     "# [display]\n# kind=\x83o\n[view]\nscale=2\n"},
};

class ModelSettingsDamaged : public testing::TestWithParam<DamagedCase>
{
};

TEST_P(ModelSettingsDamaged, UsesWhatItCanAndWritesTheRestBackUnchanged)
{
    const DamagedCase &c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bus.conf"));
    writeFile(path, c.file);
    ModelSettings settings(path);
    EXPECT_TRUE(settings.load());
    expectUses(settings, c.used);
    const QString problem = QString::fromUtf8(c.problem);
    if (problem.isEmpty()) {
        EXPECT_TRUE(settings.problems().isEmpty()) << settings.problems().join(u'\n').toStdString();
    } else {
        ASSERT_EQ(settings.problems().size(), 1) << settings.problems().join(u'\n').toStdString();
        EXPECT_TRUE(settings.problems().front().contains(problem))
            << settings.problems().front().toStdString();
        EXPECT_TRUE(settings.problems().front().contains(QStringLiteral("bus.conf")));
        EXPECT_TRUE(settings.problems().front().contains(QStringLiteral("そのまま残します")));
    }

    EXPECT_EQ(settings.toText(), c.file); // nothing changed yet: every byte as it was

    // The user switches the display kind: the program saves that one section.
    settings.setValue(QStringLiteral("display"), QStringLiteral("kind"), QStringLiteral("lcd"));
    QString error;
    ASSERT_TRUE(settings.save(&error)) << error.toStdString();
    const QByteArray after = readFile(path);
    if (!c.saved.isEmpty())
        EXPECT_EQ(after, c.saved);
    else
        EXPECT_EQ(after, c.file + DisplayAdded);

    // Read again, the file gives the same sections with the new choice.
    ModelSettings again(path);
    EXPECT_TRUE(again.load());
    EXPECT_EQ(again.value(QStringLiteral("display"), QStringLiteral("kind")),
              QStringLiteral("lcd"));
    for (const auto &[name, values] : sections(c.used)) {
        if (name != QStringLiteral("display"))
            EXPECT_EQ(again.section(name), values) << name.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ModelSettingsDamaged, testing::ValuesIn(DamagedCases),
                         test::ByWhat);

TEST(ModelSettingsDamagedFile, ChangedValuesKeepTheSectionsCommentsAndOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bus.conf"));
    writeFile(path, "# 自分用のメモ\n[view]\n# 2倍が見やすい\nscale=2\nmonitor=HDMI-1\nfull=0\n\n"
                    "[stop]\n# Enter は使わない\nkey=S\n");
    ModelSettings settings(path);
    ASSERT_TRUE(settings.load());
    ModelSettings::Section view = settings.section(QStringLiteral("view"));
    view[QStringLiteral("scale")] = QStringLiteral("1.5");
    view.erase(QStringLiteral("monitor"));
    view[QStringLiteral("x")] = QStringLiteral("40");
    settings.setSection(QStringLiteral("view"), view);
    // A section emptied by its feature leaves the file; its comments stay.
    settings.setSection(QStringLiteral("stop"), {});
    ASSERT_TRUE(settings.save());
    EXPECT_EQ(readFile(path), "# 自分用のメモ\n[view]\n# 2倍が見やすい\nscale=1.5\nfull=0\nx=40\n\n"
                              "# Enter は使わない\n");
}

TEST(ModelSettingsDamagedFile, ManyUnreadablePartsAreCountedAfterTheFirstFew)
{
    QByteArray file;
    for (int i = 0; i < 30; ++i)
        file += "[bad " + QByteArray::number(i) + "]\nk=1\n";
    ModelSettings settings(QStringLiteral("/nowhere/bus.conf"));
    settings.parse(file);
    ASSERT_EQ(settings.problems().size(), ModelSettings::MaxProblemLines + 1);
    EXPECT_TRUE(settings.problems().back().contains(
        QStringLiteral("ほかに%1か所").arg(30 - ModelSettings::MaxProblemLines)));
    EXPECT_EQ(settings.toText(), file);
}

// A file that could not be read at all is never replaced: the load says so, every save refuses
// with the reason, and the file keeps every byte.
TEST(ModelSettingsDamagedFile, AFileThatCouldNotBeReadIsNeverWritten)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.conf"));
    const QByteArray bigBytes = Control + "[a]\nk=" + QByteArray(ModelSettings::MaxFileBytes, 'x');
    writeFile(big, bigBytes);
    // A link to a file that is too large is refused in the same way.
    const QString linked = dir.filePath(QStringLiteral("linked.conf"));
    ASSERT_TRUE(QFile::link(big, linked));
    const QString dangling = dir.filePath(QStringLiteral("dangling.conf"));
    const QString target = dir.filePath(QStringLiteral("target"));
    ASSERT_TRUE(QFile::link(target, dangling));

    struct Unreadable
    {
        QString path;
        const char *reason;
    };
    for (const Unreadable &c : {Unreadable{big, "大きすぎる"}, Unreadable{linked, "大きすぎる"},
                                Unreadable{dangling, "通常のファイルではない"}}) {
        SCOPED_TRACE(c.path.toStdString());
        const QString name = QFileInfo(c.path).fileName();
        ModelSettings settings(c.path);
        EXPECT_FALSE(settings.load());
        ASSERT_EQ(settings.problems().size(), 1);
        EXPECT_TRUE(settings.problems().front().contains(name));
        EXPECT_TRUE(settings.problems().front().contains(QString::fromUtf8(c.reason)));
        EXPECT_TRUE(settings.problems().front().contains(QStringLiteral("書き込みません")));
        EXPECT_FALSE(settings.hasSection(QStringLiteral("control")));

        settings.setValue(QStringLiteral("display"), QStringLiteral("kind"), QStringLiteral("lcd"));
        QString error;
        EXPECT_FALSE(settings.save(&error));
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
        EXPECT_TRUE(error.contains(QStringLiteral("書き込みません"))) << error.toStdString();
    }
    EXPECT_EQ(readFile(big), bigBytes);
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
    EXPECT_TRUE(QFileInfo(dangling).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(target));
}

// The whole program: the box names the section it could not use, and choosing the LCD keeps
// every other feature's section on disk.
TEST(ModelSettingsDamagedFile, TheProgramTellsOnceAndKeepsTheUnreadSectionAtTheNextSave)
{
    QTemporaryDir folder;
    MessageRecorder messages;
    InstantWait waits;
    const QByteArray messagesSection = "[messages]\nmessage1=\x83o\x83X\n";
    const QString conf = folder.filePath(QStringLiteral("bus.conf"));
    // A section of a later version of the program, which this one knows nothing about.
    const QByteArray later = "[later]\nfeature=1\n";
    writeFile(conf, Announcer + messagesSection + later);
    App app(QStringLiteral("bus"), folder.path());
    app.start();
    const QString told = app.settingsProblemText();
    EXPECT_TRUE(told.contains(QStringLiteral("bus.conf の [messages] は 5 行目")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("[announcer]"))) << told.toStdString();

    app.displayKind().setKind(DisplayKindChoice::Lcd);
    const QByteArray after = readFile(conf);
    EXPECT_TRUE(after.startsWith(Announcer + messagesSection)) << after.toStdString();
    EXPECT_TRUE(after.contains(later)) << after.toStdString();
    EXPECT_TRUE(after.contains("[display]\nkind=lcd\n")) << after.toStdString();
}

} // namespace
