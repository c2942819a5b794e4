// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A font FreeType opens from text, for tests of the fonts the program writes
// (tests that include this link FreeType).
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <vector>

namespace quillet::test {

// Opened in the constructor (a failure fails the test), closed with it.
class OpenedFont {
public:
    explicit OpenedFont(const std::string& text) : text_(text) {
        EXPECT_EQ(FT_Init_FreeType(&library_), 0);
        if (FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(text_.data()),
                               static_cast<FT_Long>(text_.size()), 0, &face_) != 0) {
            face_ = nullptr;
            ADD_FAILURE() << "FreeType does not open the font";
        }
    }
    OpenedFont(const OpenedFont&) = delete;
    OpenedFont& operator=(const OpenedFont&) = delete;
    ~OpenedFont() {
        if (face_)
            FT_Done_Face(face_);
        FT_Done_FreeType(library_);
    }
    FT_Face face() const { return face_; }

    // Rows of '1' and '0' of the glyph of a character in the chosen charmap.
    std::vector<std::string> Rows(FT_ULong character) const {
        std::vector<std::string> rows;
        const FT_UInt index = FT_Get_Char_Index(face_, character);
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0)
            return rows;
        const FT_Bitmap& b = face_->glyph->bitmap;
        for (unsigned y = 0; y < b.rows; ++y) {
            std::string row;
            for (unsigned x = 0; x < b.width; ++x)
                row += (b.buffer[y * static_cast<unsigned>(b.pitch) + x / 8] >> (7 - x % 8)) & 1
                           ? '1'
                           : '0';
            rows.push_back(row);
        }
        return rows;
    }

private:
    std::string text_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

} // namespace quillet::test
