// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Encode.h"

#include "fontio/Characters.h"
#include "fontio/GlyphImport.h"

#include <algorithm>

namespace quillet::text {

namespace {

// Arabic presentation forms A and B.
bool IsArabicForm(char32_t c) {
    return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF);
}

} // namespace

bool ReadPrinterCodes(std::string_view mapText, PrinterCodes& codes, std::string& error) {
    codes = {};
    std::vector<fontio::MapEntry> entries;
    if (!fontio::ParseClusterMap(mapText, entries, error))
        return false;
    std::map<Cluster, int> lineOf;
    for (const fontio::MapEntry& e : entries) {
        const Cluster composed = ComposedForm(e.cluster);
        if (const auto [first, added] = lineOf.emplace(composed, e.line); !added) {
            error = "line " + std::to_string(e.line) + " lists " +
                    fontio::CodepointNames(composed) + " a second time (line " +
                    std::to_string(first->second) + " lists it first)";
            return false;
        }
        codes.codes.emplace(composed, static_cast<unsigned char>(0x80 + e.slot));
        codes.shapes = codes.shapes || std::any_of(composed.begin(), composed.end(), IsArabicForm);
    }
    return true;
}

std::string PlaceText(int line, int column, const Cluster& cluster) {
    std::string text = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": ";
    if (std::all_of(cluster.begin(), cluster.end(), fontio::Printable))
        text += "\"" + fontio::EncodeUtf8(cluster) + "\" ";
    return text + "(" + fontio::CodepointNames(cluster) + ")";
}

bool EncodeText(std::string_view utf8, const PrinterCodes& codes, const EncodeOptions& options,
                std::string& bytes, std::vector<Replaced>& replaced, std::string& error) {
    bytes.clear();
    replaced.clear();
    std::u32string text;
    if (!ReadUtf8Text(utf8, text, error))
        return false;
    bool endsWithLineEnd = false;
    const std::vector<std::u32string> lines = TextLines(text, endsWithLineEnd);
    const char* lineEnd = options.crlf ? "\r\n" : "\n";
    std::string out;
    out.reserve(utf8.size());
    for (size_t n = 0; n < lines.size(); ++n) {
        if (n > 0)
            out += lineEnd;
        for (const PrintedCluster& c : PrintedLine(lines[n], codes.shapes)) {
            if (IsAscii(c.cluster)) {
                out += static_cast<char>(c.cluster[0]);
                continue;
            }
            const auto found = codes.codes.find(c.cluster);
            if (found != codes.codes.end()) {
                out += static_cast<char>(found->second);
                continue;
            }
            const int line = static_cast<int>(n) + 1;
            if (!options.replacement) {
                error = PlaceText(line, c.column, c.cluster) + " is neither ASCII nor in the map";
                return false;
            }
            out += *options.replacement;
            replaced.push_back({line, c.column, c.cluster});
        }
    }
    if (endsWithLineEnd)
        out += lineEnd;
    bytes = std::move(out);
    return true;
}

} // namespace quillet::text
