// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Program.h"

namespace quillet {

char ProgramState::EditMark(int slot, int font) const {
    const std::string& row0 = FontData[slot][0];
    return static_cast<size_t>(font) < row0.size() ? row0[font] : '0';
}

void ProgramState::SetEditMark(int slot, int font, char mark) {
    std::string& row0 = FontData[slot][0];
    if (row0.size() < 2)
        row0.resize(2, '0');
    row0[font] = mark;
    // The cell no longer holds what the verify compared.
    if (slot >= 0 && slot < kCellCount && (font == 0 || font == 1))
        VerifyMark[static_cast<size_t>(slot)][static_cast<size_t>(font)] = false;
}

} // namespace quillet
