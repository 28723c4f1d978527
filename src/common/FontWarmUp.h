#pragma once
// The font configuration of the machine, read on a thread of its own while the program starts:
// the first font the program resolves needs it, and reading it (dozens of configuration files)
// is the largest single cost of the start, while the application object and the panel window
// are built without fonts. Where the font system has no such configuration nothing happens.

namespace faruna {

// Starts reading the configuration; called first thing in main(), before the application
// object exists. Only the first call does anything.
void startFontWarmUp();

// Returns once the configuration is read; called before the first font is resolved. At once when
// nothing was started or it has finished.
void finishFontWarmUp();

} // namespace faruna
