// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/CodeMap.h"

#include "base/Files.h"
#include "fontcore/Model.h"

#include <cstdlib>

namespace quillet::fontio {

namespace {

bool HexDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// "80h" to "FFh"
bool ParseCode(std::string_view word, int& slot) {
    if (word.size() != 3 || (word[2] != 'h' && word[2] != 'H') || !HexDigits(word.substr(0, 2)))
        return false;
    const int code =
        static_cast<int>(std::strtol(std::string(word.substr(0, 2)).c_str(), nullptr, 16));
    slot = code - 0x80;
    return code >= 0x80;
}

// "U+20AC"
bool ParseCodepoint(std::string_view word, char32_t& cp) {
    if (word.size() < 6 || word.size() > 8 || (word[0] != 'U' && word[0] != 'u') ||
        word[1] != '+' || !HexDigits(word.substr(2)))
        return false;
    cp = static_cast<char32_t>(std::strtoul(std::string(word.substr(2)).c_str(), nullptr, 16));
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// The next word of blanks-separated text, from `at` on.
std::string_view Word(std::string_view line, size_t& at) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t')
        ++at;
    return line.substr(start, at - start);
}

} // namespace

bool ParseCodeMap(std::string_view text, UnicodeCodes& codes, std::string& error) {
    codes.clear();
    int number = 0;
    for (const std::string& raw : SplitLines(text)) {
        ++number;
        const std::string line = TrimBlanks(raw);
        if (line.empty() || line[0] == ';')
            continue;
        size_t at = 0;
        int slot = 0;
        char32_t cp = 0;
        if (!ParseCode(Word(line, at), slot) || !ParseCodepoint(Word(line, at), cp)) {
            error = "line " + std::to_string(number) +
                    " is not a code and a code point such as \"80h  U+20AC\"";
            return false;
        }
        if (!codes.emplace(slot, cp).second) {
            error = "line " + std::to_string(number) + " lists code " + line.substr(0, 3) +
                    " a second time";
            return false;
        }
    }
    return true;
}

} // namespace quillet::fontio
