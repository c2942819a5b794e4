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

} // namespace
