// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every option of every quillet-cli command, in one table: the commands'
// parsers read their arguments through it and the help lists the printer
// options from it.
#include <functional>
#include <string>
#include <vector>

namespace quillet::cli {

// The commands an option belongs to, as bits.
enum CommandBit : unsigned {
    kWrite = 1u << 0,
    kRead = 1u << 1,
    kVerify = 1u << 2,
    kClear = 1u << 3,
    kImport = 1u << 4,        // glyphs from a font file
    kImportPicture = 1u << 5, // glyphs from a picture or a sheet (--image, --sheet)
    kExport = 1u << 6,
    kModels = 1u << 7,
    kEncode = 1u << 8, // a text into the printer's bytes through a code map
};
inline constexpr unsigned kPrinterCommands = kWrite | kRead | kVerify | kClear;

struct OptionSpec {
    std::string name;      // "--port"
    std::string alias;     // another spelling that means the same ("--output" for "-o")
    std::string valueName; // what the value is called in the help; empty for a flag
    unsigned commands = 0;
    bool listed = false; // among the help's printer options, rather than in a synopsis
    std::string help;    // what the help says of it, lines apart

    bool TakesValue() const { return !valueName.empty(); }
};

// Every option, printer options in the order the help lists them.
const std::vector<OptionSpec>& AllOptions();

// The option of that name or alias among a command's; nullptr when it has none.
const OptionSpec* FindOption(const std::string& name, unsigned command);

// The bits of a command's name, one for each of its forms; 0 for no command.
unsigned CommandBitOf(const std::string& command);

// Receives one option as it is met, with its value ("" for a flag); false
// with a message stops the reading.
using TakeOption =
    std::function<bool(const OptionSpec& option, const std::string& value, std::string& error)>;

// Reads args[1..] as options of one form of the command args[0] ("--name
// value", "--name=value" or a flag); false with a message naming an unknown
// option, a flag given a value or a value missing.
bool ReadOptions(const std::vector<std::string>& args, unsigned form, const TakeOption& take,
                 std::string& error);

// The "Printer options" block of the help, from the table.
std::string PrinterOptionsHelp();

// A usage error as the program tells it: "ERROR (see quillet-cli --help)".
std::string SeeHelp(const std::string& error);

} // namespace quillet::cli
