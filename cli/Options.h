// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Options of the printer commands (write, read, verify, clear) and the
// program state they start from: the window program's settings, then the options.
#include "base/Host.h"
#include "fontcore/ModelTable.h"

#include <optional>
#include <string>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::cli {

struct PrinterOptions {
    std::string command;
    std::string fontA, fontB;
    bool verify = false;
    int from = 0x80, to = 0xFF;
    // The device of this run; with several printers each run gets one of `ports`.
    std::optional<std::string> port;
    std::vector<std::string> ports; // every --port, then the lines of --ports, in order
    std::vector<std::string> names; // beside `ports`: the comment of a --ports line, or ""
    int jobs = 4;                   // printers served at once
    bool json = false;
    bool blankOther = false;              // write: a font not given goes out blank instead of kept
    std::optional<int> lpt;               // 1..3
    std::optional<std::string> lptDevice; // the kernel's device for port 1
    std::optional<int> baud;              // bit/s
    std::optional<int> parity;            // 0 none, 1 odd, 2 even
    std::optional<int> flow;              // 0 DTR/DSR, 1 Xon/Xoff
    bool ignoreDtr = false;
    std::optional<int> waitTime; // seconds
    std::optional<std::string> model;
    bool oldCommands = false;
    bool yes = false;
};

// Reads the command and its options; on a usage error returns false with a
// message naming the option. An option the command does not know is reported
// as unknown wherever it stands. --ports FILE is read here.
bool ParsePrinterOptions(const std::vector<std::string>& args, PrinterOptions& options,
                         std::string& error);

// "PATH: cannot be read: reason" and "PATH: cannot be written: reason" for
// the system's error number.
std::string ReadError(const std::string& path, int error);
std::string WriteError(const std::string& path, int error);

// "OPTION takes a code from 80 to FF, not "GIVEN"".
std::string CodeRangeError(const std::string& option, const std::string& given);

// "the model "NAME" has no Font-B".
std::string NoFontBError(const std::string& model);

// The first output file of `read` that cannot be written ("PATH: cannot be
// written: reason"), checked before the printer is read; empty when all can be.
std::string UnwritableOutput(const PrinterOptions& options);

// Reads a file the user named; false with a message that says why it cannot be read.
bool ReadInputFile(const std::string& path, std::string& content, std::string& error);

// Starts the program state as the window program would: its settings file and
// model table from its folder.
void StartProgram(Program& program, Host& host, const std::string& programFolder);

// The model table the program state was started with.
std::string ModelTablePath(const Program& program);

// Starts the program state as StartProgram does, then lets the options override. Returns false
// with a message when a named model is not in the table or cannot be applied.
bool PrepareProgram(Program& program, Host& host, const std::string& programFolder,
                    const PrinterOptions& options, std::string& error);

// Makes `font` the current font, as Set > Font does, without a window to
// redraw; false with a message when the model has no such font or fails.
bool UseFont(Program& program, Host& host, int font, std::string& error);

} // namespace quillet::cli
