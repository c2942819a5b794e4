// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/HexFontFile.h"

#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/Model.h"

#include <algorithm>
#include <vector>

namespace quillet {

namespace {

// Dots of one byte in dot order for the model's bit order.
void AppendDots(std::string& dots, uint8_t v, bool msbFirst) {
    // With msbFirst, 0xC0 gives "11000000"; without it, "00000011".
    for (int i = 0; i < 8; ++i) {
        const int shift = msbFirst ? 7 - i : i;
        dots += ((v >> shift) & 1) ? '1' : '0';
    }
}

std::string FitTo(std::string text, size_t length) {
    // Works both ways: longer text is cut, shorter text is filled up with blank dots.
    text.resize(length, '0');
    return text;
}

void StoreRow(Program& p, int slot, int row, const std::string& dots) {
    std::string& target = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row)];
    // The row must reach its full width first, because replace() throws when its start lies past
    // the end. For Font-B the start is 12.
    if (target.size() < 2 * kFontCols)
        target.resize(2 * kFontCols, '0');
    // Exactly kFontCols digits replace kFontCols digits, so the other font's half keeps its place
    // and content.
    target.replace(static_cast<size_t>(p.CurrentFont) * kFontCols, kFontCols,
                   FitTo(dots, kFontCols));
}

// The inverse of the byte image for the current font, cut to the font's cell:
// column scan clears the dots below SizeH; row scan fills rows 1..BytesRowH.
void DecodeGlyph(Program& p, int slot, std::string_view hex) {
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    if (!p.RowScanFlag) {
        // The clamps bound the loops and sizes below even if the geometry holds values outside the
        // grid.
        const int columns = std::clamp(g.BytesColW, 0, kFontCols);
        const int perColumn = std::max(g.BytesColH, 0);
        std::vector<std::string> rows(kFontRows);
        for (int c = 0; c < columns; ++c) {
            std::string dots;
            for (int b = 0; b < perColumn; ++b)
                AppendDots(dots, HexByteAt(hex, static_cast<size_t>(c * perColumn + b)),
                           p.MsbFirst);
            // Cuts without ever lengthening: with SizeH 21, three bytes give 24 dots and the last
            // three are dropped. FitTo then puts '0' in their place.
            dots.resize(
                std::min(dots.size(), static_cast<size_t>(std::clamp(g.SizeH, 0, kFontRows))));
            dots = FitTo(dots, kFontRows);
            // The bytes run down a column while storage goes by rows, so each column adds one
            // digit to every row string.
            for (int r = 0; r < kFontRows; ++r)
                rows[static_cast<size_t>(r)] += dots[static_cast<size_t>(r)];
        }
        // A row string has one digit per column sent; StoreRow fills the columns to the right with
        // '0'.
        for (int r = 0; r < kFontRows; ++r)
            StoreRow(p, slot, r + 1, rows[static_cast<size_t>(r)]);
    } else {
        const int rowsSent = std::clamp(g.BytesRowH, 0, kFontRows);
        const int perRow = std::max(g.BytesRowW, 0);
        for (int r = 0; r < rowsSent; ++r) {
            std::string dots;
            for (int b = 0; b < perRow; ++b)
                AppendDots(dots, HexByteAt(hex, static_cast<size_t>(r * perRow + b)), p.MsbFirst);
            // Two bytes a row give 16 dots for at most 12 columns. Cutting to SizeW drops the
            // padding bits, and StoreRow blanks the rest of the font's half.
            dots.resize(
                std::min(dots.size(), static_cast<size_t>(std::clamp(g.SizeW, 0, kFontCols))));
            StoreRow(p, slot, r + 1, dots);
        }
    }
    p.SetEditMark(slot, p.CurrentFont, '0');
}

} // namespace

std::optional<std::string> GlyphLineDigits(std::string_view line) {
    // Without a ";" find() returns npos and the whole line stays. From "HD 00FF  ;80h" the result
    // is "00FF".
    line = line.substr(0, line.find(';'));
    // Needed for lines without a comment, since TrimBlanks removes spaces but not a carriage
    // return.
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    const std::string text = ToUpperAscii(TrimBlanks(line));
    // "HD 0" has four characters and is refused; "HD 00" is accepted.
    if (text.compare(0, 3, "HD ") != 0 || Utf8Length(text) <= 4)
        return std::nullopt;
    return TrimBlanks(std::string_view(text).substr(3));
}

int StoreGlyphLines(Program& p, std::string_view content) {
    // Two digits a byte: a layout of 12 by 3 needs 72 digits.
    const size_t digits = 2 * static_cast<size_t>(std::max(p.BytesW * p.BytesH, 0));
    int slot = 0;
    size_t start = 0;
    while (slot < kGlyphCount && start < content.size()) {
        p.Main.progressWidth = 2 * slot;
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;

        std::optional<std::string> hex = GlyphLineDigits(line);
        // The slot does not advance here, so comment lines and headings between glyphs do not
        // shift the numbering.
        if (!hex)
            continue;
        // A short glyph line is completed with blank dots and a long one is cut, so neither
        // disturbs the next slot.
        hex->resize(digits, '0');
        DecodeGlyph(p, slot, *hex);
        ++slot;
    }
    return slot;
}

bool HasHexFontEnding(std::string_view name) {
    // The length test comes first because size() - 4 would wrap round for a shorter name.
    return name.size() > 4 && ToUpperAscii(name.substr(name.size() - 4)) == ".CGH";
}

std::string FontFileHeader(const std::array<std::string, 3>& comments) {
    std::string header;
    for (std::string text : comments) {
        // One comment is one line: a line break must not reach the file,
        // where it could pass for a glyph line.
        for (char& ch : text)
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        // The cut comes before the search for the last non-blank, so blanks that end up last after
        // cutting go too. A text made only of line breaks is all blanks by now and is skipped.
        text = Utf8Substr(text, 0, kCommentMaxLength);
        const size_t end = text.find_last_not_of(' ');
        if (end == std::string::npos)
            continue;
        header += "; " + text.substr(0, end + 1) + kCrLf;
    }
    if (header.empty())
        header = std::string(";   Font Data") + kCrLf;
    return header + ";";
}

std::string FontFileText(const Program& p, const std::string& header) {
    const ByteLayout layout = FileLayout(p);
    std::string out = header + kCrLf;
    // Every slot is written, even an empty one, because StoreGlyphLines assigns glyphs by position
    // and a gap would move the later ones.
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        const std::string code = CodeLabel(slot);
        // A heading goes before slots 0, 16, 32 and so on, at codes 80h, 90h, A0h. It starts with
        // ";", so GlyphLineDigits passes over it on reading.
        if (slot % 16 == 0)
            out += "; ===== " + code + " =====" + kCrLf;
        out += "HD " + GlyphImage(p, slot, layout) + "  ;" + code + kCrLf;
    }
    return out;
}

} // namespace quillet
