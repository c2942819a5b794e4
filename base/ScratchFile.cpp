// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ScratchFile.h"

#include "base/Files.h"
#include "base/Program.h"

#include <algorithm>

namespace quillet {

// Saves the cell clipboard to a text file in the program's data folder and loads it back, one line
// per glyph row.
std::string ScratchFilePath(const Program& p) {
    return JoinPath(p.FilesFolder(), kScratchFileName);
}

bool WriteScratchFile(const Program& p) {
    std::string content;
    content.reserve(kFontRows * (kFontCols + 2));
    for (int r = 1; r <= kFontRows; ++r) {
        // Cut, then padded with '0', so each line has exactly 12 characters: "111" becomes
        // "111000000000".
        std::string row = p.ClipBuffer[r].substr(0, kFontCols);
        row.resize(kFontCols, '0');
        content += row;
        content += kCrLf;
    }
    return WriteFileAtomically(ScratchFilePath(p), content);
}

int ReadScratchFile(Program& p) {
    std::string content;
    if (!ReadWholeFile(ScratchFilePath(p), content))
        return 0;
    const std::vector<std::string> lines = SplitLines(content);
    // Capped at 24 because ClipBuffer ends at row 24; further lines are ignored.
    const int count = static_cast<int>(std::min<size_t>(lines.size(), kFontRows));
    // No reader looks beyond 12 dots of a row.
    for (int r = 1; r <= count; ++r)
        p.ClipBuffer[r] = lines[r - 1].substr(0, kFontCols);
    return count;
}

} // namespace quillet
