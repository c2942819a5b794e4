// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What gives a user access to a printer's device the system keeps from them.
#include "link/PortKinds.h"

#include <string>
#include <sys/types.h>

namespace quillet::cli {

// The group whose members may open a device of group `gid`: its own group,
// unless that is root's; then the group a Debian system gives such devices
// (dialout for serial lines, lp for printers).
std::string AccessGroup(gid_t gid, DeviceKind kind);

// "; membership of the dialout group gives access to it" when the user may not
// open `device` (a path, not a network printer); empty otherwise.
std::string AccessAdvice(const std::string& device);

} // namespace quillet::cli
