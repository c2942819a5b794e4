// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/Canvas.h"
#include "base/Host.h"

namespace quillet {

struct Program;

// Yellow when selected, orange when a verify marked the current font's glyph,
// cyan when its EditMark is set, else white.
Rgb CellBackground(const Program& program, int slot);

// Clears the cell to its background and draws rows 1..rows, columns 1..SizeW
// of the current font, one pixel per dot.
void DrawCell(Program& program, int slot, int rows);

// Redraws all 129 cells (every one of the 24 rows) with the progress bar.
void RedrawAllCells(Program& program, Host& host);

} // namespace quillet
