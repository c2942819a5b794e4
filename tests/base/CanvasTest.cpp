// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Canvas.h"

#include <gtest/gtest.h>

using namespace quillet;

// Checks which area a canvas reports as changed after drawing and resizing. TakeChanged returns
// one rectangle around all changes and resets it, so each check covers only what happened since
// the previous call.
TEST(CanvasTest, ChangedAreaCoversWhatWasDrawnSinceTheLastLook) {
    Canvas c(20, 10);
    EXPECT_EQ(c.TakeChanged(), (PixelRect{0, 0, 20, 10})) << "a new canvas is shown whole";
    EXPECT_TRUE(c.TakeChanged().Empty());

    c.FilledBox(3, 2, 5, 4, colors::Blue);
    c.Pset(8, 1, colors::Red);
    // The box spans 3 to 5 across and 2 to 4 down, corners included. With pixel (8, 1) the area is
    // 8 - 3 + 1 = 6 wide and 4 - 1 + 1 = 4 high.
    EXPECT_EQ(c.TakeChanged(), (PixelRect{3, 1, 6, 4}));
    EXPECT_EQ(c.Pixel(8, 1), colors::Red);

    c.Pset(-1, 3, colors::Red);
    c.Pset(20, 3, colors::Red);
    EXPECT_TRUE(c.TakeChanged().Empty()) << "pixels off the canvas change nothing";

    c.Clear();
    EXPECT_EQ(c.TakeChanged(), (PixelRect{0, 0, 20, 10}));
}

TEST(CanvasTest, ResizedCanvasIsClearedAndShownWhole) {
    Canvas c(20, 10, colors::Yellow);
    c.FilledBox(0, 0, 19, 9, colors::Blue);
    c.TakeChanged();
    const uint64_t before = c.Generation();
    c.Resize(4, 30);
    EXPECT_EQ(c.Width(), 4);
    EXPECT_EQ(c.Height(), 30);
    EXPECT_EQ(c.Pixels().size(), 120u);
    EXPECT_EQ(c.Pixel(3, 29), colors::Yellow) << "what was drawn goes";
    EXPECT_NE(c.Generation(), before) << "a window repaints it";
    EXPECT_EQ(c.TakeChanged(), (PixelRect{0, 0, 4, 30}));
    // A negative size leaves an empty canvas.
    c.Resize(-3, 5);
    EXPECT_EQ(c.Width() * c.Height(), 0);
    EXPECT_TRUE(c.Pixels().empty());
    EXPECT_TRUE(c.TakeChanged().Empty());
}
