// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyph sets for other programs, as both programs write them: a PNG sheet of
// one or both fonts, or a BDF font of one.
#include <string>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

enum class ExportFormat { Png, Bdf };

// The file's bytes for the fonts (0 Font-A, 1 Font-B; a BDF font takes the
// first) and what they hold, such as "a sheet of 829 x 540 pixels".
// `source` names where the glyphs came from, for the BDF font's comment.
bool MakeExport(const Program& program, ExportFormat format, const std::vector<int>& fonts,
                const std::string& source, std::string& bytes, std::string& summary,
                std::string& error);

} // namespace quillet::fontio
