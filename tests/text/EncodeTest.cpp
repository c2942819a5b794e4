// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Encode.h"

#include <gtest/gtest.h>

namespace quillet::text {
namespace {

// Checks how text turns into printer bytes by way of a map from codes to characters. Codes reads a
// map, by default this one, and the tests feed the result to EncodeText, comparing the bytes, the
// list of replaced characters and the error text. The last test stays with the map reader and its
// messages about duplicates. Code 82h is commented out here, which leaves U+1F600 as a character
// the map lacks.
const char* const kMap = "; Codes of Font-A\r\n"
                         "80h  U+20AC  \xE2\x82\xAC\r\n"
                         "81h  U+0E01 U+0E35\r\n"
                         "; 82h  U+1F600  not in the font: left blank\r\n"
                         "83h  U+00E9\r\n"
                         "90h  U+FEB3\r\n"
                         "91h  U+FEFC\r\n"
                         "92h  U+FE8E\r\n"
                         "93h  U+FEE1\r\n";

PrinterCodes Codes(const char* map = kMap) {
    PrinterCodes codes;
    std::string error;
    EXPECT_TRUE(ReadPrinterCodes(map, codes, error)) << error;
    return codes;
}

TEST(EncodeTest, TextBecomesThePrinterBytes) {
    const PrinterCodes codes = Codes();
    // The map lists Arabic presentation forms, and that alone switches shaping on; a map with
    // plain letters leaves it off.
    EXPECT_TRUE(codes.shapes);
    struct Case {
        std::string text;
        EncodeOptions options;
        std::string bytes;
    } cases[] = {
        {"Total 5 \xE2\x82\xAC\n", {}, "Total 5 \x80\n"},
        {"a\r\nb", {std::nullopt, true}, "a\r\nb"},
        {"a\r\nb\n", {}, "a\nb\n"},
        // Decomposed e acute is found as the composed one of the map.
        {"Cafe\xCC\x81", {}, "Caf\x83"},
        {"\xE0\xB8\x81\xE0\xB8\xB5!", {}, "\x81!"},
        // Arabic "salam" and a price: shaped to the map's forms, right to left.
        {"\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 25", {}, "25 \x93\x91\x90"},
    };
    // In the Arabic case four letters give three bytes, because lam and alef share one form: 90h,
    // 91h, 93h in reading order. They come out reversed, after the number, whose digits keep their
    // order.
    for (const Case& c : cases) {
        std::string bytes, error;
        std::vector<Replaced> replaced;
        ASSERT_TRUE(EncodeText(c.text, codes, c.options, bytes, replaced, error)) << error;
        EXPECT_EQ(bytes, c.bytes) << c.text;
        EXPECT_TRUE(replaced.empty());
    }
}

TEST(EncodeTest, ACharacterNotInTheMapFailsOrIsReplaced) {
    const PrinterCodes codes = Codes();
    // The old content shows that a failed call empties the output instead of leaving it as it was.
    std::string bytes = "old", error;
    std::vector<Replaced> replaced;
    const std::string text = "ok\n\xE2\x82\xAC \xC3\x9F\xF0\x9F\x98\x80";
    EXPECT_FALSE(EncodeText(text, codes, {}, bytes, replaced, error));
    EXPECT_EQ(error, "line 2, column 3: \"\xC3\x9F\" (U+00DF) is neither ASCII nor in the map");
    EXPECT_TRUE(bytes.empty());

    ASSERT_TRUE(EncodeText(text, codes, {'?', false}, bytes, replaced, error)) << error;
    EXPECT_EQ(bytes, "ok\n\x80 ??");
    // Both missing characters are listed in text order, so entry 1 is the emoji, and each became a
    // single question mark whatever its length in bytes.
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(PlaceText(replaced[1].line, replaced[1].column, replaced[1].cluster),
              "line 2, column 4: \"\xF0\x9F\x98\x80\" (U+1F600)");

    // A replacement character covers only what the map lacks; malformed UTF-8 still fails, with
    // the offset counted from 0.
    EXPECT_FALSE(EncodeText("ab\xFF", codes, {'?', false}, bytes, replaced, error));
    EXPECT_EQ(error, "invalid UTF-8 at byte offset 2");
}

TEST(EncodeTest, AMapWithoutArabicFormsLeavesArabicLettersAsTheyAre) {
    const PrinterCodes codes = Codes("80h  U+0644\n81h  U+0627\n");
    EXPECT_FALSE(codes.shapes);
    std::string bytes, error;
    std::vector<Replaced> replaced;
    ASSERT_TRUE(EncodeText("\xD9\x84\xD8\xA7", codes, {}, bytes, replaced, error)) << error;
    // Lam is 80h and alef 81h. They are not joined into a ligature, but the line is still put in
    // visual order, so alef comes first.
    EXPECT_EQ(bytes, "\x81\x80");
}

TEST(EncodeTest, AMapListingOneCharacterTwiceNamesBothLines) {
    struct Case {
        const char* map;
        const char* error;
    } cases[] = {
        {"80h  U+20AC\n; x\n80h  U+00A3\n",
         "line 3 lists code 80h a second time (line 1 lists it first)"},
        {"80h  U+0E01 U+0E35\n81h  U+20AC\n82h  U+0E01 U+0E35  x\n",
         "line 3 lists U+0E01 U+0E35 a second time (line 1 lists it first)"},
        // One character in composed form.
        {"80h  U+00E9\n\n81h  U+0065 U+0301\n",
         "line 3 lists U+00E9 a second time (line 1 lists it first)"},
        {"80h  U+20AC U+\n", nullptr},
    };
    for (const Case& c : cases) {
        PrinterCodes codes;
        std::string error;
        const bool read = ReadPrinterCodes(c.map, codes, error);
        if (!c.error) {
            EXPECT_TRUE(read) << error; // "U+" is the character's text, not a code point
            continue;
        }
        EXPECT_FALSE(read) << c.map;
        EXPECT_EQ(error, c.error);
    }
}

} // namespace
} // namespace quillet::text
