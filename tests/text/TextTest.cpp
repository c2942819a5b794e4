// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Text.h"

#include <gtest/gtest.h>

namespace quillet::text {
namespace {

std::vector<Cluster> Printed(const std::u32string& line, bool shape = true) {
    std::vector<Cluster> out;
    for (const PrintedCluster& c : PrintedLine(line, shape))
        out.push_back(c.cluster);
    return out;
}

TEST(TextTest, Utf8IsReadStrictlyAndNamesTheByteOffset) {
    std::u32string text;
    std::string error;
    ASSERT_TRUE(ReadUtf8Text("\xEF\xBB\xBF"
                             "a\xE2\x82\xAC",
                             text, error))
        << error;
    EXPECT_EQ(text, U"a\u20AC");
    struct Case {
        const char* bytes;
        size_t length;
        const char* error;
    } cases[] = {
        {"ab\xC3(", 4, "invalid UTF-8 at byte offset 2"},
        {"abc\xE2\x82", 5, "invalid UTF-8 at byte offset 3"},   // cut short at the end
        {"\xC0\xAF", 2, "invalid UTF-8 at byte offset 0"},      // overlong
        {"x\xED\xA0\x80", 4, "invalid UTF-8 at byte offset 1"}, // a surrogate
        {"x\0\xFF", 3, "invalid UTF-8 at byte offset 2"},       // NUL passes, FF does not
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(ReadUtf8Text(std::string_view(c.bytes, c.length), text, error)) << c.bytes;
        EXPECT_EQ(error, c.error);
    }
}

TEST(TextTest, LinesEndAtLfCrLfOrCr) {
    bool ends = false;
    EXPECT_EQ(TextLines(U"a\r\nb\rc\n", ends), (std::vector<std::u32string>{U"a", U"b", U"c"}));
    EXPECT_TRUE(ends);
    EXPECT_EQ(TextLines(U"a\n\nb", ends), (std::vector<std::u32string>{U"a", U"", U"b"}));
    EXPECT_FALSE(ends);
}

TEST(TextTest, ACharacterIsWhatAReaderSeesAsOne) {
    // Vietnamese e with dot below and circumflex, written decomposed, is one
    // precomposed letter; a Thai consonant with its vowel and tone mark is one
    // cluster of three code points; an unpaired mark stands alone.
    EXPECT_EQ(ComposedForm(U"e\u0323\u0302"), U"\u1EC7");
    EXPECT_EQ(Clusters(ComposedForm(U"Gia\u0301 ki\u0300\u0301")),
              (std::vector<Cluster>{U"G", U"i", U"\u00E1", U" ", U"k", U"\u00EC\u0301"}));
    EXPECT_EQ(Clusters(U"\u0E01\u0E35\u0E48\u0E32"),
              (std::vector<Cluster>{U"\u0E01\u0E35\u0E48", U"\u0E32"}));
    EXPECT_EQ(Clusters(U"\u0301a"), (std::vector<Cluster>{U"\u0301", U"a"}));
    EXPECT_EQ(Clusters(U"\r\n"), (std::vector<Cluster>{U"\r\n"}));
}

TEST(TextTest, ArabicLettersTakeTheirFormsInTheLine) {
    // seen initial, lam medial, meem final; lam-alef as a ligature.
    EXPECT_EQ(ShapeArabic(U"\u0633\u0644\u0645"), U"\uFEB3\uFEE0\uFEE2");
    EXPECT_EQ(ShapeArabic(U"\u0633\u0644\u0627\u0645"), U"\uFEB3\uFEFC\uFEE1");
    EXPECT_EQ(ShapeArabic(U"\u0644\u0627"), U"\uFEFB");
    EXPECT_EQ(ShapeArabic(U"\u0628\u0644\u0627 1"), U"\uFE91\uFEFC 1");
    EXPECT_TRUE(HasJoiningArabic(U"x\u0628"));
    EXPECT_FALSE(HasJoiningArabic(U"\u05E9\u05DC\u05D5\u05DD 1"));
}

TEST(TextTest, LinesArePrintedInVisualOrder) {
    struct Case {
        std::u32string line;
        std::vector<Cluster> printed;
    } cases[] = {
        {U"Tea 1.50", {U"T", U"e", U"a", U" ", U"1", U".", U"5", U"0"}},
        // Hebrew alone: reversed, the number kept in its order.
        {U"\u05D0\u05D1 12", {U"1", U"2", U" ", U"\u05D1", U"\u05D0"}},
        // A Hebrew word in a line that begins left to right.
        {U"A \u05D0\u05D1", {U"A", U" ", U"\u05D1", U"\u05D0"}},
        // Brackets in a right-to-left line face the right way on paper.
        {U"\u05D0(\u05D1)", {U"(", U"\u05D1", U")", U"\u05D0"}},
        // Bidi controls go; the mark after them stays with nothing.
        {U"\u202Bx\u202C\u200F", {U"x"}},
        // Arabic: shaped, then reversed; the price keeps its order.
        {U"\u0633\u0644\u0627\u0645 25", {U"2", U"5", U" ", U"\uFEE1", U"\uFEFC", U"\uFEB3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Printed(c.line), c.printed);
    // Not shaped: the letters as they are.
    EXPECT_EQ(Printed(U"\u0644\u0627", false), (std::vector<Cluster>{U"\u0627", U"\u0644"}));
}

TEST(TextTest, PrintedCharactersKnowTheirColumnAsWritten) {
    // The lam-alef ligature stands at the lam's column; the columns count
    // characters of the line as written, not code points.
    const std::vector<PrintedCluster> printed = PrintedLine(U"e\u0301\u0644\u0627\u0628", true);
    ASSERT_EQ(printed.size(), 3u);
    EXPECT_EQ(printed[0].cluster, U"\u00E9");
    EXPECT_EQ(printed[0].column, 1);
    EXPECT_EQ(printed[1].cluster, U"\uFE8F"); // beh isolated, printed left of the ligature
    EXPECT_EQ(printed[1].column, 4);
    EXPECT_EQ(printed[2].cluster, U"\uFEFB");
    EXPECT_EQ(printed[2].column, 2);
}

TEST(TextTest, CountsAreMostFrequentFirstTiesByCodepoint) {
    const std::vector<ClusterCount> counts =
        CountClusters(U"\u20AC 5\n\u00E9\u00E9 \u20AC\u200F\r\n\u0E01\u0E35 \u00A3 \u20AC\n", true);
    ASSERT_EQ(counts.size(), 4u);
    EXPECT_EQ(counts[0].cluster, U"\u20AC");
    EXPECT_EQ(counts[0].count, 3u);
    EXPECT_EQ(counts[1].cluster, U"\u00E9");
    EXPECT_EQ(counts[1].count, 2u);
    EXPECT_EQ(counts[2].cluster, U"\u00A3");
    EXPECT_EQ(counts[3].cluster, U"\u0E01\u0E35");
    EXPECT_TRUE(CountClusters(U"Only ASCII\tand tabs\r\n", true).empty());
}

} // namespace
} // namespace quillet::text
