// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer's own commands on its standard input, one a line, each
// answered by one line ("ok ..." or "error ..."). Addresses and lengths are
// hexadecimal, with or without a trailing h or a leading 0x ("show 6000h 24").
#include "PrinterModel.h"

#include <functional>
#include <string>
#include <string_view>

namespace vprinter {

// The longest stretch of memory one "show" puts on a line.
inline constexpr unsigned long kShowLimit = 4096;

// Reads a hexadecimal number as the commands take it: digits with an
// optional leading 0x or trailing h, nothing else, not beyond 32 bits.
bool ParseHex(std::string_view text, unsigned long& value);

// A stretch that lies inside the memory; anything else is refused before
// any buffer is sized by it.
bool InsideNv(const PrinterModel& model, unsigned long address, unsigned long length);

// Where "dump" and "load" reach the file system.
struct CommandFiles {
    std::function<bool(const std::string& path, unsigned long address, unsigned long length)> dump;
    std::function<bool(const std::string& path, unsigned long address)> load;
};

// The file operations of the running printer.
bool DumpFile(const PrinterModel& model, const std::string& path, unsigned long address,
              unsigned long length);
bool LoadFile(PrinterModel& model, const std::string& path, unsigned long address);

// Handles a command about the printer itself (memory, answering, counts,
// quit); false when the line is not one of these, for the caller to try.
bool HandleCommand(PrinterModel& model, const CommandFiles& files, const std::string& line,
                   std::string& answer, bool& quit);

} // namespace vprinter
