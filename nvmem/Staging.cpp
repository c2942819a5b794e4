// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/Staging.h"

#include "base/Program.h"
#include "fontcore/HexFontFile.h"
#include "nvmem/NvCommands.h"
#include "nvmem/NvTransfer.h"

namespace quillet {

// Packs the glyphs' transfer images into the slots' row-0 text behind its first two characters,
// and takes them out again by offset alone. Cutting has to come first because images are appended:
// a second staging would otherwise sit behind the old one and never be read.
void StageGlyphImages(Program& p) {
    CutStaging(p);
    for (int font : ModelFonts(p))
        for (int slot = 0; slot < kGlyphCount; ++slot) {
            // Runs on across the fonts: slot 5 of font 1 gives 128 + 5 = 133.
            p.Main.progressWidth = 128 * font + slot;
            p.FontData[static_cast<size_t>(slot)][0] += GlyphTransferImage(p, slot, font);
        }
}

void CutStaging(Program& p) {
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        std::string& row0 = p.FontData[static_cast<size_t>(slot)][0];
        if (row0.size() > 2)
            row0.resize(2);
    }
}

std::string StagedImage(const Program& p, int slot, int font) {
    const std::string& row0 = p.FontData[static_cast<size_t>(slot)][0];
    // Font 1 lies behind the marks and font 0's image, two characters a byte: with 30 bytes in
    // font 0 it starts at 2 + 60 = 62.
    const size_t at = 2 + (font == 1 ? 2 * static_cast<size_t>(GlyphBytes(p, 0)) : 0);
    if (at >= row0.size())
        return {};
    return row0.substr(at, 2 * static_cast<size_t>(GlyphBytes(p, font)));
}

} // namespace quillet
