// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/FreeTypeFace.h"

#include "base/Tr.h"

#include FT_BITMAP_H

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace quillet::fontio::glyphs {

namespace {

// Larger rendered glyphs can only come from a damaged or hostile font at our
// sizes; they are refused before they are copied.
constexpr int kLargestBitmap = 1024;

} // namespace

// The face goes first: closing the library also frees the faces still open in it, and face_ would
// then point to freed memory.
FreeTypeFace::~FreeTypeFace() {
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

// FreeType reads from the caller's bytes without copying them, so they must outlive this object.
// Index 0 opens the first font of a collection.
FT_Error FreeTypeFace::Open(std::string_view file) {
    if (FT_Error e = FT_Init_FreeType(&library_)) {
        // Reset to null so that the destructor does not release what was never opened; the same
        // holds for face_ below.
        library_ = nullptr;
        return e;
    }
    file_ = file;
    if (FT_Error e = FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(file.data()),
                                        static_cast<FT_Long>(file.size()), 0, &face_)) {
        face_ = nullptr;
        return e;
    }
    return 0;
}

std::string FreeTypeError(FT_Error code) {
    return code == FT_Err_Out_Of_Memory ? Tr("out of memory")
                                        : Fmt(Tr("FreeType error %1"), Num(code));
}

// Meant for a failure of Open: every error but lack of memory is put down to the file itself.
std::string OpenError(FT_Error code) {
    return code == FT_Err_Out_Of_Memory
               ? Tr("out of memory")
               : Tr("not a font file that FreeType reads, or a damaged one");
}

// Gives one index for each code point, in the same order, with 0 for a character the font lacks.
// The charmap chosen here stays selected in the face.
std::vector<FT_UInt> GlyphIndices(FT_Face face, const std::vector<char32_t>& codepoints) {
    bool symbol = false;
    // Tries the Unicode charmap, then the symbol one, then whichever comes first. In that last
    // case the code points are looked up as codes of that charmap.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        symbol = FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0;
        if (!symbol && face->num_charmaps > 0)
            FT_Set_Charmap(face, face->charmaps[0]);
    }
    std::vector<FT_UInt> indices;
    for (char32_t cp : codepoints) {
        FT_UInt index = face->charmap ? FT_Get_Char_Index(face, cp) : 0;
        // Symbol fonts often keep their characters from F000h up, so 41h is tried again as F041h.
        if (index == 0 && symbol && cp < 0x100)
            index = FT_Get_Char_Index(face, 0xF000 + cp);
        indices.push_back(index);
    }
    return indices;
}

// Draws at the size last set on the face, so SetSize must come first. `out` is left alone when
// loading, rendering or the size check fails.
FT_Error Render(const FreeTypeFace& font, FT_UInt index, Bitmap& out) {
    FT_Face face = font.face();
    if (FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO))
        return e;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP)
        if (FT_Error e = FT_Render_Glyph(slot, FT_RENDER_MODE_MONO))
            return e;
    const FT_Bitmap& b = slot->bitmap;
    // Checked before the multiplication below, which then stays within an int.
    if (b.width > static_cast<unsigned>(kLargestBitmap) ||
        b.rows > static_cast<unsigned>(kLargestBitmap))
        return FT_Err_Raster_Overflow;

    out = Bitmap{};
    out.width = static_cast<int>(b.width);
    out.rows = static_cast<int>(b.rows);
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.ink.assign(static_cast<size_t>(out.width * out.rows), 0);
    // A glyph without dots, such as a space, is a success with an empty bitmap.
    if (out.Empty() || !b.buffer)
        return 0;

    // Every pixel mode as 8 bits a pixel; colour bitmaps count by their alpha.
    const bool colour = b.pixel_mode == FT_PIXEL_MODE_BGRA;
    // Initialised even when no conversion follows, so that the release at the end is valid for
    // every pixel mode.
    FT_Bitmap grey;
    FT_Bitmap_Init(&grey);
    const FT_Bitmap* src = &b;
    int levels = 2;
    // Grey modes of fewer bits are spread to one byte a pixel. One-bit and colour bitmaps are read
    // as they are.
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
            // In one-bit rows the leftmost pixel is the top bit: x = 10 is bit 5 of byte 1. Colour
            // pixels have alpha as their fourth byte. Grey counts from half the scale up: of 256
            // levels, 128 is on and 127 is off.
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

// FreeType takes sizes in 64ths of a point, and at 72 dpi a point is a pixel: 12 pixels are passed
// as 768.
FT_Error SetSize(FT_Face face, int ppemX, int ppemY) {
    return FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(ppemX) * 64,
                            static_cast<FT_F26Dot6>(ppemY) * 64, 72, 72);
}

// Leaves the glyph loaded in the face, where the overload for runs reads its advance.
FT_Error RenderAt(const FreeTypeFace& font, FT_UInt index, int ppemX, int ppemY, Bitmap& out) {
    if (FT_Error e = SetSize(font.face(), ppemX, ppemY))
        return e;
    if (FT_Error e = Render(font, index, out))
        return e;
    out.Trim();
    return 0;
}

namespace {

// The font's tables through HarfBuzz, from the bytes FreeType reads.
struct Shaper {
    // HarfBuzz also uses the bytes in place, so they must outlive the shaper. The font keeps its
    // default scale, the units of the em, and positions therefore come out in font units.
    explicit Shaper(std::string_view file)
        : blob(hb_blob_create(file.data(), static_cast<unsigned>(file.size()),
                              HB_MEMORY_MODE_READONLY, nullptr, nullptr),
               hb_blob_destroy),
          face(hb_face_create(blob.get(), 0), hb_face_destroy),
          font(hb_font_create(face.get()), hb_font_destroy),
          buffer(hb_buffer_create(), hb_buffer_destroy) {}

    // One missing glyph empties the whole run, so that a character is not drawn with a part left
    // out.
    GlyphRun Shape(const std::u32string& text) {
        // The buffer serves one text after another and must be emptied of the last one.
        hb_buffer_clear_contents(buffer.get());
        hb_buffer_add_utf32(buffer.get(), reinterpret_cast<const uint32_t*>(text.data()),
                            static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
        // Shaping needs a script and a direction, which are derived here from the text itself.
        hb_buffer_guess_segment_properties(buffer.get());
        // Joiners ask for a form and draw nothing themselves.
        hb_buffer_set_flags(buffer.get(), HB_BUFFER_FLAG_REMOVE_DEFAULT_IGNORABLES);
        hb_shape(font.get(), buffer.get(), nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer.get(), &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer.get(), &count);
        GlyphRun run;
        FT_Pos pen = 0;
        for (unsigned i = 0; i < count; ++i) {
            // After shaping this field holds a glyph index, no longer a code point; 0 is the glyph
            // for a missing character.
            if (info[i].codepoint == 0)
                return {};
            // The offset moves this piece alone, while the advance moves all that follow. After an
            // advance of 600, a mark with offset -100 lands at 500.
            run.pieces.push_back({info[i].codepoint, pen + pos[i].x_offset, pos[i].y_offset});
            pen += pos[i].x_advance;
        }
        run.advance = pen;
        return run;
    }

    // Members are initialised in this order, and each of the first three is made from the one
    // before it, so the order must stay.
    std::unique_ptr<hb_blob_t, void (*)(hb_blob_t*)> blob;
    std::unique_ptr<hb_face_t, void (*)(hb_face_t*)> face;
    std::unique_ptr<hb_font_t, void (*)(hb_font_t*)> font;
    std::unique_ptr<hb_buffer_t, void (*)(hb_buffer_t*)> buffer;
};

} // namespace

// The runs match the texts by position; an empty run means that the text cannot be drawn with this
// font.
std::vector<GlyphRun> GlyphRuns(const FreeTypeFace& font,
                                const std::vector<std::u32string>& texts) {
    std::vector<char32_t> single;
    // Other lengths put in a 0 to keep the indices in step with the texts; its index is not used.
    for (const std::u32string& t : texts)
        single.push_back(t.size() == 1 ? t[0] : 0);
    const std::vector<FT_UInt> indices = GlyphIndices(font.face(), single);
    std::unique_ptr<Shaper> shaper;
    std::vector<GlyphRun> runs(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i].size() == 1) {
            // Position and advance stay zero, which RenderAt takes as the sign of a plain single
            // glyph.
            if (indices[i] != 0)
                runs[i].pieces.push_back({indices[i], 0, 0});
            continue;
        }
        // Only an OpenType font has the tables that place several glyphs.
        if (texts[i].empty() || !FT_IS_SFNT(font.face()))
            continue;
        // Made once, at the first text that needs it, and shared by the rest.
        if (!shaper)
            shaper = std::make_unique<Shaper>(font.file());
        runs[i] = shaper->Shape(texts[i]);
    }
    return runs;
}

// A plain glyph takes its advance from FreeType; a shaped run is put together from its pieces.
// `advance` may be null, and an empty run gives an empty bitmap without an error.
FT_Error RenderAt(const FreeTypeFace& font, const GlyphRun& run, int ppemX, int ppemY, Bitmap& out,
                  int* advance) {
    if (run.pieces.size() == 1 && run.pieces[0].x == 0 && run.pieces[0].y == 0 &&
        run.advance == 0) {
        if (FT_Error e = RenderAt(font, run.pieces[0].index, ppemX, ppemY, out))
            return e;
        // The advance is in 64ths of a pixel, and adding 32 rounds it: 608, or 9.5 pixels, becomes
        // 10.
        if (advance)
            *advance = static_cast<int>((font.face()->glyph->advance.x + 32) >> 6);
        return 0;
    }
    // A font without outlines may state 0 units, which would divide by zero. With 1000 units and
    // 12 pixels to the em, 500 units become 6 pixels.
    const double units = std::max<FT_UShort>(font.face()->units_per_EM, 1);
    const auto pixelsX = [&](FT_Pos v) { return static_cast<int>(std::lround(v * ppemX / units)); };
    const auto pixelsY = [&](FT_Pos v) { return static_cast<int>(std::lround(v * ppemY / units)); };
    if (advance)
        *advance = pixelsX(run.advance);
    // Every piece in one box, pen on the baseline at (0, 0).
    std::vector<Bitmap> pieces;
    int x0 = 0, x1 = 0, top = 0, bottom = 0;
    bool any = false;
    for (const GlyphPiece& piece : run.pieces) {
        Bitmap b;
        if (FT_Error e = RenderAt(font, piece.index, ppemX, ppemY, b))
            return e;
        b.left += pixelsX(piece.x);
        b.top += pixelsY(piece.y);
        // `top` counts upwards from the baseline, so the highest piece has the largest. The first
        // piece with dots sets all four edges, so the zeros above do not pull the pen's origin
        // into the box. Empty pieces do not widen it.
        if (!b.Empty()) {
            x0 = any ? std::min(x0, b.left) : b.left;
            x1 = any ? std::max(x1, b.left + b.width) : b.left + b.width;
            top = any ? std::max(top, b.top) : b.top;
            bottom = any ? std::min(bottom, b.top - b.rows) : b.top - b.rows;
            any = true;
        }
        pieces.push_back(std::move(b));
    }
    out = Bitmap{};
    if (!any)
        return 0;
    out.width = x1 - x0;
    out.rows = top - bottom;
    // Checked again for the whole, since pieces that are each small enough may lie far apart.
    if (out.width > kLargestBitmap || out.rows > kLargestBitmap)
        return FT_Err_Raster_Overflow;
    out.left = x0;
    out.top = top;
    out.ink.assign(static_cast<size_t>(out.width * out.rows), 0);
    // Only set dots are written, so a piece does not erase another that it overlaps. With `top` at
    // 10, a piece whose top is 8 starts in row 2.
    for (const Bitmap& b : pieces)
        for (int y = 0; y < b.rows; ++y)
            for (int x = 0; x < b.width; ++x)
                if (b.At(x, y))
                    out.ink[static_cast<size_t>((top - b.top + y) * out.width + b.left - x0 + x)] =
                        1;
    return 0;
}

} // namespace quillet::fontio::glyphs
