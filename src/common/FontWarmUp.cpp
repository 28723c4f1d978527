#include "FontWarmUp.h"

#include <dlfcn.h>
#include <mutex>
#include <thread>

namespace faruna {

namespace {

struct WarmUp
{
    std::mutex mutex;
    std::thread thread;
    bool started = false;

    // Never left running at exit: a thread still reading would be cut off mid-file.
    ~WarmUp()
    {
        if (thread.joinable())
            thread.join();
    }
};

WarmUp &warmUp()
{
    static WarmUp instance;
    return instance;
}

// fontconfig's FcInit, from the fontconfig the Qt library is linked with (already loaded with
// it); the Qt font database calls the same when it first fills itself, and then finds the
// configuration read.
using FcInitFunction = int (*)();

FcInitFunction fontconfigInit()
{
    return reinterpret_cast<FcInitFunction>(dlsym(RTLD_DEFAULT, "FcInit"));
}

} // namespace

void startFontWarmUp()
{
    WarmUp &w = warmUp();
    const std::lock_guard guard(w.mutex);
    if (w.started)
        return;
    w.started = true;
    if (const FcInitFunction init = fontconfigInit())
        w.thread = std::thread([init] { init(); });
}

void finishFontWarmUp()
{
    WarmUp &w = warmUp();
    const std::lock_guard guard(w.mutex);
    if (w.thread.joinable())
        w.thread.join();
}

} // namespace faruna
