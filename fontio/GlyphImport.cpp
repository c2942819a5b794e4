// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/GlyphImport.h"

#include "base/Program.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace quillet::fontio {

namespace {

// Characters that draw nothing by nature: blanks, controls, format characters.
bool IsSpace(char32_t cp) {
    return cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || cp == 0x1680 ||
           (cp >= 0x180B && cp <= 0x180E) || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF;
}

// Larger rendered glyphs can only come from a damaged or hostile font at our
// sizes; they are refused before they are copied.
constexpr int kLargestBitmap = 1024;

std::string FreeTypeError(FT_Error code) {
    return code == FT_Err_Out_Of_Memory ? "out of memory"
                                        : "FreeType error " + std::to_string(code);
}

std::string OpenError(FT_Error code) {
    return code == FT_Err_Out_Of_Memory ? "out of memory"
                                        : "not a font file that FreeType reads, or a damaged one";
}

// One rendered glyph: its dots, and where its top-left corner lies relative to
// the pen position on the baseline (left to the right, top upwards).
struct Bitmap {
    int width = 0, rows = 0;
    int left = 0, top = 0;
    std::vector<uint8_t> ink; // rows x width, 1 = a dot

    bool At(int x, int y) const { return ink[static_cast<size_t>(y * width + x)] != 0; }
    int Below() const { return rows - top; }
    bool Empty() const { return width == 0 || rows == 0; }
    bool HasInk() const { return std::find(ink.begin(), ink.end(), 1) != ink.end(); }

    // Drops blank columns and rows at the edges; a blank glyph becomes empty.
    void Trim() {
        int x0 = width, x1 = -1, y0 = rows, y1 = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0) {
            *this = Bitmap{};
            return;
        }
        Bitmap out;
        out.width = x1 - x0 + 1;
        out.rows = y1 - y0 + 1;
        out.left = left + x0;
        out.top = top - y0;
        out.ink.resize(static_cast<size_t>(out.width * out.rows));
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.width; ++x)
                out.ink[static_cast<size_t>(y * out.width + x)] = At(x0 + x, y0 + y);
        *this = std::move(out);
    }
};

class FreeTypeFont {
public:
    FreeTypeFont() = default;
    FreeTypeFont(const FreeTypeFont&) = delete;
    FreeTypeFont& operator=(const FreeTypeFont&) = delete;
    ~FreeTypeFont() {
        if (face_)
            FT_Done_Face(face_);
        if (library_)
            FT_Done_FreeType(library_);
    }

    FT_Error Open(std::string_view file) {
        if (FT_Error e = FT_Init_FreeType(&library_)) {
            library_ = nullptr;
            return e;
        }
        if (FT_Error e = FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(file.data()),
                                            static_cast<FT_Long>(file.size()), 0, &face_)) {
            face_ = nullptr;
            return e;
        }
        return 0;
    }

    FT_Library library() const { return library_; }
    FT_Face face() const { return face_; }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The glyph index of each character: through the font's Unicode map, a
// symbol font's map (where characters may sit at F000h + code), or else the
// font's own codes (a BDF or PCF font in a registry of its own).
std::vector<FT_UInt> GlyphIndices(FT_Face face, const std::vector<char32_t>& codepoints) {
    bool symbol = false;
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        symbol = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
        if (!symbol && face->num_charmaps > 0)
            FT_Set_Charmap(face, face->charmaps[0]);
    }
    std::vector<FT_UInt> indices;
    for (char32_t cp : codepoints) {
        FT_UInt index = face->charmap ? FT_Get_Char_Index(face, cp) : 0;
        if (index == 0 && symbol && cp < 0x100)
            index = FT_Get_Char_Index(face, 0xF000 + cp);
        indices.push_back(index);
    }
    return indices;
}

// Renders the glyph at the size in force as a monochrome bitmap.
FT_Error Render(const FreeTypeFont& font, FT_UInt index, Bitmap& out) {
    FT_Face face = font.face();
    if (FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
        return e;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
        if (FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO))
            return e;
    const FT_Bitmap& b = slot->bitmap;
    if (b.width > static_cast<unsigned>(kLargestBitmap) ||
        b.rows > static_cast<unsigned>(kLargestBitmap))
        return FT_Err_Raster_Overflow;

    out = Bitmap{};
    out.width = static_cast<int>(b.width);
    out.rows = static_cast<int>(b.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.ink.assign(static_cast<size_t>(out.width * out.rows), 0);
    if (out.Empty() || !b.buffer)
        return 0;

    // Every pixel mode as 8 bits a pixel; colour bitmaps count by their alpha.
    const bool colour = b.pixel_mode == FT_PIXEL_MODE_BGRA;
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    const FT_Bitmap* src = &b;
    int levels = 2;
    if (b.pixel_mode != FT_PIXEL_MODE_MONO && !colour) {
        if (FT_Error e = FT_Bitmap_Convert(font.library(), &b, &grey, 1)) {
            FT_Bitmap_Done(font.library(), &grey);
            return e;
        }
        src = &grey;
        levels = std::max(2, static_cast<int>(grey.num_grays));
    }
    const int pitch = std::abs(src->pitch);
    for (int y = 0; y < out.rows; ++y) {
        // A negative pitch means the rows are stored from the bottom up.
        const unsigned char* row =
            src->buffer + static_cast<ptrdiff_t>(src->pitch >= 0 ? y : out.rows - 1 - y) * pitch;
        for (int x = 0; x < out.width; ++x) {
            bool on;
            if (src->pixel_mode == FT_PIXEL_MODE_MONO)
                on = (row[x >> 3] >> (7 - (x & 7))) & 1;
            else if (colour)
                on = row[4 * x + 3] >= 128;
            else
                on = 2 * row[x] >= levels - 1 && row[x] != 0;
            out.ink[static_cast<size_t>(y * out.width + x)] = on;
        }
    }
    FT_Bitmap_Done(font.library(), &grey);
    return 0;
}

struct Extent {
    int above = 0, below = 0, widest = 0;
    size_t widestAt = 0;
};

// How far the set reaches above and below the baseline, the font's own
// ascender and descender included.
Extent Measure(const std::vector<Bitmap>& glyphs, int ascender, int descender) {
    Extent e{ascender, descender, 0, 0};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Bitmap& g = glyphs[i];
        if (g.Empty())
            continue;
        e.above = std::max(e.above, g.top);
        e.below = std::max(e.below, g.Below());
        if (g.width > e.widest) {
            e.widest = g.width;
            e.widestAt = i;
        }
    }
    return e;
}

bool Fits(const Extent& e, int width, int height) {
    return e.widest <= width && e.above + e.below <= height;
}

struct Cell {
    int width, height;           // SizeW x SizeH
    int guideWidth, guideHeight; // the standard size, within the cell
};

FT_Error SetSize(FT_Face face, double ppemX, double ppemY) {
    const auto f26 = [](double v) { return static_cast<FT_F26Dot6>(std::lround(v * 64)); };
    return FT_Set_Char_Size(face, f26(ppemX), f26(ppemY), 72, 72);
}

// An outline glyph at a size, without blank edges.
FT_Error RenderAt(const FreeTypeFont& font, FT_UInt index, double ppemX, double ppemY,
                  Bitmap& out) {
    if (FT_Error e = SetSize(font.face(), ppemX, ppemY))
        return e;
    if (FT_Error e = Render(font, index, out))
        return e;
    out.Trim();
    return 0;
}

// Renders one glyph at the set's sizes; one still wider than the guide is narrowed.
FT_Error RenderNarrowed(const FreeTypeFont& font, FT_UInt index, double ppemX, double ppemY,
                        const Cell& cell, Bitmap& out) {
    for (int attempt = 0; attempt < 24; ++attempt) {
        if (FT_Error e = RenderAt(font, index, ppemX, ppemY, out))
            return e;
        if (out.width <= cell.guideWidth || ppemX <= 1)
            return 0;
        ppemX = std::max(1.0, std::min(ppemX * cell.guideWidth / out.width, ppemX * 0.95));
    }
    return 0;
}

struct Rendering {
    std::vector<Bitmap> glyphs; // one per character, empty for a missing one
    int baseline = 0;           // rows of the cell above the baseline
};

std::string TooLarge(const std::vector<char32_t>& codepoints, const Extent& e, const Cell& cell) {
    if (e.widest > cell.width)
        return CodepointName(codepoints[e.widestAt]) + " is " + std::to_string(e.widest) +
               " dots wide, the cell " + std::to_string(cell.width);
    return "the glyphs need " + std::to_string(e.above + e.below) + " dot rows, the cell has " +
           std::to_string(cell.height);
}

// The baseline that centres the set's height in the cell.
int Baseline(const Extent& e, const Cell& cell) {
    return e.above + (cell.height - e.above - e.below) / 2;
}

bool RenderOutlines(const FreeTypeFont& font, const std::vector<FT_UInt>& indices,
                    const std::vector<char32_t>& codepoints, const Cell& cell, Rendering& out,
                    std::string& error) {
    FT_Face face = font.face();
    const double unitsPerEm = face->units_per_EM;
    double ascender = face->ascender, descender = -static_cast<double>(face->descender);
    if (ascender + descender <= 0) {
        ascender = std::max<double>(face->bbox.yMax, 0);
        descender = std::max<double>(-face->bbox.yMin, 0);
    }
    if (unitsPerEm <= 0 || ascender + descender <= 0) {
        error = "the font gives no usable size";
        return false;
    }
    const auto failed = [&](size_t i, FT_Error e) {
        error = CodepointName(codepoints[i]) + " cannot be rendered (" + FreeTypeError(e) + ")";
        return false;
    };
    double ppemY = cell.guideHeight * unitsPerEm / (ascender + descender);
    for (int attempt = 0; attempt < 40 && ppemY >= 1; ++attempt) {
        // The hinter rounds a stem by the horizontal size: one horizontal size
        // for most of the set keeps their stems alike. It fits three glyphs in
        // four into the guide; only the widest are narrowed further, each alone.
        std::vector<int> widths;
        for (size_t i = 0; i < indices.size(); ++i) {
            Bitmap natural;
            if (indices[i] == 0)
                continue;
            if (FT_Error e = RenderAt(font, indices[i], ppemY, ppemY, natural))
                return failed(i, e);
            if (!natural.Empty())
                widths.push_back(natural.width);
        }
        double ppemX = ppemY;
        if (!widths.empty()) {
            std::sort(widths.begin(), widths.end());
            const int typical = widths[(3 * widths.size() - 1) / 4];
            if (typical > cell.guideWidth)
                ppemX = ppemY * cell.guideWidth / typical;
        }
        out.glyphs.assign(indices.size(), Bitmap{});
        for (size_t i = 0; i < indices.size(); ++i)
            if (indices[i] != 0)
                if (FT_Error e =
                        RenderNarrowed(font, indices[i], ppemX, ppemY, cell, out.glyphs[i]))
                    return failed(i, e);
        const Extent e =
            Measure(out.glyphs, static_cast<int>(std::lround(ascender * ppemY / unitsPerEm)),
                    static_cast<int>(std::lround(descender * ppemY / unitsPerEm)));
        if (Fits(e, cell.width, cell.height)) {
            out.baseline = Baseline(e, cell);
            return true;
        }
        // Glyphs that reach beyond the font's ascender or descender: smaller.
        ppemY *= std::min(0.96, static_cast<double>(cell.height) / (e.above + e.below));
    }
    error = "its glyphs cannot be made to fit the cell of " + std::to_string(cell.width) + " x " +
            std::to_string(cell.height) + " dots";
    return false;
}

bool RenderStrike(const FreeTypeFont& font, const std::vector<FT_UInt>& indices,
                  const std::vector<char32_t>& codepoints, const Cell& cell, Rendering& out,
                  std::string& error) {
    FT_Face face = font.face();
    if (face->num_fixed_sizes <= 0) {
        error = "the font has neither outlines nor bitmaps";
        return false;
    }
    // The tallest strike that fits the cell, else the smallest there is.
    const auto height = [face](int i) { return static_cast<int>(face->available_sizes[i].height); };
    int chosen = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if (height(i) <= cell.height && (chosen < 0 || height(i) > height(chosen)))
            chosen = i;
    if (chosen < 0) {
        chosen = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (height(i) < height(chosen))
                chosen = i;
    }
    if (FT_Error e = FT_Select_Size(face, chosen)) {
        error = "its bitmaps cannot be used (" + FreeTypeError(e) + ")";
        return false;
    }
    out.glyphs.assign(indices.size(), Bitmap{});
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] == 0)
            continue;
        if (FT_Error e = Render(font, indices[i], out.glyphs[i])) {
            error = CodepointName(codepoints[i]) + " cannot be rendered (" + FreeTypeError(e) + ")";
            return false;
        }
    }
    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));

    // The bitmaps as drawn, in their own boxes; then without blank edges; then
    // ignoring the font's ascender and descender.
    Extent e = Measure(out.glyphs, ascender, descender);
    if (!Fits(e, cell.width, cell.height)) {
        for (Bitmap& g : out.glyphs)
            g.Trim();
        e = Measure(out.glyphs, ascender, descender);
        if (!Fits(e, cell.width, cell.height))
            e = Measure(out.glyphs, 0, 0);
    }
    if (!Fits(e, cell.width, cell.height)) {
        error = TooLarge(codepoints, e, cell);
        return false;
    }
    out.baseline = Baseline(e, cell);
    return true;
}

} // namespace

std::string CodepointName(char32_t codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
    return text;
}

bool ImportGlyphs(Program& p, std::string_view fontFile, const std::vector<char32_t>& codepoints,
                  int firstSlot, std::vector<ImportedCharacter>& result, std::string& error) {
    result.clear();
    if (firstSlot < 0 || firstSlot + static_cast<int>(codepoints.size()) > kDummySlot) {
        error = "the characters do not fit codes 80h to FFh";
        return false;
    }
    FreeTypeFont font;
    if (FT_Error e = font.Open(fontFile)) {
        error = OpenError(e);
        return false;
    }
    const std::vector<FT_UInt> indices = GlyphIndices(font.face(), codepoints);

    const FontGeometry& g = p.Geometry(p.CurrentFont);
    Cell cell;
    cell.width = std::clamp(g.SizeW, 1, kFontCols);
    cell.height = std::clamp(g.SizeH, 1, kFontRows);
    cell.guideWidth = std::clamp(g.StdW, 1, cell.width);
    cell.guideHeight = std::clamp(g.StdH, 1, cell.height);

    Rendering r;
    const bool rendered = FT_IS_SCALABLE(font.face())
                              ? RenderOutlines(font, indices, codepoints, cell, r, error)
                              : RenderStrike(font, indices, codepoints, cell, r, error);
    if (!rendered)
        return false;

    const size_t offset = static_cast<size_t>(p.CurrentFont) * kFontCols;
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const int slot = firstSlot + static_cast<int>(i);
        const Bitmap& b = r.glyphs[i];
        const int x0 = (cell.width - b.width) / 2;
        const int y0 = r.baseline - b.top;
        for (int row = 0; row < kFontRows; ++row) {
            std::string& text = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row) + 1];
            text.resize(2 * kFontCols, '0');
            for (int col = 0; col < kFontCols; ++col) {
                const int x = col - x0, y = row - y0;
                const bool on = x >= 0 && x < b.width && y >= 0 && y < b.rows && b.At(x, y);
                text[offset + static_cast<size_t>(col)] = on ? '1' : '0';
            }
        }
        p.SetEditMark(slot, p.CurrentFont, '0');
        GlyphState state = GlyphState::Drawn;
        if (indices[i] == 0)
            state = GlyphState::Missing;
        else if (!b.HasInk())
            state = FT_IS_SCALABLE(font.face()) && !IsSpace(codepoints[i]) ? GlyphState::Empty
                                                                           : GlyphState::Blank;
        result.push_back({codepoints[i], slot, state});
    }
    return true;
}

} // namespace quillet::fontio
