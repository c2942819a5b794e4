// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing area with its own persistent image: what a window shows is this
// buffer, blitted as it stands, so tests can look at the pixels directly.
#include <cstdint>
#include <limits>
#include <vector>

namespace quillet {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

namespace colors {
inline constexpr Rgb White{255, 255, 255};
inline constexpr Rgb Yellow{255, 255, 0};
inline constexpr Rgb Cyan{0, 255, 255};
inline constexpr Rgb Red{255, 0, 0};
inline constexpr Rgb Blue{0, 0, 255};
inline constexpr Rgb Black{0, 0, 0};
// A cell that a verify found different from the printer, or not read back.
inline constexpr Rgb Mismatch{255, 192, 128};
} // namespace colors

// A rectangle of pixels; empty when width or height is 0.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

class Canvas {
public:
    Canvas(int width, int height, Rgb background = colors::White);

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgb Background() const { return background_; }

    // A new size, cleared to the background.
    void Resize(int width, int height);
    // Changing the background clears the image, as a picture box does.
    void SetBackground(Rgb color);
    void Clear();
    void Pset(int x, int y, Rgb color);
    void Line(int x1, int y1, int x2, int y2, Rgb color);
    void Box(int x1, int y1, int x2, int y2, Rgb color);
    void FilledBox(int x1, int y1, int x2, int y2, Rgb color);

    Rgb Pixel(int x, int y) const;
    const std::vector<Rgb>& Pixels() const { return pixels_; }
    // Bumped on every change so a window repaints only what changed.
    uint64_t Generation() const { return generation_; }
    // The pixels changed since the last call, as one bounding rectangle, so
    // that a window repaints only those.
    PixelRect TakeChanged();

private:
    int width_;
    int height_;
    Rgb background_;
    std::vector<Rgb> pixels_;
    uint64_t generation_ = 0;
    // Changed area: columns changedX1_..changedX2_, rows changedY1_..changedY2_;
    // nothing changed while X1 > X2.
    static constexpr int kNone = std::numeric_limits<int>::max();
    int changedX1_ = kNone, changedY1_ = kNone, changedX2_ = -1, changedY2_ = -1;
    void MarkChanged(int x1, int y1, int x2, int y2);
    void ForgetChanges();
};

} // namespace quillet
