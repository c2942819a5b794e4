// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A line of sample text as the printer would print it: codes of the code
// map (or typed as \xNN) in the glyphs being drawn, printable ASCII in a
// stand-in for the printer's own characters, each dot a square.
#include "base/Canvas.h"
#include "base/FontGeometry.h"
#include "fontio/CodeMap.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

struct SampleItem {
    enum class Kind {
        Glyph,   // a code 80h..FFh: `slot`
        StandIn, // printable ASCII the printer draws itself: `character`
        Missing, // neither: `character` has no code here
    };
    Kind kind = Kind::Missing;
    int slot = 0;
    char32_t character = 0;
    friend bool operator==(const SampleItem&, const SampleItem&) = default;
};

// The text as the sequence of cells the printer prints, left to right. A
// character gets the lowest code the map gives it; "\xNN" names a code
// itself (a backslash before anything else stands for itself). This is the
// one place that turns text into codes for the sample line: text of other
// scripts (right-to-left order, shaping) comes in here.
std::vector<SampleItem> SampleSequence(std::string_view text, const UnicodeCodes& codes);

// The printer's resident characters stood in for by a monospaced font of the
// system, rendered into the cell of one font as an import would draw them.
class StandInFace {
public:
    // False (no stand-in: those characters show as missing) when no
    // monospaced font is found or it cannot be drawn.
    bool Make(const Program& program, int font, std::string& error);
    bool Has(char32_t character) const;
    bool Dot(char32_t character, int row, int col) const;
    // The cell it was made for.
    const FontGeometry& Cell() const { return cell_; }
    int Font() const { return font_; }
    const std::string& FontFile() const { return file_; }

private:
    FontGeometry cell_;
    int font_ = -1;
    std::string file_;
    std::array<std::array<std::string, 24>, 95> rows_{}; // ' '..'~'
    bool made_ = false;
};

inline constexpr Rgb kSampleInk = colors::Black;
inline constexpr Rgb kStandInInk{150, 150, 150};
inline constexpr Rgb kMissingFrame{220, 60, 60};

// Draws the items into the canvas from its left edge, one cell of the font
// after the other, `dotPixels` a dot and a margin of one dot; what does not
// fit is left out. Stand-in characters are grey, characters without a code a
// red frame.
void DrawSample(Canvas& canvas, const Program& program, int font,
                const std::vector<SampleItem>& items, const StandInFace& standIn, int dotPixels);

} // namespace quillet::fontio
