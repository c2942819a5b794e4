// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/FreeTypeFace.h"

#include FT_BITMAP_H

#include <algorithm>
#include <cstdlib>

namespace quillet::fontio::glyphs {

namespace {

// Larger rendered glyphs can only come from a damaged or hostile font at our
// sizes; they are refused before they are copied.
constexpr int kLargestBitmap = 1024;

} // namespace

FreeTypeFace::~FreeTypeFace() {
    if (face_)
        FT_Done_Face(face_);
    if (library_)
        FT_Done_FreeType(library_);
}

FT_Error FreeTypeFace::Open(std::string_view file) {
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

std::string FreeTypeError(FT_Error code) {
    return code == FT_Err_Out_Of_Memory ? "out of memory"
                                        : "FreeType error " + std::to_string(code);
}

std::string OpenError(FT_Error code) {
    return code == FT_Err_Out_Of_Memory ? "out of memory"
                                        : "not a font file that FreeType reads, or a damaged one";
}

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

FT_Error Render(const FreeTypeFace& font, FT_UInt index, Bitmap& out) {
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

FT_Error SetSize(FT_Face face, int ppemX, int ppemY) {
    return FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(ppemX) * 64,
                            static_cast<FT_F26Dot6>(ppemY) * 64, 72, 72);
}

FT_Error RenderAt(const FreeTypeFace& font, FT_UInt index, int ppemX, int ppemY, Bitmap& out) {
    if (FT_Error e = SetSize(font.face(), ppemX, ppemY))
        return e;
    if (FT_Error e = Render(font, index, out))
        return e;
    out.Trim();
    return 0;
}

} // namespace quillet::fontio::glyphs
