// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of quillet-cli: one entry that the program and the tests share.
#include "base/Host.h"
#include "cli/ConsoleHost.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::cli {

// Exit statuses, as scripts see them.
enum ExitStatus {
    kExitDone = 0,
    kExitDifferences = 1,
    kExitUsage = 2,
    kExitPrinter = 3,
    kExitStopped = 4,
};

struct Invocation {
    Invocation() = default;
    Invocation(std::vector<std::string> arguments, std::string folder)
        : args(std::move(arguments)), programFolder(std::move(folder)) {}

    std::vector<std::string> args; // without the program name
    std::string programFolder;     // the folder of the executable

    // For tests: a clock of their own (ConsoleHost.h), a hook that binds
    // their own port library or serial service once the program state is set
    // up, and one that sees each message or question before it is answered.
    Clock clock = Clock::Real;
    std::function<void(Program&)> attach;
    std::function<void(const MessageBoxRequest&)> onMessage;
};

int RunCli(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace quillet::cli
