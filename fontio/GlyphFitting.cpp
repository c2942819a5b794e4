// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/GlyphFitting.h"

#include "base/Tr.h"

#include FT_BITMAP_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <map>

namespace quillet::fontio::glyphs {

namespace {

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

// `pixels` names the size the glyphs were rendered at, where one was asked for.
std::string TooLarge(const std::vector<char32_t>& codepoints, const Extent& e, const Cell& cell,
                     int pixels = 0) {
    const std::string at = Num(pixels);
    if (e.widest > cell.width) {
        const std::string name = CodepointName(codepoints[e.widestAt]);
        const std::string widest = Num(e.widest), width = Num(cell.width);
        // TRANSLATORS: %1 is a code point such as U+0041; %2 and %3 are widths in dots.
        return pixels == 0 ? Fmt(Tr("%1 is %2 dots wide, the cell %3"), name, widest, width)
                           // TRANSLATORS: %1 is a size in pixels, %2 a code point such as
                           // U+0041; %3 and %4 are widths in dots.
                           : Fmt(Tr("at %1 pixels %2 is %3 dots wide, the cell %4"), at, name,
                                 widest, width);
    }
    const std::string rows = Num(e.above + e.below), height = Num(cell.height);
    return pixels == 0 ? Fmt(Tr("the glyphs need %1 dot rows, the cell has %2"), rows, height)
                       // TRANSLATORS: %1 is a size in pixels.
                       : Fmt(Tr("at %1 pixels the glyphs need %2 dot rows, the cell has %3"), at,
                             rows, height);
}

std::string NotRendered(char32_t codepoint, FT_Error e) {
    // TRANSLATORS: %1 is a code point such as U+0041, %2 the reason from the font library.
    return Fmt(Tr("%1 cannot be rendered (%2)"), CodepointName(codepoint), FreeTypeError(e));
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
    CellGrid(const FreeTypeFace& font, const Metrics& m, const Cell& cell, int pixelSize)
        : font_(font), m_(m), cell_(cell), pixelSize_(pixelSize) {}

    // The advance of a run in font units; 0 when it cannot be loaded.
    FT_Pos Advance(const GlyphRun& run) const {
        if (run.pieces.size() != 1 || run.advance != 0)
            return run.advance;
        if (FT_Load_Glyph(font_.face(), run.pieces[0].index,
                          FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0)
            return 0;
        return font_.face()->glyph->metrics.horiAdvance;
    }

    void SetWidestAdvance(FT_Pos advance) { widest_ = advance; }

    FT_Error Render(const GlyphRun& run, bool boxDrawing, Glyph& out) const {
        FT_Face face = font_.face();
        const double advance = std::max<FT_Pos>(Advance(run), 1);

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
        std::vector<unsigned char> buffer(static_cast<size_t>((width + 7) / 8 * rows), 0);
        FT_Bitmap target;
        FT_Bitmap_Init(&target);
        target.width = static_cast<unsigned>(width);
        target.rows = static_cast<unsigned>(rows);
        target.pitch = (width + 7) / 8;
        target.pixel_mode = FT_PIXEL_MODE_MONO;
        target.num_grays = 2;
        target.buffer = buffer.data();
        // The pieces of a run are drawn one over the other into the same dots.
        for (const GlyphPiece& piece : run.pieces) {
            if (FT_Error e = FT_Load_Glyph(face, piece.index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP))
                return e;
            FT_GlyphSlot slot = face->glyph;
            if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
                return FT_Err_Invalid_Glyph_Format;
            FT_Outline_Translate(&slot->outline, piece.x, piece.y);
            FT_Outline_Transform(&slot->outline, &matrix);
            FT_Outline_Translate(&slot->outline, std::lround((kMargin + originX) * 64),
                                 std::lround((kMargin + cell_.height - baseline) * 64));
            if (FT_Error e = FT_Outline_Get_Bitmap(font_.library(), &slot->outline, &target))
                return e;
        }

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
    const FreeTypeFace& font_;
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
FT_Error EvenStems(const FreeTypeFace& font, const std::vector<GlyphRun>& indices,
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

std::string StrikeSizes(FT_Face face) {
    std::string sizes;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
        sizes += (i ? ", " : "") + std::to_string(face->available_sizes[i].height);
    return sizes;
}

} // namespace

bool RenderOutlines(const FreeTypeFace& font, const std::vector<GlyphRun>& indices,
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
        error = Tr("the font gives no usable size");
        return false;
    }
    const auto failed = [&](size_t i, FT_Error e) {
        error = NotRendered(codepoints[i], e);
        return false;
    };
    out.glyphs.assign(indices.size(), Glyph{});

    std::vector<size_t> onGrid, letters;
    for (size_t i = 0; i < indices.size(); ++i)
        if (!indices[i].Missing())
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
            int used = ppemX;
            for (int narrower = ppemX - 1; g.bitmap.width > limit && narrower >= 1; --narrower) {
                if (FT_Error e = RenderAt(font, indices[i], narrower, ppemY, g.bitmap))
                    return failed(i, e);
                used = narrower;
            }
            g.advance = static_cast<int>(std::lround(indices[i].advance * used / m.unitsPerEm));
            if (g.bitmap.width != square[i].width && StrokesRunTogether(square[i], g.bitmap))
                g.fit = GlyphFit::Squeezed;
        }
        const Extent e =
            Measure(out.glyphs, static_cast<int>(std::lround(m.ascender * ppemY / m.unitsPerEm)),
                    static_cast<int>(std::lround(m.descender * ppemY / m.unitsPerEm)));
        if (Fits(e, cell.width, cell.height)) {
            out.baseline = Baseline(e, cell);
            out.ppemX = ppemX;
            out.ppemY = ppemY;
            return true;
        }
        if (options.pixelSize > 0) {
            error = TooLarge(codepoints, e, cell, ppemY);
            return false;
        }
    }
    // TRANSLATORS: %1 x %2 are the cell's dots across and down.
    error = Fmt(Tr("its glyphs cannot be made to fit the cell of %1 x %2 dots"), Num(cell.width),
                Num(cell.height));
    return false;
}

bool RenderStrike(const FreeTypeFace& font, const std::vector<GlyphRun>& indices,
                  const std::vector<char32_t>& codepoints, const Cell& cell,
                  const ImportOptions& options, Rendering& out, std::string& error) {
    FT_Face face = font.face();
    if (face->num_fixed_sizes <= 0) {
        error = Tr("the font has neither outlines nor bitmaps");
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
        // TRANSLATORS: %2 lists the sizes the font has, such as "13, 16".
        error = Fmt(Tr("the font has no bitmaps of %1 pixels (it has %2)"), Num(options.pixelSize),
                    StrikeSizes(face));
        return false;
    }
    if (chosen < 0) {
        chosen = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i)
            if (height(i) < height(chosen))
                chosen = i;
    }
    if (FT_Error e = FT_Select_Size(face, chosen)) {
        // TRANSLATORS: %1 is the reason from the font library.
        error = Fmt(Tr("its bitmaps cannot be used (%1)"), FreeTypeError(e));
        return false;
    }
    out.glyphs.assign(indices.size(), Glyph{});
    std::vector<int> advances(indices.size(), 0);
    int widest = 0;
    for (size_t i = 0; i < indices.size(); ++i) {
        // A bitmap font draws one glyph a character.
        if (indices[i].pieces.size() != 1)
            continue;
        if (FT_Error e = Render(font, indices[i].pieces[0].index, out.glyphs[i].bitmap)) {
            error = NotRendered(codepoints[i], e);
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

} // namespace quillet::fontio::glyphs
