// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/HexFontFile.h"

#include <gtest/gtest.h>

using namespace quillet;

namespace {

// One rule for the windows' dialogs, the career list, the settings file and
// the command line: ".cgh" in any case, after at least one character.
TEST(HexFontEnding, NeedsCghInAnyCaseAfterAName) {
    const struct {
        const char* name;
        bool hex;
    } cases[] = {{"a.cgh", true},      {"A.CGH", true},         {"font.CgH", true},
                 {"/.cgh", true},      {"/home/u/x.cgh", true}, {"é.cgh", true},
                 {".cgh", false},      {"cgh", false},          {"", false},
                 {"a.cgh.png", false}, {"a.cg", false},         {"a_cgh", false}};
    for (const auto& c : cases)
        EXPECT_EQ(HasHexFontEnding(c.name), c.hex) << c.name;
}

// The header the save dialog and the command line's imports write alike.
TEST(HexFontFileHeader, KeepsNonBlankCommentsWithoutTrailingBlanks) {
    struct Case {
        std::array<std::string, 3> comments;
        std::string header;
    };
    const Case cases[] = {
        {{"", "  Café glyphs  ", ""}, ";   Café glyphs\r\n;"},
        {{"a ", "b", "c  "}, "; a\r\n; b\r\n; c\r\n;"},
        {{" ", "", ""}, ";   Font Data\r\n;"},
        {{"x\r\nHD FFFF", "", ""}, "; x  HD FFFF\r\n;"},
        {{std::string(70, 'z'), "", ""}, "; " + std::string(60, 'z') + "\r\n;"},
        {{std::string(58, 'z') + "éé£", "", ""}, "; " + std::string(58, 'z') + "éé\r\n;"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FontFileHeader(c.comments), c.header);
}

} // namespace
