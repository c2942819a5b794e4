// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface settings as the main window shows them (the command line
// only puts them into effect, with ConfigureLink).
#include "base/Host.h"

namespace quillet {

struct Program;

// Shows the settings in the main window: the interface labels, the signal
// labels and the status line.
void ShowInterfaceConfig(Program& program, Host& host);
// Puts them into effect on the link and shows them, as the window program
// does whenever they change.
void ApplyInterfaceConfig(Program& program, Host& host);

} // namespace quillet
