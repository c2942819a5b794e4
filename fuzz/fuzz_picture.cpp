// SPDX-License-Identifier: GPL-3.0-or-later
// Picture and sheet import: the first byte picks picture or sheet, the font,
// the cells and how black is made, the rest is the file. Whatever the file
// holds, a failure changes nothing, every dot row stays 24 characters of
// "0"/"1", and no dot lands outside the cells asked for or outside the cell.
#include "FuzzHost.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "fontio/PictureImport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillet;

namespace {

// Prints the place before aborting, so that the broken rule can be told from the output. Checks
// that concern no single row pass 0 for it.
[[noreturn]] void Fail(const char* what, int slot, int row, const std::string& text) {
    std::fprintf(stderr, "%s: slot %d row %d: [%s]\n", what, slot, row, text.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHost host;
    if (size < 2)
        return 0;
    Program p;
    InitDefaults(p);
    p.ModelTable[1] = kStandardRecord;
    p.ModelCount = 1;
    // Bit 0 of the first byte chooses sheet or picture and bit 1 the current font; the six bits
    // above serve as the sheet's font choice or the picture's first slot.
    p.CurrentFont = (data[0] >> 1) & 1;
    ApplyModel(p, host);
    NewFontSet(p, host);
    // A full copy, compared after a failure to show that nothing was changed halfway.
    const auto before = p.FontData;

    const std::string_view file(reinterpret_cast<const char*>(data + 2), size - 2);
    fontio::Picture picture;
    std::string error;
    std::vector<int> slots;
    bool done = false;
    if (fontio::DecodePicture(file, picture, error)) {
        if (picture.width <= 0 || picture.height <= 0 ||
            picture.grey.size() != static_cast<size_t>(picture.width) * picture.height ||
            picture.alpha.size() != picture.grey.size())
            Fail("picture", 0, 0, "size does not match its pixels");
        if (data[0] & 1) {
            std::vector<int> fonts;
            // The font argument is -1, 0 or 1: a first byte of 0Bh gives 2 % 3 - 1 = 1.
            done = fontio::PutSheet(p, picture, (data[0] >> 2) % 3 - 1, fonts, error);
            // A sheet may put dots in any slot from 0 to 127; slot 128 is left out and must stay
            // blank.
            for (int slot = 0; done && slot < 128; ++slot)
                slots.push_back(slot);
        } else {
            fontio::PictureOptions o;
            // One to eight cells across and one to four down, from an even slot up to 126, so some
            // requests run past slot 127. The threshold reuses the bits of the shape: a second
            // byte of 1Ah asks for 3 by 4 cells at 78 percent.
            o.across = 1 + (data[1] & 7);
            o.down = 1 + ((data[1] >> 3) & 3);
            o.firstSlot = (data[0] >> 2) * 2;
            o.dither = (data[1] & 0x20) != 0;
            o.invert = (data[1] & 0x40) != 0;
            o.thresholdPercent = (data[1] & 0x80) ? -1 : (data[1] & 0x1F) * 3;
            fontio::PictureOutcome outcome;
            done = fontio::PutPicture(p, picture, o, outcome, error);
            slots = outcome.slots;
            // At least one cell is asked for, so an empty list already fails the size test and
            // back() is not reached.
            if (done && (outcome.slots.size() != static_cast<size_t>(o.across * o.down) ||
                         outcome.slots.back() >= 128))
                Fail("cells", outcome.slots.empty() ? -1 : outcome.slots.back(), 0, "");
        }
    }
    // This also covers a file that did not decode.
    if (!done && p.FontData != before)
        Fail("changed on failure", 0, 0, error);
    // One flag more than the 128 slots, because the rows of slot 128 are checked too.
    std::vector<bool> filled(129, false);
    for (int slot : slots)
        filled[static_cast<size_t>(slot)] = true;
    for (int slot = 0; slot <= 128; ++slot)
        for (int r = 1; r <= 24; ++r) {
            const std::string& row = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(r)];
            if (row.size() != 24 || row.find_first_not_of("01") != std::string::npos)
                Fail("row", slot, r, row);
            for (int font = 0; font < 2; ++font) {
                const FontGeometry& g = p.Geometry(font);
                for (int c = 0; c < 12; ++c)
                    if (row[static_cast<size_t>(12 * font + c)] == '1' &&
                        (!filled[static_cast<size_t>(slot)] || c >= g.SizeW || r > g.SizeH))
                        Fail("dot outside", slot, r, row);
            }
        }
    return 0;
}
