#pragma once
// Finds and loads the control interface's server module, by its fixed file name, beside the
// program file or in the program's installed library folder (both found from the running
// program itself, never from a setting or other outside input), and makes servers with it.
// Programs that link the server themselves (tests, benchmarks) hand its maker over instead.

#include "control/ControlEndpoint.h"

#include <QStringList>
#include <memory>

namespace faruna::ControlModule {

constexpr const char *FileName = "libfaruna-control.so";
// A module file larger than this is no module of ours.
constexpr qint64 MaxFileBytes = 64 * 1024 * 1024;

using Maker = std::unique_ptr<ControlEndpoint> (*)(const ControlEndpointParts &);

// Servers are made by maker from now on, without loading the module; null goes back to the
// module.
void useLinked(Maker maker);

// Where the module is looked for, in order.
QStringList candidates();

// A new server, or null with a Japanese reason when the module or a library it needs cannot
// be loaded. The module, once loaded, stays for the life of the program.
std::unique_ptr<ControlEndpoint> make(const ControlEndpointParts &parts, QString *error = nullptr);

// As make, with the module looked for at paths (only regular files count) instead of the
// program's own places; for tests of what a missing or wrong module gives.
std::unique_ptr<ControlEndpoint>
makeFrom(const QStringList &paths, const ControlEndpointParts &parts, QString *error = nullptr);

} // namespace faruna::ControlModule
