#pragma once
// What every fuzz target shares: one QCoreApplication for readers that need an event loop or
// Qt's codecs, Qt's warnings kept off the terminal, and a check that ends the run with a
// message libFuzzer records as a crash.

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace faruna::fuzz {

enum class Application
{
    Core,    // text and file readers
    Gui,     // readers whose results are painted (fonts, images)
    Widgets, // readers whose results land in the windows
};

// Creates the application once; every target calls it from LLVMFuzzerInitialize.
void initialize(int *argc, char ***argv, Application kind = Application::Core);

// A property that does not hold: prints what and aborts, so the input is kept as a reproducer.
[[noreturn]] void fail(const char *what, const QString &detail = QString());

inline void check(bool holds, const char *what, const QString &detail = QString())
{
    if (!holds)
        fail(what, detail);
}

inline QByteArray bytesOf(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// A short, printable picture of bytes for failure messages.
QString hex(const QByteArray &bytes, int limit = 64);

} // namespace faruna::fuzz

// Every target defines LLVMFuzzerTestOneInput; this defines LLVMFuzzerInitialize for it.
#define FARUNA_FUZZ_INITIALIZE                                                                     \
    extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)                                   \
    {                                                                                              \
        faruna::fuzz::initialize(argc, argv);                                                      \
        return 0;                                                                                  \
    }
