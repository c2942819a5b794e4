// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/Model.h"

#include "support/Models.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace quillet;
using quillet::test::PatchedStandard;

namespace {} // namespace

// Checks the reading, writing and validity rules of one model record. Numbers are read leniently:
// blanks are skipped wherever they stand, the first character that is no digit of the base ends
// the number, and no digits at all give 0, so "0x5" is 0 in both bases. ParseModelRecord and
// FormatModelRecord are checked against each other in both directions. The validity tests then
// patch single columns of the standard record, counted from 1, and ask ModelRecordIsValid for its
// verdict.
TEST(LenientReading, SkipsBlanksAndStopsAtOtherCharacters) {
    struct Case {
        const char* text;
        int dec, hex;
    } cases[] = {
        {"012", 12, 0x12}, {" 12", 12, 0x12}, {"12 ", 12, 0x12}, {"1 2", 12, 0x12}, {"0x5", 0, 0},
        {"", 0, 0},        {"   ", 0, 0},     {"7a", 7, 0x7A},   {"fF", 0, 0xFF},   {"-3", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LenientDecimal(c.text), c.dec) << c.text;
        EXPECT_EQ(LenientHex(c.text), c.hex) << c.text;
    }
}

TEST(ModelRecord, StandardParsesToItsDocumentedFields) {
    ModelFields f = ParseModelRecord(kStandardRecord);
    EXPECT_EQ(f.Name, "Standard");
    EXPECT_FALSE(f.RowScan);
    EXPECT_TRUE(f.MsbFirst);
    EXPECT_EQ(f.FontA, (FontGeometry{12, 24, 10, 21, 12, 3, 2, 24}));
    EXPECT_EQ(f.FontB, (FontGeometry{9, 24, 7, 21, 9, 3, 2, 24}));
    EXPECT_EQ(f.StartAddressValue(), 0x6000u);
    EXPECT_EQ(f.DataLengthValue(), 0x1F80u);
    // The data length covers 128 characters in both fonts, each taking BytesColW x BytesColH
    // bytes: 128 * (36 + 27) = 8064 = 1F80h.
    EXPECT_EQ(f.DataLengthValue(), 128 * (12 * 3 + 9 * 3));
    EXPECT_EQ(FormatModelRecord(f), kStandardRecord);
}

TEST(ModelRecord, FormatPadsAndRoundTrips) {
    ModelFields f;
    f.Name = "TM-1";
    f.RowScan = true;
    f.MsbFirst = false;
    f.FontA = {8, 16, 7, 15, 8, 2, 1, 16};
    // The bytes are held lowest first but written highest first: 34, 12, CD, 02 becomes
    // "02CD1234", and 00, 08 becomes "0800". Font-B, left at its defaults, is written as 24 zeros.
    f.StartAddress = {0x34, 0x12, 0xCD, 0x02};
    f.DataLength = {0x00, 0x08};
    const std::string r = FormatModelRecord(f);
    EXPECT_EQ(r, "TM-1      RF008016007015008002001016000000000000000000000000"
                 "02CD12340800");
    EXPECT_EQ(r.size(), 72u);
    ModelFields back = ParseModelRecord(r);
    EXPECT_EQ(back.Name, "TM-1");
    EXPECT_EQ(back.FontA, f.FontA);
    EXPECT_EQ(back.StartAddress, f.StartAddress);
    EXPECT_EQ(back.DataLength, f.DataLength);
}

TEST(ModelRecord, NonAsciiNameCountsCharacters) {
    ModelFields f = ParseModelRecord(kStandardRecord);
    f.Name = "Küchen-Drü"; // 10 characters, 12 bytes
    const std::string r = FormatModelRecord(f);
    EXPECT_EQ(Utf8Length(r), 72u);
    EXPECT_EQ(r.size(), 74u);
    // The two extra bytes of the name must not shift the columns after it, so the fields are found
    // by counting characters.
    ModelFields back = ParseModelRecord(r);
    EXPECT_EQ(back.Name, "Küchen-Drü");
    EXPECT_EQ(back.FontA, f.FontA);
    EXPECT_TRUE(ModelRecordIsValid(r));
}

TEST(ModelRecord, ValidityRules) {
    // Numbers are judged after lenient reading: " 12" is 12 and passes, while "0x5" is 0 and falls
    // below the least width of 5. A Font-B width of 000 means there is no Font-B, and its other
    // seven fields are then not looked at. Of the address, the highest byte is checked, with 02
    // the largest allowed.
    struct Case {
        const char* what;
        std::string record;
        bool valid;
    } cases[] = {
        {"standard", std::string(kStandardRecord), true},
        {"blank name", PatchedStandard({{1, "          "}}), false},
        {"Font-A SizeW ' 12'", PatchedStandard({{13, " 12"}}), true},
        {"Font-A SizeW '0x5'", PatchedStandard({{13, "0x5"}}), false},
        {"Font-A SizeW 4", PatchedStandard({{13, "004"}}), false},
        {"Font-A SizeH 25", PatchedStandard({{16, "025"}}), false},
        {"Font-A BytesColH 4", PatchedStandard({{28, "004"}}), false},
        {"Font-A BytesRowW 3", PatchedStandard({{31, "003"}}), false},
        {"Font-A BytesRowH 4", PatchedStandard({{34, "004"}}), false},
        {"no Font-B, rest garbage", PatchedStandard({{37, "000999999999999999999999"}}), true},
        {"Font-B StdW 13", PatchedStandard({{43, "013"}}), false},
        {"address MSB 02", PatchedStandard({{61, "02"}}), true},
        {"address MSB 03", PatchedStandard({{61, "03"}}), false},
        {"other address bytes unchecked", PatchedStandard({{63, "FFFFFF"}, {69, "FFFF"}}), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModelRecordIsValid(c.record), c.valid) << c.what;
}

// Both ends of every documented range, in both fonts: a bound one off in
// either direction shows here.
TEST(ModelRecord, EveryGeometryFieldIsCheckedAtBothEndsOfItsRange) {
    struct Field {
        const char* name;
        int offset, low, high; // offset of the field within a font's 24 columns
    } fields[] = {
        {"SizeW", 0, 5, 12},     {"SizeH", 3, 5, 24},      {"StdW", 6, 5, 12},
        {"StdH", 9, 5, 24},      {"BytesColW", 12, 1, 12}, {"BytesColH", 15, 1, 3},
        {"BytesRowW", 18, 1, 2}, {"BytesRowH", 21, 5, 24},
    };
    char digits[8];
    for (int fontColumn : {13, 37})
        for (const Field& f : fields)
            for (int value : {f.low - 1, f.low, f.high, f.high + 1}) {
                std::snprintf(digits, sizeof digits, "%03d", value);
                const bool inRange = value >= f.low && value <= f.high;
                // One field is changed at a time and the others keep the standard's values. A
                // SizeW of 5 is therefore valid beside a StdW of 10: the fields are not compared
                // with each other. Font-B's SizeW is tried from 4 upwards, so the 000 that
                // switches the font off does not come into play.
                EXPECT_EQ(ModelRecordIsValid(PatchedStandard({{fontColumn + f.offset, digits}})),
                          inRange)
                    << (fontColumn == 13 ? "Font-A " : "Font-B ") << f.name << " " << value;
            }
}
