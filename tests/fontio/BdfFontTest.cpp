// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/BdfFont.h"

#include "base/Program.h"
#include "fontio/CodeMap.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include "support/OpenedFont.h"

#include <gtest/gtest.h>

namespace quillet::fontio {
namespace {

using test::OpenedFont;

// Checks the BDF text made from a font, with and without a map from codes to Unicode, and the
// parser of such maps. Cell() gives the dots of one slot as SizeH strings, cut to the SizeW
// columns of the font in force, so they can be compared with the rows that FreeType reads back
// from the BDF text. Slots count from 0 for code 80h, while the rows in FontData count from 1. The
// map is parsed first, and its codes then decide each glyph's name and encoding.
std::vector<std::string> Cell(const Program& p, int slot) {
    std::vector<std::string> rows;
    for (int r = 1; r <= p.SizeH; ++r)
        rows.push_back(p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(r)].substr(
            0, static_cast<size_t>(p.SizeW)));
    return rows;
}

TEST(BdfFontTest, WithACodeMapItIsAUnicodeFont) {
    test::TestHost host;
    Program p;
    test::StartOnStandard(p, host);
    p.FontData[0][3] = "111100000000" + std::string(12, '0');  // 80h
    p.FontData[1][24] = "000000000001" + std::string(12, '0'); // 81h
    p.FontData[2][1] = "100000000001" + std::string(12, '0');  // 82h: listed nowhere
    p.FontData[3][5] = "010000000000" + std::string(12, '0');  // 83h: the euro again

    UnicodeCodes codes;
    std::string error;
    // 80h and 83h share a code point, which the parser allows; listing one code twice is an error.
    // The 84h line is a comment, so U+005A gets no glyph.
    ASSERT_TRUE(ParseCodeMap("; Codes of Font-A\r\n; code  Unicode  character\r\n"
                             "80h  U+20AC  \xE2\x82\xAC\r\n"
                             "81h  U+1F600\r\n"
                             "; 84h  U+005A  not in the font: left blank\r\n"
                             "83h  U+20AC  \xE2\x82\xAC\r\n"
                             "85h  U+00A3  \xC2\xA3\r\n",
                             codes, error))
        << error;
    const std::string bdf = BdfFontText(p, 0, "set.cgh", codes);
    // 24 dots high, 240 tenths of a point at 72 dpi, and an average width of 120 tenths of a dot,
    // for 12.
    EXPECT_NE(bdf.find("-Medium-R-Normal--24-240-72-72-C-120-ISO10646-1\n"), std::string::npos)
        << bdf;
    EXPECT_NE(bdf.find("CHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"),
              std::string::npos);
    EXPECT_NE(bdf.find("STARTCHAR uni20AC\nENCODING 8364\n"), std::string::npos);
    EXPECT_NE(bdf.find("STARTCHAR u1F600\nENCODING 128512\n"), std::string::npos);
    // Drawn but listed nowhere, or a code point already taken: kept, unencoded.
    EXPECT_NE(bdf.find("STARTCHAR C82\nENCODING -1 130\n"), std::string::npos);
    EXPECT_NE(bdf.find("STARTCHAR C83\nENCODING -1 131\n"), std::string::npos);
    // The four drawn codes 80h to 83h, and 85h, which is blank but listed.
    EXPECT_NE(bdf.find("CHARS 5\n"), std::string::npos); // blank codes not listed are left out

    OpenedFont font(bdf);
    ASSERT_NE(font.face(), nullptr);
    ASSERT_EQ(FT_Select_Charmap(font.face(), FT_ENCODING_UNICODE), 0);
    // The dots of 80h, not those of 83h: the first code listed keeps the code point.
    EXPECT_EQ(font.Rows(0x20AC), Cell(p, 0));
    EXPECT_EQ(font.Rows(0x1F600), Cell(p, 1));
    EXPECT_EQ(font.Rows(0xA3), Cell(p, 5));
    // Index 0 is FreeType's answer for a character the font lacks.
    EXPECT_EQ(FT_Get_Char_Index(font.face(), 0x80), 0u);
    EXPECT_EQ(FT_Get_Char_Index(font.face(), 0x5A), 0u);

    // Without a map the font keeps a registry of its own: no Unicode charmap.
    OpenedFont own(BdfFontText(p, 0, "set.cgh"));
    ASSERT_NE(own.face(), nullptr);
    EXPECT_NE(FT_Select_Charmap(own.face(), FT_ENCODING_UNICODE), 0);
}

TEST(BdfFontTest, CodeMapLinesAreCheckedStrictly) {
    UnicodeCodes codes;
    std::string error;
    ASSERT_TRUE(ParseCodeMap("\r\n;only a comment\r\n  FFh\tu+00e9   \xC3\xA9  \r\n", codes, error))
        << error;
    // Slot 127 is FFh - 80h. Tabs, outer blanks and a small "u+" are accepted.
    EXPECT_EQ(codes, (UnicodeCodes{{127, 0xE9}}));
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"80h  U+20AC\n7Fh  U+0041\n",
         "line 2 is not a code and a code point such as \"80h  U+20AC\""},
        {"80h  20AC\n", "line 1 is not a code and a code point such as \"80h  U+20AC\""},
        {"80h\n", "line 1 is not a code and a code point such as \"80h  U+20AC\""},
        {"80h  U+D800\n", "line 1 is not a code and a code point such as \"80h  U+20AC\""},
        {"80h  U+110000\n", "line 1 is not a code and a code point such as \"80h  U+20AC\""},
        {"80h  U+20AC\n; x\n80h  U+00A3\n",
         "line 3 lists code 80h a second time (line 1 lists it first)"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ParseCodeMap(c.text, codes, error)) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace quillet::fontio
