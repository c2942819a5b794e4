// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The keys that move a selection or cursor through a grid of items, and the
// ones that act on the item under it. The windows turn their toolkit's key
// events into these; the logic decides where each one leads.
namespace quillet {

enum class NavKey {
    Left,
    Right,
    Up,
    Down,
    Home,     // first item of the row
    End,      // last item of the row
    PageUp,   // top row, same column
    PageDown, // bottom row, same column
    First,    // Ctrl+Home: the first item of all
    Last,     // Ctrl+End: the last item of all
    Toggle,   // Space
    Open,     // Enter
};

} // namespace quillet
