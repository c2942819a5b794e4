// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/DotGrid.h"

#include <algorithm>
#include <utility>

namespace quillet {

namespace {

// Inverts, turns and slides a glyph in place and keeps the snapshots behind undo and redo. The
// transforms first clamp the sizes they are given to 0..12 columns and 0..24 rows, so a too large
// area stays inside the array and an empty one changes nothing. The four slides share one template
// that sees a row or a column as places 0..n. The history moves whole grids between two stacks;
// the caller keeps a copy from before a change and hands both states to Record.
int Cols(int w) {
    return std::clamp(w, 0, DotGrid::kCols);
}
int Rows(int h) {
    return std::clamp(h, 0, DotGrid::kRows);
}

void Swap(DotGrid& g, int c1, int r1, int c2, int r2) {
    std::swap(g(c1, r1), g(c2, r2));
}

// Moves the dots 1..n of one line by one place, towards 1 when `towardsFirst`,
// through the carrier at place 0: the dot that leaves one end comes back at
// the other.
template <class Dot> void Slide(Dot dot, int n, bool towardsFirst) {
    // With no dots the code below would still overwrite the carrier and, sliding away from 1, dot
    // 1 as well.
    if (n == 0)
        return;
    if (towardsFirst) {
        dot(0) = dot(1);
        // Going upwards, each dot is read before it is overwritten: 1, 0, 0 becomes 0, 0, 1.
        for (int i = 1; i <= n - 1; ++i)
            dot(i) = dot(i + 1);
        dot(n) = dot(0);
    } else {
        dot(0) = dot(n);
        // Downwards for the same reason; going upwards would copy dot 1 along the whole line.
        for (int i = n; i >= 2; --i)
            dot(i) = dot(i - 1);
        dot(1) = dot(0);
    }
}

} // namespace

bool DotGrid::SameGlyph(const DotGrid& other) const {
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= kCols; ++c)
            if ((*this)(c, r) != other(c, r))
                return false;
    return true;
}

void Reverse(DotGrid& g, int w, int h) {
    for (int r = 1; r <= Rows(h); ++r)
        for (int c = 1; c <= Cols(w); ++c)
            g(c, r) = static_cast<uint8_t>(1 - g(c, r));
}

void HorizontalTurn(DotGrid& g, int w) {
    w = Cols(w);
    // With an odd width the middle column stays in place: for w = 5, columns 1 and 5 and columns 2
    // and 4 change places.
    for (int r = 1; r <= DotGrid::kRows; ++r)
        for (int c = 1; c <= w / 2; ++c)
            Swap(g, c, r, w - c + 1, r);
}

void VerticalTurn(DotGrid& g, int w, int h) {
    h = Rows(h);
    for (int c = 1; c <= Cols(w); ++c)
        for (int r = 1; r <= h / 2; ++r)
            Swap(g, c, r, c, h - r + 1);
}

void Turn180(DotGrid& g, int w, int h) {
    w = Cols(w);
    h = Rows(h);
    for (int r = 1; r <= h / 2; ++r)
        for (int c = 1; c <= w; ++c)
            Swap(g, c, r, w - c + 1, h - r + 1);
}

void SlideLeft(DotGrid& g, int w, int h) {
    for (int r = 1; r <= Rows(h); ++r)
        Slide([&](int c) -> uint8_t& { return g(c, r); }, Cols(w), true);
}

void SlideRight(DotGrid& g, int w, int h) {
    for (int r = 1; r <= Rows(h); ++r)
        Slide([&](int c) -> uint8_t& { return g(c, r); }, Cols(w), false);
}

void SlideUp(DotGrid& g, int w, int h) {
    for (int c = 1; c <= Cols(w); ++c)
        Slide([&](int r) -> uint8_t& { return g(c, r); }, Rows(h), true);
}

void SlideDown(DotGrid& g, int w, int h) {
    for (int c = 1; c <= Cols(w); ++c)
        Slide([&](int r) -> uint8_t& { return g(c, r); }, Rows(h), false);
}

void DotGridHistory::Record(const DotGrid& before, const DotGrid& after) {
    if (before.SameGlyph(after))
        return;
    undo_.push_back(before);
    redo_.clear();
}

bool DotGridHistory::Undo(DotGrid& grid) {
    if (undo_.empty())
        return false;
    redo_.push_back(grid);
    grid = undo_.back();
    undo_.pop_back();
    return true;
}

bool DotGridHistory::Redo(DotGrid& grid) {
    if (redo_.empty())
        return false;
    // Pushed directly, because Record would clear the steps that can still be redone.
    undo_.push_back(grid);
    grid = redo_.back();
    redo_.pop_back();
    return true;
}

} // namespace quillet
