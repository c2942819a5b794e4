// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The code map written beside an imported font file: which Unicode character
// each code holds, one line a code ("80h  U+20AC  €").
#include <map>
#include <string>
#include <string_view>

namespace quillet::fontio {

using UnicodeCodes = std::map<int, char32_t>; // slot (code 80h + slot) -> code point

// Blank lines and lines from ';' are comments (a character left blank is one);
// anything else must be a code, a code point and, optionally, the character.
// Fails with the line's number on anything else, or a code listed twice.
bool ParseCodeMap(std::string_view text, UnicodeCodes& codes, std::string& error);

} // namespace quillet::fontio
