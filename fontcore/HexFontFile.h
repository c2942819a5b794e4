// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Hex font files (*.cgh): comment lines, then one glyph line per code 80h..FFh
// holding the current font's byte image in the file layout.
#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

struct Program;

inline constexpr int kGlyphCount = 128;

// The digits of a glyph line (text before its first ";", trimmed, upper
// case, beginning "HD " and longer than four characters), trimmed; nothing
// for any other line.
std::optional<std::string> GlyphLineDigits(std::string_view line);

// Stores the glyph lines of a file's text, taken by position, into slots
// 0..127 of the current font; returns the number of slots filled.
int StoreGlyphLines(Program& program, std::string_view content);

// A name ends in ".cgh" in any letter case after at least one character of
// its own; true of a bare file name or of a whole path.
bool HasHexFontEnding(std::string_view name);

// Longest comment line of a file's header, in characters.
inline constexpr int kCommentMaxLength = 60;

// The header for three comment texts: "; " + text without trailing blanks
// for each non-blank one (";   Font Data" when all are blank), then ";".
// Lines end in CR LF except the closing ";".
std::string FontFileHeader(const std::array<std::string, 3>& comments);

// The whole file text for a header (as FontFileHeader builds it) and the current font.
std::string FontFileText(const Program& program, const std::string& header);

} // namespace quillet
