// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glyph editor's working copy of a glyph, its transforms and its undo
// history. One byte per dot, 1 set and 0 clear, for columns 0..12 and rows
// 0..24: columns 1..12 and rows 1..24 are the glyph (column 1 at the left,
// row 1 at the top); column 0 and row 0 hold no dot, the slides carry the dot
// that wraps around through them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quillet {

class DotGrid {
public:
    static constexpr int kCols = 12;
    static constexpr int kRows = 24;

    uint8_t& operator()(int c, int r) { return dots_[Index(c, r)]; }
    uint8_t operator()(int c, int r) const { return dots_[Index(c, r)]; }

    // Every byte, the carriers in column 0 and row 0 included.
    void Fill(uint8_t value) { dots_.fill(value); }

    // The glyphs (columns 1..12, rows 1..24) are the same; carriers do not count.
    bool SameGlyph(const DotGrid& other) const;

private:
    static size_t Index(int c, int r) {
        return static_cast<size_t>(r) * (kCols + 1) + static_cast<size_t>(c);
    }
    std::array<uint8_t, (kCols + 1) * (kRows + 1)> dots_{};
};

// The transforms act on the editable area, columns 1..w and rows 1..h;
// HorizontalTurn turns all 24 rows.
void Reverse(DotGrid& grid, int w, int h);
void HorizontalTurn(DotGrid& grid, int w);
void VerticalTurn(DotGrid& grid, int w, int h);
void Turn180(DotGrid& grid, int w, int h);
// One dot over, wrapping what leaves one edge of the area round to the other.
void SlideLeft(DotGrid& grid, int w, int h);
void SlideRight(DotGrid& grid, int w, int h);
void SlideUp(DotGrid& grid, int w, int h);
void SlideDown(DotGrid& grid, int w, int h);

// Undo and redo by whole-grid snapshots, one per step: 325 bytes each, so
// the history simply keeps every step of the editing session.
class DotGridHistory {
public:
    // A step turned `before` into `after`; a step that left the glyph as it
    // was is not kept. A new step drops what could be redone.
    void Record(const DotGrid& before, const DotGrid& after);
    // Put the grid back as it was before the last step (or after the last
    // undone one); false when there is none.
    bool Undo(DotGrid& grid);
    bool Redo(DotGrid& grid);

    bool CanUndo() const { return !undo_.empty(); }
    bool CanRedo() const { return !redo_.empty(); }

private:
    std::vector<DotGrid> undo_, redo_;
};

} // namespace quillet
