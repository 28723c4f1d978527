// Every App and service of the control tests makes its server from the code linked into the
// test program; ProgramModuleTest starts the real program to see the module loaded.

#include "control/ControlModule.h"
#include "control/ControlServer.h"

namespace {

const bool linked = [] {
    faruna::ControlModule::useLinked(&faruna::makeControlServer);
    return true;
}();

} // namespace
