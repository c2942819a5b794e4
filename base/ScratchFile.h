// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The scratch file that mirrors ClipBuffer: every copy of the program using the
// same folder shares it, and the main window and the glyph editor both use it.
#include <string>

namespace quillet {

struct Program;

inline constexpr const char* kScratchFileName = "CCCCCCCC.$$$";

std::string ScratchFilePath(const Program& program);

// Writes ClipBuffer rows 1..24 as 24 lines of 12 dots; false when the file
// could not be written (the old file is then left as it was).
bool WriteScratchFile(const Program& program);

// Reads up to 24 lines into ClipBuffer rows 1, 2, ...; rows after the last
// line read keep what they held. Returns the number of lines read.
int ReadScratchFile(Program& program);

} // namespace quillet
