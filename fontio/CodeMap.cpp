// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/CodeMap.h"

#include "base/Files.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"
#include "fontio/GlyphImport.h"

#include <cstdlib>

namespace quillet::fontio {

namespace {

// Reads and writes the text form of a code map, in which each line gives a code and the code
// points of its character. ParseClusterMap does the reading: it splits the text into lines, takes
// words off each with Word, and checks them with ParseCode and ParseCodepoint. ParseCodeMap runs
// it and reduces each character to its first code point. CodeMapLine writes a line in the same
// form, so its output for a slot and a valid character can be read back.
bool HexDigits(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// "80h" to "FFh"
bool ParseCode(std::string_view word, int& slot) {
    if (word.size() != 3 || (word[2] != 'h' && word[2] != 'H') || !HexDigits(word.substr(0, 2)))
        return false;
    const int code =
        static_cast<int>(std::strtol(std::string(word.substr(0, 2)).c_str(), nullptr, 16));
    // Set even for a code below 80h, where it is negative; the caller must drop it when the result
    // is false.
    slot = code - 0x80;
    return code >= 0x80;
}

// "U+20AC"
bool ParseCodepoint(std::string_view word, char32_t& cp) {
    // Four to six digits are needed, so "U+41" is not taken as a code point.
    if (word.size() < 6 || word.size() > 8 || (word[0] != 'U' && word[0] != 'u') ||
        word[1] != '+' || !HexDigits(word.substr(2)))
        return false;
    cp = static_cast<char32_t>(std::strtoul(std::string(word.substr(2)).c_str(), nullptr, 16));
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

// The next word of blanks-separated text, from `at` on.
std::string_view Word(std::string_view line, size_t& at) {
    // At the end of the line the word is empty, which both parsers refuse; a code standing alone
    // therefore fails.
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t'))
        ++at;
    const size_t start = at;
    while (at < line.size() && line[at] != ' ' && line[at] != '\t')
        ++at;
    return line.substr(start, at - start);
}

} // namespace

bool ParseClusterMap(std::string_view text, std::vector<MapEntry>& entries, std::string& error) {
    entries.clear();
    // Keyed by slot, so "8ah" and "8Ah" count as the same code.
    std::map<int, int> lineOfCode;
    int number = 0;
    for (const std::string& raw : SplitLines(text)) {
        // Counted before comments and blank lines are skipped, so that the number matches the line
        // in the file.
        ++number;
        const std::string line = TrimBlanks(raw);
        if (line.empty() || line[0] == ';')
            continue;
        size_t at = 0;
        MapEntry entry;
        entry.line = number;
        char32_t cp = 0;
        // The order matters: the first Word moves `at` past the code, and the second reads on from
        // there.
        if (!ParseCode(Word(line, at), entry.slot) || !ParseCodepoint(Word(line, at), cp)) {
            // TRANSLATORS: %1 is a line number of the map file.
            error = Fmt(Tr("line %1 is not a code and a code point such as \"80h  U+20AC\""),
                        Num(number));
            return false;
        }
        entry.cluster += cp;
        // Further code points belong to the same character; the first other
        // word is the character as text.
        for (size_t next = at; ParseCodepoint(Word(line, next), cp); at = next)
            entry.cluster += cp;
        const std::string code = line.substr(0, 3);
        // A failed insertion leaves the earlier entry in place, which supplies the number of the
        // first line for the message.
        if (const auto [first, added] = lineOfCode.emplace(entry.slot, number); !added) {
            // TRANSLATORS: %1 and %3 are line numbers, %2 a code such as 81h.
            error = Fmt(Tr("line %1 lists code %2 a second time (line %3 lists it first)"),
                        Num(number), code, Num(first->second));
            return false;
        }
        entries.push_back(std::move(entry));
    }
    return true;
}

// Every entry has at least one code point, so front() has something to return. On failure `codes`
// stays empty.
bool ParseCodeMap(std::string_view text, UnicodeCodes& codes, std::string& error) {
    codes.clear();
    std::vector<MapEntry> entries;
    if (!ParseClusterMap(text, entries, error))
        return false;
    for (const MapEntry& e : entries)
        codes.emplace(e.slot, e.cluster.front());
    return true;
}

std::string CodeMapLine(int slot, const std::u32string& cluster) {
    std::string line = CodeLabel(slot) + " ";
    bool printable = true;
    std::string character;
    for (char32_t c : cluster) {
        line += " " + CodepointName(c);
        // One character that cannot stand in a line leaves out the text of the whole cluster, but
        // its code points are still listed.
        printable = printable && Printable(c);
        character += EncodeUtf8(c);
    }
    return printable ? line + "  " + character : line;
}

} // namespace quillet::fontio
