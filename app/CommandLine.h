// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The window program's arguments: "-A", a hex font file to open, and the
// --help and --version that print and end before any window exists.
#include <string>
#include <vector>

namespace quillet {

struct CommandLine {
    bool help = false;
    bool version = false;
    // Everything after the program name, joined by blanks: the administrator
    // switch is this text as a whole.
    std::string text;
    // The first argument that is not an option: a hex font file to open.
    std::string file;
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);

// What --help and --version print, each ending in a line break.
std::string HelpText();
std::string VersionText();

} // namespace quillet
