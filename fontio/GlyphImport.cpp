// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/GlyphImport.h"

#include "base/Program.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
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

// Where a glyph goes in its cell.
enum class Place {
    Centred,   // centred on its ink in the cell's width, on the set's baseline
    ByMetrics, // its pen position at penX, on the set's baseline (bitmap fonts)
    Fixed,     // the bitmap is the whole cell, already in place
};

struct Glyph {
    Bitmap bitmap;
    Place place = Place::Centred;
    int penX = 0;
    GlyphFit fit = GlyphFit::Whole;
};

struct Extent {
    int above = 0, below = 0, widest = 0;
    size_t widestAt = 0;
};

// How far the set reaches above and below the baseline, the font's own
// ascender and descender included. Glyphs in fixed places do not count.
Extent Measure(const std::vector<Glyph>& glyphs, int ascender, int descender) {
    Extent e{ascender, descender, 0, 0};
    for (size_t i = 0; i < glyphs.size(); ++i) {
        const Bitmap& g = glyphs[i].bitmap;
        if (g.Empty() || glyphs[i].place == Place::Fixed)
            continue;
        e.above = std::max(e.above, g.top);
        e.below = std::max(e.below, g.Below());
        if (glyphs[i].place == Place::Centred && g.width > e.widest) {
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
    // Glyphs may fill the cell's width rather than the standard width: a
    // narrow cell has no column to spare.
    bool fillWidth;

    int WidthLimit() const { return fillWidth ? width : guideWidth; }
};

FT_Error SetSize(FT_Face face, int ppemX, int ppemY) {
    return FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(ppemX) * 64,
                            static_cast<FT_F26Dot6>(ppemY) * 64, 72, 72);
}

struct Rendering {
    std::vector<Glyph> glyphs; // one per character, empty for a missing one
    int baseline = 0;          // rows of the cell above the baseline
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

struct Metrics {
    double unitsPerEm = 0, ascender = 0, descender = 0; // font units, descender downwards
    double LineHeight() const { return ascender + descender; }
};

// Ink runs in each row, counted from the baseline up: strokes that run together
// when a glyph is narrowed leave fewer of them.
std::vector<int> RunsByHeight(const Bitmap& b, int highest, int lowest) {
    std::vector<int> runs(static_cast<size_t>(highest - lowest + 1), 0);
    for (int y = 0; y < b.rows; ++y) {
        const int h = b.top - 1 - y;
        if (h > highest || h < lowest)
            continue;
        int count = 0;
        for (int x = 0; x < b.width; ++x)
            count += b.At(x, y) && (x == 0 || !b.At(x - 1, y));
        runs[static_cast<size_t>(highest - h)] = count;
    }
    return runs;
}

bool StrokesRunTogether(const Bitmap& natural, const Bitmap& narrowed) {
    if (natural.Empty() || narrowed.Empty())
        return false;
    const int highest = std::max(natural.top, narrowed.top) - 1;
    const int lowest = -std::max(natural.Below(), narrowed.Below());
    const std::vector<int> before = RunsByHeight(natural, highest, lowest);
    const std::vector<int> after = RunsByHeight(narrowed, highest, lowest);
    int strokes = 0, lost = 0;
    for (size_t i = 0; i < before.size(); ++i) {
        strokes += before[i];
        lost += std::max(0, before[i] - after[i]);
    }
    // A run lost here and there is the hinter rounding a curve differently.
    return lost * 8 > strokes;
}

// Glyphs on the cell grid, from the outline in font units: one scale and one
// origin for all of them and no hinting, so that strokes at one place in the
// font fall on the same dots in every glyph. Box drawing and blocks have the
// font's line height and their own advance fitted to the cell; other glyphs
// (keepPositions) share one horizontal scale, the set's widest advance fitted
// to the cell, or the pixel size asked for.
class CellGrid {
public:
    CellGrid(const FreeTypeFont& font, const Metrics& m, const Cell& cell, int pixelSize)
        : font_(font), m_(m), cell_(cell), pixelSize_(pixelSize) {}

    // The advance of a glyph in font units; 0 when it cannot be loaded.
    FT_Pos Advance(FT_UInt index) const {
        if (FT_Load_Glyph(font_.face(), index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
            return 0;
        return font_.face()->glyph->metrics.horiAdvance;
    }

    void SetWidestAdvance(FT_Pos advance) { widest_ = advance; }

    FT_Error Render(FT_UInt index, bool boxDrawing, Glyph& out) const {
        FT_Face face = font_.face();
        if (FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP))
            return e;
        FT_GlyphSlot slot = face->glyph;
        if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
            return FT_Err_Invalid_Glyph_Format;
        const double advance = std::max<FT_Pos>(slot->metrics.horiAdvance, 1);

        double scaleX, scaleY;
        if (boxDrawing || pixelSize_ == 0) {
            scaleY = cell_.height / m_.LineHeight();
            scaleX = cell_.width / (boxDrawing ? advance : std::max<double>(widest_, 1));
        } else {
            scaleX = scaleY = pixelSize_ / m_.unitsPerEm;
        }
        const double originX = boxDrawing ? 0 : (cell_.width - advance * scaleX) / 2;
        const double baseline =
            m_.ascender * scaleY + (cell_.height - m_.LineHeight() * scaleY) / 2;

        // Into a bitmap with a margin round the cell: ink that falls in the
        // margin is ink the cell loses.
        const int width = cell_.width + 2 * kMargin, rows = cell_.height + 2 * kMargin;
        const auto fixed = [](double v) { return static_cast<FT_Fixed>(std::lround(v * 65536)); };
        FT_Matrix matrix{fixed(scaleX * 64), 0, 0, fixed(scaleY * 64)};
        FT_Outline_Transform(&slot->outline, &matrix);
        FT_Outline_Translate(&slot->outline, std::lround((kMargin + originX) * 64),
                             std::lround((kMargin + cell_.height - baseline) * 64));
        std::vector<unsigned char> buffer(static_cast<size_t>((width + 7) / 8 * rows), 0);
        FT_Bitmap target;
        FT_Bitmap_Init(&target);
        target.width = static_cast<unsigned>(width);
        target.rows = static_cast<unsigned>(rows);
        target.pitch = (width + 7) / 8;
        target.pixel_mode = FT_PIXEL_MODE_MONO;
        target.num_grays = 2;
        target.buffer = buffer.data();
        if (FT_Error e = FT_Outline_Get_Bitmap(font_.library(), &slot->outline, &target))
            return e;

        out = Glyph{};
        out.place = Place::Fixed;
        out.bitmap.width = cell_.width;
        out.bitmap.rows = cell_.height;
        out.bitmap.ink.assign(static_cast<size_t>(cell_.width * cell_.height), 0);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x) {
                if (!((buffer[static_cast<size_t>(y * target.pitch + x / 8)] >> (7 - x % 8)) & 1))
                    continue;
                const int cx = x - kMargin, cy = y - kMargin;
                if (cx < 0 || cx >= cell_.width || cy < 0 || cy >= cell_.height)
                    out.fit = GlyphFit::Cut;
                else
                    out.bitmap.ink[static_cast<size_t>(cy * cell_.width + cx)] = 1;
            }
        return 0;
    }

private:
    static constexpr int kMargin = 8;
    const FreeTypeFont& font_;
    Metrics m_;
    Cell cell_;
    int pixelSize_;
    FT_Pos widest_ = 0;
};

// The pixel size whose ascender and descender span the standard height.
int FittedPixelSize(const Metrics& m, const Cell& cell) {
    return std::max(
        1, static_cast<int>(std::lround(cell.guideHeight * m.unitsPerEm / m.LineHeight())));
}

// One glyph at the set's sizes, hinted, without blank edges.
FT_Error RenderAt(const FreeTypeFont& font, FT_UInt index, int ppemX, int ppemY, Bitmap& out) {
    if (FT_Error e = SetSize(font.face(), ppemX, ppemY))
        return e;
    if (FT_Error e = Render(font, index, out))
        return e;
    out.Trim();
    return 0;
}

// The most common length of the glyph's runs of dots along its rows: the
// thickness of its upright stems.
int StemWidth(const Bitmap& b) {
    std::vector<int> counts(static_cast<size_t>(b.width) + 1, 0);
    for (int y = 0; y < b.rows; ++y)
        for (int x = 0, run = 0; x <= b.width; ++x) {
            if (x < b.width && b.At(x, y)) {
                ++run;
            } else if (run > 0) {
                ++counts[static_cast<size_t>(run)];
                run = 0;
            }
        }
    return static_cast<int>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

// How many glyphs share the set's most common stem thickness.
int StemsAlike(const std::vector<Bitmap>& glyphs, const std::vector<size_t>& letters) {
    std::map<int, int> widths;
    int alike = 0;
    for (size_t i : letters)
        if (!glyphs[i].Empty())
            alike = std::max(alike, ++widths[StemWidth(glyphs[i])]);
    return alike;
}

// Where a font's stems lie near half a pixel past a whole one, the hinter
// rounds some up and some down. A horizontal size a pixel or two smaller
// often rounds them all alike: of these, the one with most stems alike (the
// largest of equals) is taken.
FT_Error EvenStems(const FreeTypeFont& font, const std::vector<FT_UInt>& indices,
                   const std::vector<size_t>& letters, int ppemY, int& ppemX,
                   std::vector<Bitmap>& glyphs, size_t& failedAt) {
    int best = StemsAlike(glyphs, letters);
    const int widest = ppemX;
    for (int narrower = widest - 1; narrower >= std::max(1, widest - 2); --narrower) {
        if (best == static_cast<int>(letters.size()))
            break;
        std::vector<Bitmap> trial(glyphs.size());
        for (size_t i : letters)
            if (FT_Error e = RenderAt(font, indices[i], narrower, ppemY, trial[i])) {
                failedAt = i;
                return e;
            }
        if (const int alike = StemsAlike(trial, letters); alike > best) {
            best = alike;
            ppemX = narrower;
            glyphs = std::move(trial);
        }
    }
    return 0;
}

bool RenderOutlines(const FreeTypeFont& font, const std::vector<FT_UInt>& indices,
                    const std::vector<char32_t>& codepoints, const Cell& cell,
                    const ImportOptions& options, Rendering& out, std::string& error) {
    FT_Face face = font.face();
    Metrics m;
    m.unitsPerEm = face->units_per_EM;
    m.ascender = face->ascender;
    m.descender = -static_cast<double>(face->descender);
    if (m.LineHeight() <= 0) {
        m.ascender = std::max<double>(face->bbox.yMax, 0);
        m.descender = std::max<double>(-face->bbox.yMin, 0);
    }
    if (m.unitsPerEm <= 0 || m.LineHeight() <= 0) {
        error = "the font gives no usable size";
        return false;
    }
    const auto failed = [&](size_t i, FT_Error e) {
        error = CodepointName(codepoints[i]) + " cannot be rendered (" + FreeTypeError(e) + ")";
        return false;
    };
    out.glyphs.assign(indices.size(), Glyph{});

    std::vector<size_t> onGrid, letters;
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] != 0)
            (options.keepPositions || OnCellGrid(codepoints[i]) ? onGrid : letters).push_back(i);

    CellGrid grid(font, m, cell, options.pixelSize);
    FT_Pos widest = 0;
    for (size_t i : onGrid)
        if (!OnCellGrid(codepoints[i]))
            widest = std::max(widest, grid.Advance(indices[i]));
    grid.SetWidestAdvance(widest);
    for (size_t i : onGrid)
        if (FT_Error e = grid.Render(indices[i], OnCellGrid(codepoints[i]), out.glyphs[i]))
            return failed(i, e);
    if (letters.empty())
        return true;

    const int limit = cell.WidthLimit();
    int ppemY = options.pixelSize > 0 ? options.pixelSize : FittedPixelSize(m, cell);
    for (; ppemY >= 1; --ppemY) {
        // The hinter rounds a stem by the horizontal size: one horizontal size
        // for most of the set keeps their stems alike. Three glyphs in four
        // fit the width at it; only the widest are narrowed further, each alone.
        int ppemX = ppemY;
        std::vector<Bitmap> natural(indices.size()), square;
        for (int attempt = 0; attempt < kLargestPixelSize; ++attempt) {
            std::vector<int> widths;
            for (size_t i : letters) {
                if (FT_Error e = RenderAt(font, indices[i], ppemX, ppemY, natural[i]))
                    return failed(i, e);
                if (!natural[i].Empty())
                    widths.push_back(natural[i].width);
            }
            if (attempt == 0)
                square = natural;
            if (widths.empty() || ppemX <= 1)
                break;
            std::sort(widths.begin(), widths.end());
            const int typical = widths[(3 * widths.size() - 1) / 4];
            if (typical <= limit)
                break;
            ppemX = std::max(1, std::min(ppemX - 1, ppemX * limit / typical));
        }
        size_t failedAt = 0;
        if (FT_Error e = EvenStems(font, indices, letters, ppemY, ppemX, natural, failedAt))
            return failed(failedAt, e);
        for (size_t i : letters) {
            Glyph& g = out.glyphs[i];
            g = Glyph{};
            g.bitmap = natural[i];
            for (int narrower = ppemX - 1; g.bitmap.width > limit && narrower >= 1; --narrower)
                if (FT_Error e = RenderAt(font, indices[i], narrower, ppemY, g.bitmap))
                    return failed(i, e);
            if (g.bitmap.width != square[i].width && StrokesRunTogether(square[i], g.bitmap))
                g.fit = GlyphFit::Squeezed;
        }
        const Extent e =
            Measure(out.glyphs, static_cast<int>(std::lround(m.ascender * ppemY / m.unitsPerEm)),
                    static_cast<int>(std::lround(m.descender * ppemY / m.unitsPerEm)));
        if (Fits(e, cell.width, cell.height)) {
            out.baseline = Baseline(e, cell);
            return true;
        }
        if (options.pixelSize > 0) {
            error = "at " + std::to_string(ppemY) + " pixels " + TooLarge(codepoints, e, cell);
            return false;
        }
    }
    error = "its glyphs cannot be made to fit the cell of " + std::to_string(cell.width) + " x " +
            std::to_string(cell.height) + " dots";
    return false;
}

std::string StrikeSizes(FT_Face face) {
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        sizes += (i ? ", " : "") + std::to_string(face->available_sizes[i].height);
    return sizes;
}

bool RenderStrike(const FreeTypeFont& font, const std::vector<FT_UInt>& indices,
                  const std::vector<char32_t>& codepoints, const Cell& cell,
                  const ImportOptions& options, Rendering& out, std::string& error) {
    FT_Face face = font.face();
    if (face->num_fixed_sizes <= 0) {
        error = "the font has neither outlines nor bitmaps";
        return false;
    }
    // The strike asked for; else the tallest that fits the cell, else the smallest there is.
    const auto height = [face](int i) { return static_cast<int>(face->available_sizes[i].height); };
    int chosen = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        if (options.pixelSize > 0
                ? height(i) == options.pixelSize
                : height(i) <= cell.height && (chosen < 0 || height(i) > height(chosen)))
            chosen = i;
    if (chosen < 0 && options.pixelSize > 0) {
        error = "the font has no bitmaps of " + std::to_string(options.pixelSize) +
                " pixels (it has " + StrikeSizes(face) + ")";
        return false;
    }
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
    out.glyphs.assign(indices.size(), Glyph{});
    std::vector<int> advances(indices.size(), 0);
    int widest = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        if (indices[i] == 0)
            continue;
        if (FT_Error e = Render(font, indices[i], out.glyphs[i].bitmap)) {
            error = CodepointName(codepoints[i]) + " cannot be rendered (" + FreeTypeError(e) + ")";
            return false;
        }
        advances[i] = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        if (options.keepPositions || OnCellGrid(codepoints[i])) {
            out.glyphs[i].place = Place::ByMetrics;
            if (!OnCellGrid(codepoints[i]))
                widest = std::max(widest, advances[i]);
        }
    }
    // Pens on the grid of the set's widest advance, centred in the cell; box
    // drawing by its own advance.
    for (size_t i = 0; i < indices.size(); ++i)
        if (out.glyphs[i].place == Place::ByMetrics)
            out.glyphs[i].penX =
                (cell.width - (OnCellGrid(codepoints[i]) ? advances[i] : widest)) / 2;

    const int ascender = static_cast<int>(face->size->metrics.ascender >> 6);
    const int descender = static_cast<int>(-(face->size->metrics.descender >> 6));

    // The bitmaps as drawn, in their own boxes; then without blank edges; then
    // ignoring the font's ascender and descender.
    Extent e = Measure(out.glyphs, ascender, descender);
    if (!Fits(e, cell.width, cell.height)) {
        for (Glyph& g : out.glyphs)
            if (g.place == Place::Centred)
                g.bitmap.Trim();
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

bool OnCellGrid(char32_t codepoint) {
    return codepoint >= 0x2500 && codepoint <= 0x259F;
}

std::string CodepointName(char32_t codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
    return text;
}

bool ImportGlyphs(Program& p, std::string_view fontFile, const std::vector<char32_t>& codepoints,
                  const ImportOptions& options, std::vector<ImportedCharacter>& result,
                  std::string& error) {
    result.clear();
    const int firstSlot = options.firstSlot;
    if (firstSlot < 0 || firstSlot + static_cast<int>(codepoints.size()) > kDummySlot) {
        error = "the characters do not fit codes 80h to FFh";
        return false;
    }
    if (options.pixelSize < 0 || options.pixelSize > kLargestPixelSize) {
        error = "the pixel size is not one from 1 to " + std::to_string(kLargestPixelSize);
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
    cell.fillWidth = p.CurrentFont == 1;

    Rendering r;
    const bool rendered = FT_IS_SCALABLE(font.face())
                              ? RenderOutlines(font, indices, codepoints, cell, options, r, error)
                              : RenderStrike(font, indices, codepoints, cell, options, r, error);
    if (!rendered)
        return false;

    const size_t offset = static_cast<size_t>(p.CurrentFont) * kFontCols;
    for (size_t i = 0; i < codepoints.size(); ++i) {
        const int slot = firstSlot + static_cast<int>(i);
        const Glyph& glyph = r.glyphs[i];
        const Bitmap& b = glyph.bitmap;
        int x0 = 0, y0 = 0;
        if (glyph.place != Place::Fixed) {
            x0 = glyph.place == Place::Centred ? (cell.width - b.width) / 2 : glyph.penX + b.left;
            y0 = r.baseline - b.top;
        }
        bool cut = glyph.fit == GlyphFit::Cut;
        for (int y = 0; y < b.rows; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.At(x, y) &&
                    (x0 + x < 0 || x0 + x >= cell.width || y0 + y < 0 || y0 + y >= cell.height))
                    cut = true;
        for (int row = 0; row < kFontRows; ++row) {
            std::string& text = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row) + 1];
            text.resize(2 * kFontCols, '0');
            for (int col = 0; col < kFontCols; ++col) {
                const int x = col - x0, y = row - y0;
                const bool on = col < cell.width && row < cell.height && x >= 0 && x < b.width &&
                                y >= 0 && y < b.rows && b.At(x, y);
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
        GlyphFit fit = cut ? GlyphFit::Cut : glyph.fit;
        if (state != GlyphState::Drawn)
            fit = GlyphFit::Whole;
        result.push_back({codepoints[i], slot, state, fit});
    }
    return true;
}

} // namespace quillet::fontio
