// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A printer command (write, read, verify, clear) on one printer or on several.
#include "cli/Cli.h"

#include <iosfwd>

namespace quillet::cli {

// Parses, confirms a clear, and runs the command on each printer named.
int RunPrinterCommand(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace quillet::cli
