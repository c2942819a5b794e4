#pragma once
// The command line of quillet-cli: one entry that the program and the tests share.
#include <iosfwd>
#include <string>
#include <vector>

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
    std::vector<std::string> args; // without the program name
    std::string programFolder;     // the folder of the executable
};

int RunCli(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace quillet::cli
