#pragma once
// Until the links arrive, start-up only writes the interface captions.
// Delete this file and InterfaceStandIn.cpp once link/Common.h exists.
#include "app/Host.h"

namespace quillet {
struct Program;
void ApplyInterfaceConfig(Program& program, Host& host);
} // namespace quillet
