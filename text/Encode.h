// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A text in the bytes a printer prints: ASCII as it is, every other character
// as the code the code map gives it, each line in the order the printer puts
// it on paper.
#include "fontio/CodeMap.h"
#include "text/Text.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::text {

// The codes of a code map by character (composed form).
struct PrinterCodes {
    std::map<Cluster, unsigned char> codes;
    // The map holds Arabic letters in their forms: texts are shaped to them.
    bool shapes = false;
};

// Reads a code map; fails as ParseClusterMap does, or naming the lines of two
// codes whose characters are one in composed form.
bool ReadPrinterCodes(std::string_view mapText, PrinterCodes& codes, std::string& error);

struct EncodeOptions {
    std::optional<char> replacement; // stands for a character the map lacks
    bool crlf = false;               // line ends CR LF instead of LF
};

// A character that was replaced, where it was written.
struct Replaced {
    int line = 0, column = 0;
    Cluster cluster;
};

// "line 3, column 7: "ß" (U+00DF)"
std::string PlaceText(int line, int column, const Cluster& cluster);

// The printer's bytes for a UTF-8 text. Without a replacement a character
// neither ASCII nor in the map fails, naming line and column; `bytes` is then
// empty.
bool EncodeText(std::string_view utf8, const PrinterCodes& codes, const EncodeOptions& options,
                std::string& bytes, std::vector<Replaced>& replaced, std::string& error);

} // namespace quillet::text
