// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Canvas.h"

#include <algorithm>
#include <cstdlib>

namespace quillet {

// Holds the image row by row in one vector and records changes in two ways: a counter that rises
// and a bounding rectangle that grows until TakeChanged hands it over and resets it. Lines and
// boxes reach the pixels through Pset, which clips, so shapes may lie partly outside. A new canvas
// starts out wholly changed.
Canvas::Canvas(int width, int height, Rgb background)
    : width_(width), height_(height), background_(background),
      pixels_(static_cast<size_t>(width) * static_cast<size_t>(height), background) {
    MarkChanged(0, 0, width_ - 1, height_ - 1);
}

void Canvas::Resize(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), background_);
    // The old rectangle could reach past a smaller image, so it is dropped before the new area is
    // marked.
    ForgetChanges();
    MarkChanged(0, 0, width_ - 1, height_ - 1);
    ++generation_;
}

void Canvas::SetBackground(Rgb color) {
    background_ = color;
    Clear();
}

void Canvas::Clear() {
    std::fill(pixels_.begin(), pixels_.end(), background_);
    MarkChanged(0, 0, width_ - 1, height_ - 1);
    ++generation_;
}

void Canvas::Pset(int x, int y, Rgb color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    // Rows follow each other: at width 10, the pixel (3, 2) is element 23.
    pixels_[static_cast<size_t>(y) * width_ + x] = color;
    MarkChanged(x, y, x, y);
    ++generation_;
}

// One rectangle covers all changes, so dots at (1, 1) and (5, 9) also mark the untouched pixels
// between them.
void Canvas::MarkChanged(int x1, int y1, int x2, int y2) {
    changedX1_ = std::min(changedX1_, x1);
    changedY1_ = std::min(changedY1_, y1);
    changedX2_ = std::max(changedX2_, x2);
    changedY2_ = std::max(changedY2_, y2);
}

void Canvas::ForgetChanges() {
    changedX1_ = kNone;
    changedY1_ = kNone;
    changedX2_ = -1;
    changedY2_ = -1;
}

PixelRect Canvas::TakeChanged() {
    // With nothing changed the width is -1 minus the largest int, plus 1: negative, yet still
    // within int.
    PixelRect changed{changedX1_, changedY1_, changedX2_ - changedX1_ + 1,
                      changedY2_ - changedY1_ + 1};
    ForgetChanges();
    return changed.Empty() ? PixelRect{} : changed;
}

Rgb Canvas::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return background_;
    return pixels_[static_cast<size_t>(y) * width_ + x];
}

void Canvas::Line(int x1, int y1, int x2, int y2, Rgb color) {
    // Bresenham; both end points are drawn.
    int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
    // dy is kept negative so that err can hold both distances. From (0, 0) to (3, 1), err starts
    // at 3 - 1 = 2 and the dots are (0, 0), (1, 0), (2, 1), (3, 1).
    int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        Pset(x1, y1, color);
        if (x1 == x2 && y1 == y2)
            break;
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x1 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y1 += sy;
        }
    }
}

void Canvas::Box(int x1, int y1, int x2, int y2, Rgb color) {
    Line(x1, y1, x2, y1, color);
    Line(x2, y1, x2, y2, color);
    Line(x2, y2, x1, y2, color);
    Line(x1, y2, x1, y1, color);
}

void Canvas::FilledBox(int x1, int y1, int x2, int y2, Rgb color) {
    for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
        for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
            Pset(x, y, color);
}

} // namespace quillet
