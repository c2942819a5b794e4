// SPDX-License-Identifier: GPL-3.0-or-later
// Font import: the first byte picks the font and the cell, the rest is the
// font file as FreeType reads it. Whatever the font holds, every dot row stays
// 24 characters of "0"/"1" and no dot leaves the cell.
#include "FuzzHost.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "fontio/GlyphImport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHost host;
    if (size == 0)
        return 0;
    // A new program for each input: dots drawn by an earlier font would otherwise count against
    // this one.
    Program p;
    InitDefaults(p);
    ModelFields f = ParseModelRecord(kStandardRecord);
    FontGeometry& g = (data[0] & 1) ? f.FontB : f.FontA;
    // The fields share bits of one byte, so they change together. Widths run from 5 to 12, SizeH
    // from 5 to 20 and StdH from 5 to 24. For 5Ah the cell of FontA becomes 10 by 10 with StdW 11
    // and StdH 16, so the standard size can exceed the cell.
    g.SizeW = 5 + (data[0] >> 1) % 8;
    g.SizeH = 5 + (data[0] >> 4) % 20;
    g.StdW = 5 + (data[0] >> 2) % 8;
    g.StdH = 5 + (data[0] >> 3) % 20;
    // `f` is a local copy: its changes count only once they are formatted into the table, which
    // has to come before ApplyModel.
    p.ModelTable[1] = FormatModelRecord(f);
    p.ModelCount = 1;
    p.CurrentFont = data[0] & 1;
    ApplyModel(p, host);
    NewFontSet(p, host);

    static const std::vector<char32_t> characters = {U'A', U'g', U'0', U' ',   U'€',   0x80,
                                                     0xFF, U'Å', U'W', 0x4E00, 0x250C, 0x2588};
    std::vector<fontio::ImportedCharacter> result;
    std::string error;
    const std::string_view font(reinterpret_cast<const char*>(data + 1), size - 1);
    fontio::ImportOptions options;
    // Starting at 100 leaves 28 slots up to 127, enough for the twelve characters.
    options.firstSlot = 100;
    options.keepPositions = (data[0] & 0x40) != 0;
    if (!fontio::ImportGlyphs(p, font, characters, options, result, error))
        return 0;
    for (int slot = 0; slot < 128; ++slot)
        for (int r = 1; r <= 24; ++r) {
            const std::string& row = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(r)];
            bool outside = false;
            // A row holds both fonts side by side, font 0 in characters 0 to 11 and font 1 in 12
            // to 23. Column 3 of font 1 is character 15. The length is tested first so that a
            // short row is reported below instead of being indexed past its end.
            for (int c = 0; c < 12; ++c)
                outside = outside || (row.size() == 24 &&
                                      row[static_cast<size_t>(12 * p.CurrentFont + c)] == '1' &&
                                      (c >= p.SizeW || r > p.SizeH));
            if (row.size() != 24 || row.find_first_not_of("01") != std::string::npos || outside) {
                std::fprintf(stderr, "slot %d row %d: [%s]\n", slot, r, row.c_str());
                std::abort();
            }
        }
    return 0;
}
