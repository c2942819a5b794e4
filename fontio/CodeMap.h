// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code map written beside an imported font file: which character each
// code holds, one line a code ("80h  U+20AC  €"). A character that is several
// code points (a letter with its marks) lists each: "81h  U+0E01 U+0E35  กี";
// a reader that takes only the first code point still reads every line.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::fontio {

using UnicodeCodes = std::map<int, char32_t>; // slot (code 80h + slot) -> code point

// One line of a map: the code's slot, the code points of its character, and
// the line's number.
struct MapEntry {
    int slot = 0;
    std::u32string cluster;
    int line = 0;
};

// Blank lines and lines from ';' are comments (a character left blank is one);
// anything else must be a code, one or more code points and, optionally, the
// character. Fails with the line's number on anything else, and naming both
// lines on a code listed twice. One character may stand at several codes: a
// text is encoded through a map that has each at one (text/Encode.h).
bool ParseClusterMap(std::string_view text, std::vector<MapEntry>& entries, std::string& error);

// The same map, each code with the first code point of its character.
bool ParseCodeMap(std::string_view text, UnicodeCodes& codes, std::string& error);

// One line of a map: "81h  U+0E01 U+0E35  กี" (the character itself only
// when it can stand in a line of text).
std::string CodeMapLine(int slot, const std::u32string& cluster);

} // namespace quillet::fontio
