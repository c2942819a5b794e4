// SPDX-License-Identifier: GPL-3.0-or-later
// The text reader behind import --text: any bytes are read or refused with
// the byte offset, and every character it counts needs a cell (none is ASCII,
// none is empty, the counts fall from the first to the last).
#include "text/TextImport.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace quillet::text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    for (const Shaping shaping : {Shaping::Auto, Shaping::On, Shaping::Off}) {
        TextNeeds needs;
        std::string error;
        if (!CharactersOfText(input, shaping, needs, error)) {
            if (error.empty())
                std::abort();
            continue;
        }
        for (size_t i = 0; i < needs.characters.size(); ++i) {
            const ClusterCount& c = needs.characters[i];
            if (c.cluster.empty() || IsAscii(c.cluster) || c.count == 0 ||
                (i > 0 && needs.characters[i - 1].count < c.count))
                std::abort();
            DrawingOf(c.cluster);
        }
        std::vector<ClusterCount> left;
        FitCells(needs, 128, true, left, error);
        if (needs.characters.size() > 128)
            std::abort();
    }
    return 0;
}
