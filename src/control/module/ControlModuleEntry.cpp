// The entry points of the control interface's server module, which ControlModule loads once the
// interface is switched on. The module's code runs in the program that loaded it and uses that
// program's display model and controller.

#include "control/ControlServer.h"

extern "C" {

__attribute__((visibility("default"))) const char *faruna_control_build()
{
    return FARUNA_CONTROL_BUILD;
}

__attribute__((visibility("default"))) faruna::ControlEndpoint *
faruna_control_make(const faruna::ControlEndpointParts *parts)
{
    return faruna::makeControlServer(*parts).release();
}
}
