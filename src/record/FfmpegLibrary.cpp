#include "FfmpegLibrary.h"

#include "sound/SharedLibrary.h"

#include <memory>

namespace faruna {

namespace {

#define FARUNA_STRINGIFY_(x) #x
#define FARUNA_STRINGIFY(x) FARUNA_STRINGIFY_(x)
// FFmpeg's run-time names are the library's name and its major version, which the headers
// the build used declare.
#define FARUNA_FFMPEG_SONAME(name, major) ("lib" name ".so." FARUNA_STRINGIFY(major))

struct Loaded
{
    std::unique_ptr<FfmpegLibrary> library;
    QString missing;
};

Loaded load()
{
    Loaded loaded;
    auto ffmpeg = std::make_unique<FfmpegLibrary>();
    const auto open = [&](const char *soname) -> std::unique_ptr<SharedLibrary> {
        auto library = std::make_unique<SharedLibrary>(soname);
        if (!library->isOpen()) {
            if (loaded.missing.isEmpty())
                loaded.missing = QString::fromLatin1(soname);
            return nullptr;
        }
        return library;
    };
    bool complete = true;
    const auto take = [&](const SharedLibrary *library, const char *soname, const char *name,
                          auto &slot) {
        if (library && library->resolve(name, slot))
            return;
        complete = false;
        if (library && loaded.missing.isEmpty())
            loaded.missing = QString::fromLatin1(soname) + QStringLiteral(" (") +
                             QString::fromLatin1(name) + QLatin1Char(')');
    };
#define FARUNA_FFMPEG_TAKE(name) take(library.get(), soname, #name, ffmpeg->name);
#define FARUNA_FFMPEG_LOAD(name, major, functions)                                                 \
    {                                                                                              \
        const char *soname = FARUNA_FFMPEG_SONAME(name, major);                                    \
        const auto library = open(soname);                                                         \
        functions(FARUNA_FFMPEG_TAKE)                                                              \
    }
    FARUNA_FFMPEG_LIBRARIES(FARUNA_FFMPEG_LOAD)
#undef FARUNA_FFMPEG_LOAD
#undef FARUNA_FFMPEG_TAKE
    if (complete) {
        // The libraries stay loaded: SharedLibrary keeps no count, and dlclose is never called.
        // FFmpeg's own messages would only repeat, in English, what the recorder tells.
        ffmpeg->av_log_set_level(AV_LOG_QUIET);
        loaded.library = std::move(ffmpeg);
    }
    return loaded;
}

const Loaded &loaded()
{
    // Never freed: a recording may still be closing while the program ends.
    static const Loaded *const instance = new Loaded(load());
    return *instance;
}

} // namespace

const FfmpegLibrary *FfmpegLibrary::get()
{
    return loaded().library.get();
}

QString FfmpegLibrary::missing()
{
    return loaded().missing;
}

QString FfmpegLibrary::errorText(int code) const
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    if (av_strerror(code, text, sizeof text) < 0)
        return QStringLiteral("error %1").arg(code);
    return QString::fromLocal8Bit(text);
}

} // namespace faruna
