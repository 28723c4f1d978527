#pragma once
// A system library opened at run time rather than linked into the program: the sound libraries
// and the dozens of libraries they pull in cost the program's start even when nothing sounds.
// Kept open for the life of the process once opened.

#include <dlfcn.h>

namespace faruna {

class SharedLibrary
{
public:
    // Opens the library by its run-time name (e.g. "libSDL2-2.0.so.0"); isOpen() tells.
    explicit SharedLibrary(const char *soname) : m_handle(dlopen(soname, RTLD_NOW | RTLD_LOCAL)) {}

    bool isOpen() const { return m_handle != nullptr; }

    // Points `slot` at the library's function `name`; false when the library lacks it.
    template <typename Function> bool resolve(const char *name, Function &slot) const
    {
        slot = m_handle ? reinterpret_cast<Function>(dlsym(m_handle, name)) : nullptr;
        return slot != nullptr;
    }

private:
    void *m_handle;
};

} // namespace faruna
