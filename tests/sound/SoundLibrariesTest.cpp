// SDL and FluidSynth are opened when a sound first needs them, so that a start of the program
// does not load them and the libraries they bring.

#include "sound/SharedLibrary.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

using namespace faruna;

TEST(SoundLibraries, AreNotAmongTheLibrariesAProgramStartsWith)
{
    // The dynamic loader lists what a program needs at its start, without running it. This
    // test program is linked as the simulator is.
    QProcess loader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    loader.setProcessEnvironment(environment);
    loader.start(QCoreApplication::applicationFilePath(), {});
    ASSERT_TRUE(loader.waitForFinished(30000));
    const QByteArray list = loader.readAllStandardOutput();
    ASSERT_TRUE(list.contains("libQt6Widgets")) << list.constData();
    EXPECT_FALSE(list.contains("libSDL2")) << list.constData();
    EXPECT_FALSE(list.contains("libfluidsynth")) << list.constData();
}

TEST(SoundLibraries, AMissingLibraryOrFunctionResolvesToNothing)
{
    using Strlen = std::size_t (*)(const char *);
    const SharedLibrary missing("libfaruna-no-such-library.so.0");
    EXPECT_FALSE(missing.isOpen());
    Strlen length = reinterpret_cast<Strlen>(1);
    EXPECT_FALSE(missing.resolve("strlen", length));
    EXPECT_EQ(length, nullptr);

    const SharedLibrary c("libc.so.6");
    ASSERT_TRUE(c.isOpen());
    ASSERT_TRUE(c.resolve("strlen", length));
    EXPECT_EQ(length("fare"), 4u);
    EXPECT_FALSE(c.resolve("faruna_no_such_function", length));
    EXPECT_EQ(length, nullptr);
}
