// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glyph grid without a mouse: where a key moves the selection, and what a
// screen reader says about a cell.
#include "base/NavKeys.h"

#include <string>

namespace quillet {

struct Program;

// The cell a key selects from `selected`: the grid is 16 cells a row, 8 rows,
// codes 80h to FFh; the Dummy cell sits left of it, before 80h. Left and
// Right run through the codes in order from row to row (Left from 80h reaches
// Dummy), Up and Down stop at the grid's edge. Keys that move nothing give
// `selected` back.
int CellForKey(int selected, NavKey key);

// "80h, €, edited": the code, the character when known, then what the cell
// shows: "empty" when the current font's glyph has no dot, "edited" for a
// set EditMark, "differs from the printer" after a verify found it so.
std::string CellName(const Program& program, int slot, const std::string& character);

} // namespace quillet
