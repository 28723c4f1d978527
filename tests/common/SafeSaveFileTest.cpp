// The one rule every writer follows, the folder lock, the leftovers of a killed save, and a
// write past the file-size limit.

#include "common/SafeSaveFile.h"
#include "common/FolderLock.h"
#include "support/TestSupport.h"
#include "support/WriteTargets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace faruna;

// Saves whole files, clears leftovers and takes the folder lock on a real file system, in a
// temporary folder of each test's own where files are touched. A save is judged by its result, by
// the refused flag, which tells a forbidden target from an ordinary failure, and by the bytes on
// disk afterwards. The lock tests reuse the target kinds of the first save test, so both are held
// to the same idea of a writable file. Signals and size limits belong to the whole process, so one
// test works in a forked child and another puts the former handler back.
TEST(SafeSaveFile, WritesNewAndRegularFilesAndThroughLinksAndRefusesEverythingElse)
{
    for (const test::TargetKind kind : test::allTargetKinds()) {
        SCOPED_TRACE(test::targetKindName(kind));
        QTemporaryDir dir;
        const test::WriteTarget target(kind, dir.path(), QStringLiteral("bus.in4"));
        // Only device nodes may be skipped, since making them needs a privilege; any other kind
        // that is not ready fails the test.
        if (!target.ready()) {
            ASSERT_TRUE(test::isDeviceKind(kind)); // no right to make device nodes here
            continue;
        }

        const std::optional<QString> where = writeTarget(target.path());
        EXPECT_EQ(where.has_value(), test::targetMayBeWritten(kind));
        // absoluteFilePath does not resolve links, so an answer that still named the link would
        // differ from the file it leads to.
        if (where)
            EXPECT_EQ(QFileInfo(*where).absoluteFilePath(),
                      QFileInfo(target.lands()).absoluteFilePath());

        bool refused = false;
        QString error;
        const bool wrote = saveWholeFile(target.path(), "new bytes", {}, &refused, &error);
        target.expectAfterWrite(wrote, "new bytes");
        // The refused flag follows the kind of target, while the error text is there exactly when
        // the save failed.
        EXPECT_EQ(refused, !test::targetMayBeWritten(kind));
        EXPECT_EQ(error.isEmpty(), wrote);
    }
}

// The folder part of the path is a regular file, so nothing can be created below it. That is a
// plain failure with an error text, not a refusal.
TEST(SafeSaveFile, AFileThatCannotBeCreatedFailsWithoutBeingRefused)
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath("plain"), "x");
    // Starts true, so the check below proves that the save clears the flag and does not merely
    // leave it alone.
    bool refused = true;
    QString error;
    EXPECT_FALSE(saveWholeFile(dir.filePath("plain/bus.in4"), "new", {}, &refused, &error));
    EXPECT_FALSE(refused);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(test::readFile(dir.filePath("plain")), "x");
}

// What counts is where the path lands once every link is resolved, not how it is spelled. A link
// to a file in the folder or below it is followed; one that ends outside is refused.
TEST(SafeSaveFile, ConfinedToAFolderALinkMustLeadToAFileInsideIt)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("out");
    const QString outside = dir.filePath("outside");
    ASSERT_TRUE(QDir().mkpath(out + "/keep"));
    ASSERT_TRUE(QDir().mkpath(outside));
    test::writeFile(out + "/keep/kept.hy3", "old");
    test::writeFile(out + "/beside.hy3", "old");
    test::writeFile(outside + "/other.hy3", "old");
    ASSERT_TRUE(QFile::link(out + "/keep/kept.hy3", out + "/below.hy3"));
    // A relative link is read from the folder that holds it, so this one lands on out/beside.hy3.
    ASSERT_TRUE(QFile::link("beside.hy3", out + "/relative.hy3"));
    ASSERT_TRUE(QFile::link(outside + "/other.hy3", out + "/away.hy3"));
    // Nothing exists at the far end, so a save that followed this link would create a file
    // outside.
    ASSERT_TRUE(QFile::link(outside + "/new.hy3", out + "/dangling.hy3"));
    // A link inside the folder to a folder link that leads outside.
    ASSERT_TRUE(QFile::link(outside, out + "/door"));
    // The text of this path begins with the folder's own path, so a comparison of prefixes alone
    // would let it through.
    ASSERT_TRUE(QFile::link(out + "/door/other.hy3", out + "/through.hy3"));
    // This one also begins with the folder's path, then leaves it through the dots: out/../outside
    // is outside.
    ASSERT_TRUE(QFile::link(dir.path() + "/out/../outside/other.hy3", out + "/dotdot.hy3"));

    const struct
    {
        const char *name;
        QString lands; // empty: refused
    } cases[] = {
        {"new.hy3", out + "/new.hy3"},
        {"beside.hy3", out + "/beside.hy3"},
        {"below.hy3", out + "/keep/kept.hy3"},
        {"relative.hy3", out + "/beside.hy3"},
        {"away.hy3", {}},
        {"dangling.hy3", {}},
        {"through.hy3", {}},
        {"dotdot.hy3", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = out + u'/' + QString::fromLatin1(c.name);
        bool refused = false;
        const bool wrote = saveWholeFile(path, "new", SafeSaveFile::Options::within(out), &refused);
        EXPECT_EQ(wrote, !c.lands.isEmpty());
        EXPECT_EQ(refused, c.lands.isEmpty());
        if (wrote)
            EXPECT_EQ(test::readFile(c.lands), "new");
    }
    // other.hy3 is where away, through and dotdot lead, and new.hy3 is where dangling leads, so
    // these two checks cover the four refused cases.
    EXPECT_EQ(test::readFile(outside + "/other.hy3"), "old");
    EXPECT_FALSE(QFileInfo::exists(outside + "/new.hy3"));
    // Without the confinement the same links are followed, as for a file the user named.
    EXPECT_TRUE(saveWholeFile(out + "/away.hy3", "new"));
    EXPECT_EQ(test::readFile(outside + "/other.hy3"), "new");
}

TEST(SafeSaveFile, RemovesExactlyTheLeftoversOfAKilledSaveOfTheSameFile)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("bus.in4");
    test::writeFile(target, "old");
    const QStringList leftovers{"bus.in4.AbCdEf", "bus.in4.qwerty", "bus.in4.ZZZZZZ"};
    for (const QString &name : leftovers)
        test::writeFile(dir.filePath(name), "whole settings that never got renamed");
    // Look-alikes that are not this file's leftovers, and leftover names that are no plain file
    // of this user's.
    const QStringList lookAlikes{"bus.in4.AbCdE",   "bus.in4.AbCdEfG", "bus.in4.AbCd3f",
                                 "bus.in4.AbCd-f",  "bus.in4.AbCdEf~", "bus.in4.AbCdEf.bak",
                                 "bus.in4.ÀbCdEf",  "Bus.in4.AbCdEf",  "xbus.in4.AbCdEf",
                                 "car.in4.AbCdEf",  "bus.in4AbCdEfG",  "bus.in4..AbCdE",
                                 "bus.view.AbCdEf", "bus.AbCdEf",      ".bus.in4.AbCdEf"};
    for (const QString &name : lookAlikes)
        test::writeFile(dir.filePath(name), "keep");
    ASSERT_TRUE(QDir(dir.path()).mkdir("bus.in4.FoLdEr"));
    // The link leads to a regular file of this user, so the removal has to look at the link itself
    // and not at what it points to.
    ASSERT_TRUE(QFile::link(target, dir.filePath("bus.in4.LinKed")));
    test::writeFile(dir.filePath("hard"), "keep");
    // The second name raises the file's link count to two; its type and owner are those of a real
    // leftover.
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("hard")).constData(),
                     QFile::encodeName(dir.filePath("bus.in4.HardLk")).constData()),
              0);
    // Opening a FIFO for reading can block until a writer comes, so its type has to be found out
    // without a plain open.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("bus.in4.FiFoFi")).constData(), 0600), 0);
    // Another user's file of that name (only where this test may give files away).
    test::writeFile(dir.filePath("bus.in4.NotMin"), "keep");
    // Giving a file away normally needs a privilege. Where it fails, the file is still this user's
    // and counts as a leftover, so 3 + 1 = 4 removals are expected instead of 3.
    const bool givenAway =
        ::chown(QFile::encodeName(dir.filePath("bus.in4.NotMin")).constData(), 65534, 65534) == 0;

    // Hidden brings in the name with a leading dot and System the FIFO; without them a wrong
    // removal of either would go unnoticed.
    const QStringList before =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    EXPECT_EQ(removeSaveLeftovers(target), int(leftovers.size()) + (givenAway ? 0 : 1));
    // Taking names out keeps the listing's order, so the two lists can be compared directly.
    QStringList expected = before;
    for (const QString &name : leftovers)
        expected.removeAll(name);
    if (!givenAway)
        expected.removeAll("bus.in4.NotMin");
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              expected);
    for (const QString &name : lookAlikes)
        EXPECT_EQ(test::readFile(dir.filePath(name)), "keep") << name.toStdString();
    EXPECT_EQ(test::readFile(target), "old");

    // A save that asks for it clears them first; one that does not leaves them.
    test::writeFile(dir.filePath("bus.in4.AbCdEf"), "leftover");
    ASSERT_TRUE(saveWholeFile(target, "new"));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("bus.in4.AbCdEf")));
    ASSERT_TRUE(saveWholeFile(target, "newer", SafeSaveFile::Options::ownFile()));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("bus.in4.AbCdEf")));
    EXPECT_EQ(test::readFile(target), "newer");
}

// The link is resolved before leftovers are looked for, so the folder searched is dotfiles, not
// the one holding the link.
TEST(SafeSaveFile, LeftoversAreLookedForBesideTheFileALinkLeadsTo)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("dotfiles"));
    const QString real = dir.filePath("dotfiles/bus.in4");
    test::writeFile(real, "old");
    ASSERT_TRUE(QFile::link(real, dir.filePath("bus.in4")));
    test::writeFile(dir.filePath("dotfiles/bus.in4.AbCdEf"), "leftover");
    test::writeFile(dir.filePath("bus.in4.AbCdEf"), "not beside the file the link leads to");
    ASSERT_TRUE(saveWholeFile(dir.filePath("bus.in4"), "new", SafeSaveFile::Options::ownFile()));
    EXPECT_EQ(test::readFile(real), "new");
    // Renaming a new file onto the link's own path would have replaced the link with a plain file.
    EXPECT_TRUE(QFileInfo(dir.filePath("bus.in4")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("dotfiles/bus.in4.AbCdEf")));
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("bus.in4.AbCdEf")));
}

// The child's exit code carries the result: 0 when the save failed as it must, 1 when it
// succeeded, 3 when the limit could not be set.
TEST(SafeSaveFile, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProcess)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("bus.in4");
    test::writeFile(target, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // As a program starts: the signal's default action would end it.
        std::signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit
        {
        };
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered and the hard one is passed back as read, which needs no
        // privilege.
        limit.rlim_cur = 100;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            ::_exit(3);
        // The 1000 bytes cross the limit of 100, where the system raises SIGXFSZ; if that is
        // ignored, the write returns an error instead. Leaving by _exit skips the destructors, so
        // the child does not delete the folder the parent still checks.
        const bool wrote = saveWholeFile(target, QByteArray(1000, 'n'));
        ::_exit(wrote ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code means something only after a normal exit, so an end by signal is ruled out
    // first.
    ASSERT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::readFile(target), "old");
    // The failed save must leave no partly written file beside the old one.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"bus.in4"});
}

TEST(SafeSaveFile, AHandlerOfTheProcessOwnIsLeftInPlace)
{
    // Static, because a lambda that captures cannot be passed as a signal handler.
    static int caught = 0;
    const auto previous = std::signal(SIGXFSZ, [](int) { ++caught; });
    ignoreFileSizeSignal();
    ::raise(SIGXFSZ);
    EXPECT_EQ(caught, 1);
    // The handler is shared by the whole process, so later tests need the former one back.
    std::signal(SIGXFSZ, previous);
}

TEST(FolderLock, OneHolderAtATimeAndNothingLeftBehind)
{
    QTemporaryDir dir;
    test::InstantWait waits;
    const QString name = QStringLiteral(".lock");
    {
        FolderLock first(dir.path(), name, 3, 50);
        ASSERT_TRUE(first.locked());
        EXPECT_TRUE(QFileInfo(dir.filePath(name)).isFile());
        // Both locks live in one process, so a lock that only kept other processes out would
        // wrongly let this one in.
        FolderLock second(dir.path(), name, 3, 50);
        EXPECT_EQ(second.state(), FolderLock::State::Busy);
        EXPECT_EQ(waits.waits(), (std::vector<int>{50, 50})); // between the three tries
    }
    // The refused lock is destroyed first, then the holder; after both, the lock file is gone.
    EXPECT_TRUE(QDir(dir.path())
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    // A single try leaves no wait that could hide a late release.
    FolderLock again(dir.path(), name, 1, 50);
    EXPECT_TRUE(again.locked());
}

// Kinds that a save may write are passed over; each of the others must give NotAFile and be left
// as it was.
TEST(FolderLock, ALockFileThatIsNoRegularFileIsRefusedUnopened)
{
    for (const test::TargetKind kind : test::allTargetKinds()) {
        if (test::targetMayBeWritten(kind))
            continue;
        SCOPED_TRACE(test::targetKindName(kind));
        QTemporaryDir dir;
        const test::WriteTarget target(kind, dir.path(), QStringLiteral(".lock"));
        if (!target.ready()) {
            ASSERT_TRUE(test::isDeviceKind(kind)); // no right to make device nodes here
            continue;
        }
        FolderLock lock(dir.path(), QStringLiteral(".lock"), 1, 50);
        EXPECT_EQ(lock.state(), FolderLock::State::NotAFile);
        target.expectAfterWrite(false);
    }
}

// The folder given is a regular file, so the lock ends as Failed with an error text, apart from
// Busy and NotAFile.
TEST(FolderLock, AFolderThatCannotHoldTheLockFileFails)
{
    QTemporaryDir dir;
    test::writeFile(dir.filePath("plain"), "x");
    FolderLock lock(dir.filePath("plain"), QStringLiteral(".lock"), 1, 50);
    EXPECT_EQ(lock.state(), FolderLock::State::Failed);
    EXPECT_FALSE(lock.errorString().isEmpty());
}
