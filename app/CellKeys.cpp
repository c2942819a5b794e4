// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CellKeys.h"

#include "base/MainView.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"

namespace quillet {

namespace {

constexpr int kColumns = 16;
constexpr int kLastCode = kDummySlot - 1;

bool HasDots(const Program& p, int slot) {
    const size_t offset = static_cast<size_t>(p.CurrentFont & 1) * kFontCols;
    for (int r = 1; r <= p.SizeH && r <= kFontRows; ++r) {
        const std::string& row = p.FontData[slot][r];
        for (int c = 1; c <= p.SizeW && c <= kFontCols; ++c)
            if (offset + c - 1 < row.size() && row[offset + c - 1] == '1')
                return true;
    }
    return false;
}

} // namespace

int CellForKey(int selected, NavKey key) {
    if (selected < 0 || selected > kDummySlot)
        return selected;
    if (selected == kDummySlot) {
        switch (key) {
        case NavKey::Right:
        case NavKey::Down:
        case NavKey::Home:
        case NavKey::PageUp:
        case NavKey::First:
            return 0;
        case NavKey::End:
        case NavKey::PageDown:
        case NavKey::Last:
            return kLastCode;
        default:
            return selected;
        }
    }
    const int row = selected / kColumns, column = selected % kColumns;
    switch (key) {
    case NavKey::Left:
        return selected == 0 ? kDummySlot : selected - 1;
    case NavKey::Right:
        return selected == kLastCode ? selected : selected + 1;
    case NavKey::Up:
        return row == 0 ? selected : selected - kColumns;
    case NavKey::Down:
        return selected + kColumns > kLastCode ? selected : selected + kColumns;
    case NavKey::Home:
        return row * kColumns;
    case NavKey::End:
        return row * kColumns + kColumns - 1;
    case NavKey::PageUp:
        return column;
    case NavKey::PageDown:
        return kLastCode - (kColumns - 1) + column;
    case NavKey::First:
        return 0;
    case NavKey::Last:
        return kLastCode;
    case NavKey::Toggle:
    case NavKey::Open:
        break;
    }
    return selected;
}

std::string CellName(const Program& p, int slot, const std::string& character) {
    if (slot < 0 || slot >= kCellCount)
        return "";
    std::string name = slot == kDummySlot ? TrC("cell", "Dummy") : CodeLabel(slot);
    if (!character.empty()) {
        // TRANSLATORS: what a screen reader says of a cell: %1 is its code such as 81h,
        // %2 the character it stands for.
        name = Fmt(Tr("%1, %2"), name, character);
    }
    if (!HasDots(p, slot))
        // TRANSLATORS: %1 is what a screen reader says of a cell so far, such as "81h, €".
        name = Fmt(Tr("%1, empty"), name);
    if (p.EditMark(slot, p.CurrentFont) == '1')
        // TRANSLATORS: %1 is what a screen reader says of a cell so far, such as "81h, €".
        name = Fmt(Tr("%1, edited"), name);
    if (p.VerifyMark[static_cast<size_t>(slot)][static_cast<size_t>(p.CurrentFont & 1)])
        // TRANSLATORS: %1 is what a screen reader says of a cell so far, such as "81h, €".
        name = Fmt(Tr("%1, differs from the printer"), name);
    return name;
}

} // namespace quillet
