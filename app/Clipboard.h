#pragma once
// The cell clipboard: ClipBuffer in memory, mirrored in a scratch file in
// the program folder that every copy of the program there shares.
#include "base/Host.h"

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

// The Edit commands of the main window on the selected cell, current font.
void CutCell(Program& program, Host& host);
void CopyCell(Program& program, Host& host);
void PasteCell(Program& program, Host& host);
void ClearCell(Program& program, Host& host);

} // namespace quillet
