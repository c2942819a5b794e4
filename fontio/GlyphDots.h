// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One dot of a slot's glyph of one font, as FontData keeps it (row and column
// from 0): the one place that knows how dots are kept in its text rows.
#include "base/Program.h"

#include <cstddef>

namespace quillet::fontio {

inline bool DotSet(const Program& p, int slot, int font, int row, int col) {
    const std::string& text = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row) + 1];
    const size_t at = static_cast<size_t>(font) * kFontCols + static_cast<size_t>(col);
    return at < text.size() && text[at] == '1';
}

// Sets or clears one dot; a row not two fonts long is first made so, blank.
inline void SetDot(Program& p, int slot, int font, int row, int col, bool on) {
    std::string& text = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row) + 1];
    text.resize(2 * kFontCols, '0');
    text[static_cast<size_t>(font) * kFontCols + static_cast<size_t>(col)] = on ? '1' : '0';
}

} // namespace quillet::fontio
