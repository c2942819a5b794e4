// SPDX-License-Identifier: GPL-3.0-or-later
// A printer's answer to a read command, taken into a glyph: any text. The
// glyph rows stay 24 dots of "0" and "1" and the marks "0" or "1".
#include "FuzzHost.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "nvmem/NvCommands.h"

#include <cstdint>
#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHost host;
    static Program p;
    static bool started = false;
    if (!started) {
        InitDefaults(p);
        p.ModelCount = 1;
        p.ModelTable[1] = std::string(kStandardRecord);
        ApplyModel(p, host);
        NewFontSet(p, host);
        started = true;
    }
    if (size == 0)
        return 0;
    const int slot = data[0] & 0x7F;
    const int font = data[0] >> 7;
    ConvertAnswer(p, slot, font,
                  std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    const auto& glyph = p.FontData[static_cast<size_t>(slot)];
    if (glyph[0].size() < 2 || (glyph[0][0] != '0' && glyph[0][0] != '1') ||
        (glyph[0][1] != '0' && glyph[0][1] != '1'))
        std::abort();
    for (int row = 1; row <= 24; ++row) {
        const std::string& dots = glyph[static_cast<size_t>(row)];
        if (dots.size() != 24 || dots.find_first_not_of("01") != std::string::npos)
            std::abort();
    }
    return 0;
}
