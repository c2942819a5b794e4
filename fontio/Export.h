// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyph sets for other programs, as both programs write them: a PNG sheet of
// one or both fonts, or a BDF font of one.
#include "fontio/CodeMap.h"

#include <string>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

enum class ExportFormat { Png, Bdf };

// The code map that goes beside an imported OUT.cgh: OUT.map.
std::string MapPathFor(const std::string& fontFilePath);

struct CodeMapBeside {
    UnicodeCodes codes; // empty: no map
    std::string path;
};

// The code map beside a hex font file, when there is one; fails naming the
// map when it cannot be read as one.
bool ReadCodeMapBeside(const std::string& fontFilePath, CodeMapBeside& map, std::string& error);

// The file's bytes for the fonts (0 Font-A, 1 Font-B; a BDF font takes the
// first) and what they hold, such as "a sheet of 829 x 540 pixels". `source`
// names where the glyphs came from, for the BDF font's comment; with a code
// map the BDF font is one of Unicode characters.
bool MakeExport(const Program& program, ExportFormat format, const std::vector<int>& fonts,
                const std::string& source, const CodeMapBeside& map, std::string& bytes,
                std::string& summary, std::string& error);

} // namespace quillet::fontio
