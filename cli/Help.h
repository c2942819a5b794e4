// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What quillet-cli --help and COMMAND --help say.
#include <optional>
#include <string>
#include <vector>

namespace quillet::cli {

// The commands, in the order the help lists them.
const std::vector<std::string>& CommandNames();

// The whole program: every command, the printer options, the exit statuses.
std::string ProgramHelp();

// One command's usage, options and exit statuses; nothing for an unknown command.
std::optional<std::string> CommandHelp(const std::string& command);

} // namespace quillet::cli
