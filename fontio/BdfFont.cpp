// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/BdfFont.h"

#include "base/Program.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/Model.h"
#include "fontcore/ModelTable.h"
#include "fontio/GlyphDots.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace quillet::fontio {

namespace {

// Printable ASCII without the characters that end an XLFD field or a BDF
// string: names typed by people may hold anything.
std::string XlfdField(const std::string& text) {
    // Works byte by byte, so a UTF-8 character of two bytes becomes two underscores.
    std::string out;
    for (unsigned char c : text)
        out += (c < 0x20 || c > 0x7E || c == '-' || c == '"' || c == '*' || c == '?' || c == ',')
                   ? '_'
                   : static_cast<char>(c);
    return out;
}

// A comment is one line of printable ASCII.
std::string CommentField(const std::string& text) {
    std::string out;
    // Hyphens and quotes may stay here, but a line break becomes '?', so the text cannot start a
    // BDF line of its own.
    for (unsigned char c : text)
        out += c < 0x20 || c > 0x7E ? '?' : static_cast<char>(c);
    return out;
}

std::string Line(const std::string& text) {
    return text + "\n";
}

// "uni20AC", "u1F600": the names other editors give Unicode glyphs.
std::string UnicodeGlyphName(char32_t cp) {
    // The longest result is "u" with eight hex digits, which fits with its end mark.
    char name[16];
    std::snprintf(name, sizeof name, cp > 0xFFFF ? "u%X" : "uni%04X", static_cast<unsigned>(cp));
    return name;
}

// Stops at the first dot found. The caller passes the clamped size, so no row or column past the
// font's limits is asked for.
bool HasDots(const Program& p, int slot, int font, int width, int height) {
    for (int row = 0; row < height; ++row)
        for (int col = 0; col < width; ++col)
            if (DotSet(p, slot, font, row, col))
                return true;
    return false;
}

} // namespace

// The division rounds down: 18 rows give 4 below the baseline and leave 14 above it, and fewer
// than 4 rows give none.
int BdfDescent(int cellHeight) {
    // A quarter of the cell, as a font imported at the standard height sits.
    return cellHeight / 4;
}

std::string BdfFontText(const Program& p, int font, const std::string& source,
                        const UnicodeCodes& unicode) {
    const FontGeometry& g = p.Geometry(font);
    // Clamping keeps the dot loops within the largest cell and the height above zero, since SWIDTH
    // divides by it.
    const int width = std::clamp(g.SizeW, 1, kFontCols);
    const int height = std::clamp(g.SizeH, 1, kFontRows);
    const int descent = BdfDescent(height);
    const int ascent = height - descent;
    // The name is looked up only for a model number within the table; otherwise the family becomes
    // "Quillet Font A" or "Quillet Font B".
    const std::string model = p.CurrentModel >= 1 && p.CurrentModel <= kModelTableSize
                                  ? XlfdField(ModelName(p))
                                  : std::string();
    const std::string family =
        (model.empty() ? std::string("Quillet") : model) + " Font " + (font == 0 ? "A" : "B");
    const std::string w = std::to_string(width), h = std::to_string(height);
    // Width, height and the offsets of the lower left corner: a 12 x 24 cell gives "12 24 0 -6", a
    // box that begins 6 rows below the baseline.
    const std::string box = w + " " + h + " 0 " + std::to_string(-descent);

    std::string out;
    out += Line("STARTFONT 2.1");
    // An empty map selects the font with its own registry, so a map without entries counts as no
    // map.
    const bool iso10646 = !unicode.empty();
    const std::string registry = iso10646 ? "ISO10646" : "Quillet";
    const std::string encoding = iso10646 ? "1" : "FontSpecific";
    out += Line("COMMENT Download characters 80h-FFh from " + CommentField(source));
    // Point size and average width are in tenths, hence the "0" put after each number. At 72 dpi a
    // point is a pixel, so the height serves as both sizes.
    out += Line("FONT -Quillet-" + family + "-Medium-R-Normal--" + h + "-" + h + "0-72-72-C-" + w +
                "0-" + registry + "-" + encoding);
    out += Line("SIZE " + h + " 72 72");
    out += Line("FONTBOUNDINGBOX " + box);
    // These repeat the fields of the FONT line and must agree with it. The count written before
    // them is the size of this list, so an added property is counted by itself.
    const std::vector<std::string> properties = {
        "FOUNDRY \"Quillet\"",
        "FAMILY_NAME \"" + family + "\"",
        "WEIGHT_NAME \"Medium\"",
        "SLANT \"R\"",
        "SETWIDTH_NAME \"Normal\"",
        "ADD_STYLE_NAME \"\"",
        "PIXEL_SIZE " + h,
        "POINT_SIZE " + h + "0",
        "RESOLUTION_X 72",
        "RESOLUTION_Y 72",
        "SPACING \"C\"",
        "AVERAGE_WIDTH " + w + "0",
        "CHARSET_REGISTRY \"" + registry + "\"",
        "CHARSET_ENCODING \"" + encoding + "\"",
        "FONT_ASCENT " + std::to_string(ascent),
        "FONT_DESCENT " + std::to_string(descent),
    };
    out += Line("STARTPROPERTIES " + std::to_string(properties.size()));
    for (const std::string& property : properties)
        out += Line(property);
    out += Line("ENDPROPERTIES");

    // The glyphs and their encodings: a code point a second time would make
    // the font ambiguous, so only its first code is encoded.
    struct Entry {
        int slot;
        std::string name, encoding;
    };
    // Gathered before anything is written, because the CHARS line with their number comes ahead of
    // the first glyph.
    std::vector<Entry> entries;
    std::set<char32_t> encoded;
    for (int slot = 0; slot < 128; ++slot) {
        const int code = 0x80 + slot;
        char name[16];
        std::snprintf(name, sizeof name, "C%02X", code);
        if (!iso10646) {
            entries.push_back({slot, name, std::to_string(code)});
            continue;
        }
        const auto listed = unicode.find(slot);
        // The insertion fails for a code point already used, and the code then falls to the branch
        // below, with dots or without. With U+20AC at 80h and 85h, 80h becomes "uni20AC" with
        // encoding 8364 and 85h becomes "C85" with "-1 133".
        if (listed != unicode.end() && encoded.insert(listed->second).second)
            entries.push_back({slot, UnicodeGlyphName(listed->second),
                               std::to_string(static_cast<unsigned long>(listed->second))});
        else if (listed != unicode.end() || HasDots(p, slot, font, width, height))
            entries.push_back({slot, name, "-1 " + std::to_string(code)});
    }
    out += Line("CHARS " + std::to_string(entries.size()));

    // Rounds up to whole bytes: 12 columns take 2.
    const size_t bytesPerRow = static_cast<size_t>((width + 7) / 8);
    for (const Entry& entry : entries) {
        const int slot = entry.slot;
        out += Line("STARTCHAR " + entry.name);
        out += Line("ENCODING " + entry.encoding);
        // Thousandths of the font's size, rounded down: a 12 x 24 cell gives 500.
        out += Line("SWIDTH " + std::to_string(1000 * width / height) + " 0");
        out += Line("DWIDTH " + w + " 0");
        out += Line("BBX " + box);
        out += Line("BITMAP");
        for (int row = 0; row < height; ++row) {
            std::vector<uint8_t> bytes(bytesPerRow, 0);
            // The leftmost dot is the top bit: column 9 sets 40h in the second byte. Bits past the
            // width stay zero as padding.
            for (int col = 0; col < width; ++col)
                if (DotSet(p, slot, font, row, col))
                    bytes[static_cast<size_t>(col / 8)] |= static_cast<uint8_t>(0x80 >> (col % 8));
            out += Line(HexText(bytes.data(), bytes.size()));
        }
        out += Line("ENDCHAR");
    }
    out += Line("ENDFONT");
    return out;
}

} // namespace quillet::fontio
