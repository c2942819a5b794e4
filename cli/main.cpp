// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Tr.h"
#include "cli/Cli.h"

#include <filesystem>
#include <iostream>
#include <system_error>
#include <unistd.h>

// Gathers the process's arguments, input stream and terminal state into one Invocation, and sets
// the user's language before handing over to RunCli.
int main(int argc, char** argv) {
    quillet::cli::Invocation invocation;
    invocation.input = &std::cin;
    invocation.inputIsTerminal = isatty(STDIN_FILENO) == 1;
    invocation.errorIsTerminal = isatty(STDERR_FILENO) == 1;
    invocation.catchInterrupts = true;
    for (int i = 1; i < argc; ++i)
        invocation.args.emplace_back(argv[i]);
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    // If the link can't be read, as without a mounted /proc, the current directory stands in for
    // the program's folder.
    invocation.programFolder = error ? std::string(".") : self.parent_path().string();
    quillet::UseUserLanguage(quillet::CatalogueFolder(invocation.programFolder));
    return quillet::cli::RunCli(invocation, std::cout, std::cerr);
}
