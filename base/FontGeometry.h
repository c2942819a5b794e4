// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model values that program-wide state holds; the record format that
// carries them lives with the model table.

namespace quillet {

struct FontGeometry {
    int SizeW = 0, SizeH = 0, StdW = 0, StdH = 0;
    int BytesColW = 0, BytesColH = 0, BytesRowW = 0, BytesRowH = 0;
    friend bool operator==(const FontGeometry&, const FontGeometry&) = default;
};

// Entries a model table holds, the built-in Standard model included.
inline constexpr int kModelTableSize = 16;

} // namespace quillet
