// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer commands of quillet-cli: write, read, verify and clear, through
// the window program's command bytes, glyph images and links.
#include "cli/Cli.h"

#include <iosfwd>

namespace quillet::cli {

int RunPrinterCommand(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace quillet::cli
