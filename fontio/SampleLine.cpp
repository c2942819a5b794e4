// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/SampleLine.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"
#include "fontio/GlyphDots.h"
#include "fontio/GlyphImport.h"
#include "fontio/SystemFonts.h"

#include <algorithm>
#include <memory>

namespace quillet::fontio {

namespace {

constexpr char32_t kFirstAscii = 0x20, kLastAscii = 0x7E;

bool PrintableAscii(char32_t c) {
    return c >= kFirstAscii && c <= kLastAscii;
}

} // namespace

std::vector<SampleItem> SampleSequence(std::string_view text, const UnicodeCodes& codes) {
    std::vector<SampleItem> items;
    for (size_t at = 0; at < text.size();) {
        // Needs both hex digits; an incomplete escape such as \xA is read as ordinary characters.
        if (text[at] == '\\' && at + 3 < text.size() &&
            (text[at + 1] == 'x' || text[at + 1] == 'X') && HexDigitValue(text[at + 2]) >= 0 &&
            HexDigitValue(text[at + 3]) >= 0) {
            const int code = HexDigitValue(text[at + 2]) * 16 + HexDigitValue(text[at + 3]);
            at += 4;
            if (code >= 0x80)
                items.push_back({SampleItem::Kind::Glyph, code - 0x80, 0});
            else if (PrintableAscii(static_cast<char32_t>(code)))
                items.push_back({SampleItem::Kind::StandIn, 0, static_cast<char32_t>(code)});
            else
                items.push_back({SampleItem::Kind::Missing, 0, static_cast<char32_t>(code)});
            continue;
        }
        char32_t c = 0;
        const size_t length = Utf8SequenceAt(text, at, c);
        if (length == 0) {
            // A byte that starts no valid sequence becomes one missing character, and moving on by
            // a single byte lets reading resume at the next valid one.
            items.push_back({SampleItem::Kind::Missing, 0, 0xFFFD});
            ++at;
            continue;
        }
        at += length;
        const auto mapped = std::find_if(codes.begin(), codes.end(),
                                         [c](const auto& entry) { return entry.second == c; });
        if (mapped != codes.end())
            items.push_back({SampleItem::Kind::Glyph, mapped->first, 0});
        else if (PrintableAscii(c))
            items.push_back({SampleItem::Kind::StandIn, 0, c});
        else
            items.push_back({SampleItem::Kind::Missing, 0, c});
    }
    return items;
}

bool StandInFace::Make(const Program& p, int font, std::string& error) {
    // Cleared first, so that after any failure Has answers false even if an earlier call had
    // succeeded.
    made_ = false;
    font_ = font;
    cell_ = p.Geometry(font);
    file_ = SystemFontFile("monospace");
    std::string bytes;
    if (file_.empty() || !ReadWholeFile(file_, bytes)) {
        error = Tr("no monospaced font on this system");
        return false;
    }
    // Drawn into a scratch set exactly as an import would draw them.
    auto scratch = std::make_unique<Program>();
    // Both geometries are copied so that the characters are drawn to the same cell, while the
    // caller's glyphs stay untouched.
    scratch->FontAGeometry = p.FontAGeometry;
    scratch->FontBGeometry = p.FontBGeometry;
    scratch->CurrentFont = font;
    std::vector<char32_t> ascii;
    for (char32_t c = kFirstAscii; c <= kLastAscii; ++c)
        ascii.push_back(c);
    std::vector<ImportedCharacter> drawn;
    if (!ImportGlyphs(*scratch, bytes, ascii, {}, drawn, error))
        return false;
    // Character i of ascii is read from slot i of the scratch set; the 95 characters fit its 128
    // slots. Rows are kept at the full font size, which is what Dot checks its arguments against.
    for (size_t i = 0; i < ascii.size(); ++i)
        for (int r = 0; r < kFontRows; ++r) {
            std::string& row = rows_[i][static_cast<size_t>(r)];
            row.assign(kFontCols, '0');
            for (int c = 0; c < kFontCols; ++c)
                if (DotSet(*scratch, static_cast<int>(i), font, r, c))
                    row[static_cast<size_t>(c)] = '1';
        }
    made_ = true;
    return true;
}

bool StandInFace::Has(char32_t c) const {
    return made_ && PrintableAscii(c);
}

bool StandInFace::Dot(char32_t c, int row, int col) const {
    if (!Has(c) || row < 0 || row >= kFontRows || col < 0 || col >= kFontCols)
        return false;
    // Has limits c to 20h..7Eh, so the index stays within 0 to 94; A is 41h - 20h = 33.
    return rows_[c - kFirstAscii][static_cast<size_t>(row)][static_cast<size_t>(col)] == '1';
}

// The cell size comes from the font given here, so standIn should have been made for the same font
// and geometry; otherwise its characters are cropped or leave space unused.
void DrawSample(Canvas& canvas, const Program& p, int font, const std::vector<SampleItem>& items,
                const StandInFace& standIn, int dotPixels) {
    canvas.SetBackground(colors::White);
    const FontGeometry& g = p.Geometry(font);
    const int w = std::clamp(g.SizeW, 1, kFontCols), h = std::clamp(g.SizeH, 1, kFontRows);
    const int dot = std::max(1, dotPixels);
    int x = dot;
    const int y = dot;
    for (const SampleItem& item : items) {
        // Only whole characters are drawn, after a margin of one dot. With 12-dot cells at 2
        // pixels a dot, a canvas 200 wide takes 8: the ninth would start at 194 and end at 218.
        if (x + w * dot > canvas.Width())
            break;
        const bool own = item.kind == SampleItem::Kind::Glyph;
        const bool stood = item.kind == SampleItem::Kind::StandIn && standIn.Has(item.character);
        if (!own && !stood) {
            if (item.character != U' ')
                canvas.Box(x, y, x + w * dot - 1, y + h * dot - 1, kMissingFrame);
        } else {
            for (int r = 0; r < h; ++r)
                for (int c = 0; c < w; ++c)
                    if (own ? DotSet(p, item.slot, font, r, c) : standIn.Dot(item.character, r, c))
                        canvas.FilledBox(x + c * dot, y + r * dot, x + (c + 1) * dot - 1,
                                         y + (r + 1) * dot - 1, own ? kSampleInk : kStandInInk);
        }
        x += w * dot;
    }
}

} // namespace quillet::fontio
