// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cell clipboard: ClipBuffer in memory, mirrored in a scratch file in
// the program folder that every copy of the program there shares.
#include "base/Host.h"
#include "base/ScratchFile.h"

namespace quillet {

struct Program;

// The Edit commands of the main window on the selected cell, current font.
void CutCell(Program& program, Host& host);
void CopyCell(Program& program, Host& host);
void PasteCell(Program& program, Host& host);
void ClearCell(Program& program, Host& host);

} // namespace quillet
