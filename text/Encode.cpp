// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Encode.h"

#include "base/Tr.h"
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

// The map is filled entry by entry, so after a duplicate has been reported `codes` still holds the
// entries ahead of it; the result is meant for use only on true.
bool ReadPrinterCodes(std::string_view mapText, PrinterCodes& codes, std::string& error) {
    codes = {};
    std::vector<fontio::MapEntry> entries;
    if (!fontio::ParseClusterMap(mapText, entries, error))
        return false;
    std::map<Cluster, int> lineOf;
    for (const fontio::MapEntry& e : entries) {
        const Cluster composed = ComposedForm(e.cluster);
        // Duplicates are compared in composed form: e followed by U+0301 and the single U+00E9
        // both become U+00E9 and collide. A failed emplace leaves the first line number in place,
        // and the message needs it.
        if (const auto [first, added] = lineOf.emplace(composed, e.line); !added) {
            // TRANSLATORS: %1 and %3 are line numbers, %2 code points such as U+0065 U+0301.
            error = Fmt(Tr("line %1 lists %2 a second time (line %3 lists it first)"), Num(e.line),
                        fontio::CodepointNames(composed), Num(first->second));
            return false;
        }
        // Slots count from the first code above ASCII: slot 0 becomes 0x80 and slot 5 becomes
        // 0x85. Slot 127 gives 0xFF, the last value an unsigned char holds.
        codes.codes.emplace(composed, static_cast<unsigned char>(0x80 + e.slot));
        codes.shapes = codes.shapes || std::any_of(composed.begin(), composed.end(), IsArabicForm);
    }
    return true;
}

std::string PlaceText(int line, int column, const Cluster& cluster) {
    const std::string names = fontio::CodepointNames(cluster);
    if (std::all_of(cluster.begin(), cluster.end(), fontio::Printable))
        // TRANSLATORS: %3 is a character as text, %4 its code points such as U+20AC.
        return Fmt(Tr("line %1, column %2: \"%3\" (%4)"), Num(line), Num(column),
                   fontio::EncodeUtf8(cluster), names);
    // TRANSLATORS: %3 is a character's code points such as U+200F.
    return Fmt(Tr("line %1, column %2: (%3)"), Num(line), Num(column), names);
}

bool EncodeText(std::string_view utf8, const PrinterCodes& codes, const EncodeOptions& options,
                std::string& bytes, std::vector<Replaced>& replaced, std::string& error) {
    // Both outputs are emptied before the text is read, so `utf8` must not be a view into `bytes`.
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
        // Line ends go between lines here. The one after the last line is added below, and only if
        // the text had it, so "a\nb" gains no extra line end.
        if (n > 0)
            out += lineEnd;
        for (const PrintedCluster& c : PrintedLine(lines[n], codes.shapes)) {
            // ASCII is settled before the lookup, so a map entry for a plain ASCII character has
            // no effect here.
            if (IsAscii(c.cluster)) {
                out += static_cast<char>(c.cluster[0]);
                continue;
            }
            // The cluster is looked up whole: a letter with a mark that stays two code points
            // needs an entry of its own, and the letter's entry alone does not match.
            const auto found = codes.codes.find(c.cluster);
            if (found != codes.codes.end()) {
                out += static_cast<char>(found->second);
                continue;
            }
            const int line = static_cast<int>(n) + 1;
            if (!options.replacement) {
                // TRANSLATORS: %1 is a place in the text such as line 2, column 5: "€" (U+20AC).
                error = Fmt(Tr("%1 is neither ASCII nor in the map"),
                            PlaceText(line, c.column, c.cluster));
                return false;
            }
            // One replacement byte stands for the whole cluster, however many code points it has.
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
