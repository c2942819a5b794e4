// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyphs from pictures, as both programs make them: a picture (a logo, a
// pictogram) scaled across a block of cells of the current font, and a PNG
// sheet that export wrote, perhaps edited since, read back into its glyphs.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

// Larger pictures are refused from their header, before their pixels are read.
inline constexpr int kLargestPictureSide = 8192;
inline constexpr int64_t kLargestPicturePixels = int64_t{32} * 1024 * 1024;

// A decoded picture: a grey level (0 black, 255 white) and an opacity (0
// transparent, 255 opaque) for each pixel, rows from the top.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> grey, alpha;
};

// PNG, any colour type and depth. The error does not name the file.
bool DecodePicture(std::string_view bytes, Picture& picture, std::string& error);

struct PictureOptions {
    int firstSlot = 0;        // the top-left cell is code 80h + firstSlot
    int across = 1, down = 1; // cells
    // Dots darker than this much of white are black; -1: from the histogram.
    int thresholdPercent = -1;
    bool dither = false; // error diffusion instead of a threshold
    bool invert = false; // black and white swapped; transparent pixels stay paper
};

struct PictureOutcome {
    int dotsW = 0, dotsH = 0; // the block of cells in dots
    int thresholdPercent = 0; // the threshold used, when not dithered
    std::vector<int> slots;   // the cells filled, row by row
};

// "4x1": cells across and down.
bool ParseCells(std::string_view text, int& across, int& down);

// Whether the cells fit codes 80h..FFh from the first on; the error says how
// far they would reach.
bool CheckCells(const PictureOptions& options, std::string& error);

// Scales the picture, keeping its aspect, to across x down cells of the
// current font (centred, the rest paper), makes it black and white and puts
// it into the cells row by row. Dots of the font outside the cell are cleared.
// Fails with nothing changed.
bool PutPicture(Program& program, const Picture& picture, const PictureOptions& options,
                PictureOutcome& outcome, std::string& error);

// The sheet's panels put back into their fonts: `font` 0 or 1 takes that
// font's panel only, -1 every panel the sheet holds. The sheet must have the
// size export gives the model in force. Fails with nothing changed.
bool PutSheet(Program& program, const Picture& sheet, int font, std::vector<int>& fonts,
              std::string& error);

// The same from a file; every error names the file.
bool ImportPictureFile(Program& program, const std::string& path, const PictureOptions& options,
                       PictureOutcome& outcome, std::string& error);
bool ImportSheetFile(Program& program, const std::string& path, int font, std::vector<int>& fonts,
                     std::string& error);

} // namespace quillet::fontio
