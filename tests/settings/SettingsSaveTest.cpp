// Saving the settings file at the end of the program, against what the machine and earlier runs
// leave in its way: a file-size limit, the leftovers of a killed save, links.

#include "app/App.h"
#include "operation/frmCtl.h"
#include "settings/frmOption.h"
#include "support/TestSupport.h"
#include "support/WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faruna {
namespace {

class SettingsSave : public ::testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("bus.in4")); }
    // Starts the model bus in the folder, lets change() alter it and ends it through the quit
    // question, which saves the settings.
    void runOnce(const std::function<void(App &)> &change = {})
    {
        App app(QStringLiteral("bus"), folder.path());
        app.start();
        if (change)
            change(app);
        app.controlPanel().setQuitAction([] {});
        ASSERT_TRUE(app.controlPanel().QueryUnload());
    }
    std::vector<QString> boxTexts() const
    {
        std::vector<QString> texts;
        for (const MessageRequest &m : messages.messages())
            if (m.text.startsWith(QStringLiteral("エラー Code:")))
                texts.push_back(m.text);
        return texts;
    }

    QTemporaryDir folder;
    test::MessageRecorder messages{MsgResult::Yes};
    test::InstantWait waits;
};

TEST_F(SettingsSave, PastTheFileSizeLimitTheSaveShowsItsBoxAndTheOldFileStaysWhole)
{
    // The program runs in a process of its own, as it starts: with the signal a write past the
    // limit raises at its default action, which ends the process without a word.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto saveUnderTheLimit = [this] {
        runOnce();
        const QByteArray old = test::readFile(path());
        if (old.size() < 300)
            std::_Exit(10);
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit
        {
        };
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 100;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            std::_Exit(11);
        runOnce([](App &app) { app.options().Text2[0]->setText(QStringLiteral("/new")); });
        const std::vector<QString> boxes = boxTexts();
        if (boxes.size() != 1 ||
            boxes[0] != QStringLiteral("エラー Code:57\r\n内容:デバイス I/O エラーです。"))
            std::_Exit(12);
        if (test::readFile(path()) != old)
            std::_Exit(13);
        if (QDir(folder.path()).entryList({QStringLiteral("bus.in4*")}, QDir::Files).size() != 1)
            std::_Exit(14);
        std::_Exit(0);
    };
    EXPECT_EXIT(saveUnderTheLimit(), ::testing::ExitedWithCode(0), "");
}

TEST_F(SettingsSave, TheNextSaveRemovesTheLeftoversOfAKilledSaveAndNothingElse)
{
    runOnce();
    const QByteArray whole = test::readFile(path());
    // What a save killed between naming its new file and the rename leaves: a whole file.
    const QStringList leftovers{QStringLiteral("bus.in4.KmQzTa"), QStringLiteral("bus.in4.wUvxyZ")};
    for (const QString &name : leftovers)
        test::writeFile(folder.filePath(name), whole);
    const QStringList lookAlikes{
        QStringLiteral("bus.in4.KmQzT"),   QStringLiteral("bus.in4.KmQzTaX"),
        QStringLiteral("bus.in4.KmQz7a"),  QStringLiteral("bus.in4.KmQzTa.bak"),
        QStringLiteral("bus.in4.bak"),     QStringLiteral("car.in4.KmQzTa"),
        QStringLiteral("bus.view.KmQzTa"), QStringLiteral("bus.in4KmQzTaa")};
    for (const QString &name : lookAlikes)
        test::writeFile(folder.filePath(name), whole);
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("bus.in4.FoLdEr")));
    ASSERT_TRUE(QFile::link(path(), folder.filePath(QStringLiteral("bus.in4.LiNkEd"))));

    runOnce([](App &app) { app.options().Text2[0]->setText(QStringLiteral("/new")); });
    EXPECT_TRUE(boxTexts().empty());
    for (const QString &name : leftovers)
        EXPECT_FALSE(QFileInfo::exists(folder.filePath(name))) << name.toStdString();
    for (const QString &name : lookAlikes)
        EXPECT_EQ(test::readFile(folder.filePath(name)), whole) << name.toStdString();
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("bus.in4.FoLdEr"))).isDir());
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("bus.in4.LiNkEd"))).isSymLink());
    EXPECT_NE(test::readFile(path()), whole); // the new settings are in place
}

TEST_F(SettingsSave, ASettingsFileLinkedIntoAnotherFolderIsWrittenThroughTheLink)
{
    // As a dotfile manager keeps it: the file in its own folder, a link beside the program.
    const QString kept = folder.filePath(QStringLiteral("dotfiles/bus.in4"));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("dotfiles")));
    runOnce();
    ASSERT_TRUE(QFile::rename(path(), kept));
    ASSERT_TRUE(QFile::link(kept, path()));

    runOnce([](App &app) { app.options().Text2[0]->setText(QStringLiteral("/linked")); });
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    App again(QStringLiteral("bus"), folder.path());
    again.start();
    EXPECT_EQ(again.options().Text2[0]->text(), QStringLiteral("/linked"));
    EXPECT_TRUE(test::readFile(kept).contains("/linked"));
}

TEST_F(SettingsSave, ASettingsFileThatIsALinkToADeviceIsRefusedWithTheBox)
{
    // A device node of the test's own, so that nothing of the machine's is ever at stake.
    const QString device = folder.filePath(QStringLiteral("device"));
    if (!test::makeNullDevice(device))
        GTEST_SKIP() << "this process may not make device nodes";
    ASSERT_TRUE(QFile::link(device, path()));
    struct stat before
    {
    };
    ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &before), 0);

    runOnce();
    const std::vector<QString> boxes = boxTexts();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              QStringLiteral("エラー Code:75\r\n内容:パス/ファイル アクセス エラーです。"));
    EXPECT_TRUE(QFileInfo(path()).isSymLink());
    struct stat after
    {
    };
    ASSERT_EQ(::lstat(QFile::encodeName(device).constData(), &after), 0);
    EXPECT_TRUE(S_ISCHR(after.st_mode));
    EXPECT_EQ(after.st_rdev, before.st_rdev);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(
        QDir(folder.path()).entryList({QStringLiteral("*.in4*")}, QDir::AllEntries | QDir::System),
        QStringList{QStringLiteral("bus.in4")});
}

} // namespace
} // namespace faruna
