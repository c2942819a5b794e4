// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/DotGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

using namespace quillet;

namespace {

using Rows = std::vector<std::string>;

// A grid whose rows 1, 2, ... begin with the given dots ("1" set).
DotGrid Make(const Rows& rows) {
    DotGrid g;
    // The strings are indexed row first from 0 and the grid column first from 1, so the indices
    // swap and each gains 1. An empty string writes nothing to its row, so leading "" entries put
    // a dot further down.
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < rows[r].size(); ++c)
            g(static_cast<int>(c) + 1, static_cast<int>(r) + 1) = rows[r][c] == '1' ? 1 : 0;
    return g;
}

// Columns 1..w of rows 1..h.
Rows Show(const DotGrid& g, int w, int h) {
    // The result has the shape that Make takes, so a mismatch prints as two small pictures of the
    // dots.
    Rows rows;
    for (int r = 1; r <= h; ++r) {
        std::string row;
        for (int c = 1; c <= w; ++c)
            row += g(c, r) ? '1' : '0';
        rows.push_back(row);
    }
    return rows;
}

// Every dot of the glyph set except those in columns 1..w, rows 1..h.
DotGrid SetAround(const DotGrid& area, int w, int h) {
    DotGrid g = area;
    for (int r = 1; r <= DotGrid::kRows; ++r)
        for (int c = 1; c <= DotGrid::kCols; ++c)
            if (c > w || r > h)
                g(c, r) = 1;
    return g;
}

// `after` must hold h strings of w characters, the shape Show returns, or the comparison fails on
// size alone. std::function lets plain functions and a lambda share one table.
struct TransformCase {
    const char* name;
    std::function<void(DotGrid&, int, int)> transform;
    int w, h;
    Rows before, after;
};

} // namespace

TEST(DotGridTest, TransformsOnSmallAreas) {
    // HorizontalTurn takes no height, so the lambda drops it to fit the table. Its closure type
    // also marks the case that skips the check on the surroundings.
    const auto hTurn = [](DotGrid& g, int w, int) { HorizontalTurn(g, w); };
    // In the 180 turn of height 3, row 1 "110" arrives in row 3 as "011" and row 3 "001" in row 1
    // as "100", while row 2 stays "011" instead of becoming "110".
    const TransformCase cases[] = {
        {"reverse", Reverse, 3, 2, {"100", "011"}, {"011", "100"}},
        {"left wraps the first column round", SlideLeft, 3, 2, {"100", "011"}, {"001", "110"}},
        {"right wraps the last column round", SlideRight, 3, 2, {"100", "011"}, {"010", "101"}},
        {"up wraps the top row round", SlideUp, 2, 3, {"10", "01", "00"}, {"01", "00", "10"}},
        {"down wraps the bottom row round",
         SlideDown,
         2,
         3,
         {"10", "01", "00"},
         {"00", "10", "01"}},
        {"horizontal turn", hTurn, 3, 2, {"110", "001"}, {"011", "100"}},
        {"horizontal turn, odd width keeps the middle", hTurn, 5, 1, {"11010"}, {"01011"}},
        {"vertical turn", VerticalTurn, 2, 3, {"10", "01", "11"}, {"11", "01", "10"}},
        {"vertical turn, even height",
         VerticalTurn,
         1,
         4,
         {"1", "1", "0", "0"},
         {"0", "0", "1", "1"}},
        {"180 turn, odd height keeps the middle row's order",
         Turn180,
         3,
         3,
         {"110", "011", "001"},
         {"100", "011", "011"}},
        {"180 turn, even height", Turn180, 3, 2, {"110", "000"}, {"000", "011"}},
    };
    for (const TransformCase& t : cases) {
        SCOPED_TRACE(t.name);
        DotGrid g = Make(t.before);
        t.transform(g, t.w, t.h);
        EXPECT_EQ(Show(g, t.w, t.h), t.after);

        // Outside the area nothing moves (the horizontal turn turns every
        // row: tested below).
        if (t.transform.target_type() == typeid(hTurn))
            continue;
        // The surroundings are set to 1, so a dot pulled in from outside or pushed out over the
        // edge shows up. The expected grid is the result already checked in g, with the same
        // border of ones.
        DotGrid around = SetAround(Make(t.before), t.w, t.h);
        t.transform(around, t.w, t.h);
        EXPECT_TRUE(around.SameGlyph(SetAround(g, t.w, t.h)));
    }
}

TEST(DotGridTest, HorizontalTurnReachesRowsBelowTheFontHeight) {
    DotGrid g;
    g(1, 22) = 1;
    g(2, 24) = 1;
    g(11, 1) = 1; // beyond W = 10: not turned
    // Column c goes to column w + 1 - c: with w = 10, column 1 lands in 10 and column 2 in 9.
    HorizontalTurn(g, 10);
    EXPECT_EQ(g(10, 22), 1);
    EXPECT_EQ(g(9, 24), 1);
    // The sum is 0 only if both old places were cleared, so the dots were moved and not copied.
    EXPECT_EQ(g(1, 22) + g(2, 24), 0);
    EXPECT_EQ(g(11, 1), 1);
}

TEST(DotGridTest, SlidesComeBackAfterAFullTurnAndLoseNothing) {
    // `turn` is the number of slides that brings the glyph back: w for left and right, h for up
    // and down.
    struct Case {
        const char* name;
        void (*slide)(DotGrid&, int, int);
        int w, h, turn;
    } cases[] = {
        {"left, W = 12", SlideLeft, 12, 24, 12}, {"right, W = 12", SlideRight, 12, 24, 12},
        {"up, H = 24", SlideUp, 12, 24, 24},     {"down, H = 24", SlideDown, 12, 24, 24},
        {"left, W = 9", SlideLeft, 9, 21, 9},    {"up, H = 21", SlideUp, 9, 21, 21},
    };
    // No two columns or rows alike, so any slide short of a full turn shows.
    DotGrid start;
    for (int r = 1; r <= 24; ++r)
        for (int c = 1; c <= 12; ++c)
            start(c, r) = ((c * 7 + r * 5) % 11) < 4 || c == r ? 1 : 0;
    for (const Case& t : cases) {
        SCOPED_TRACE(t.name);
        DotGrid g = start;
        // Five slides stay below the smallest turn in the table, 9, so the glyph must still differ
        // from the start.
        for (int i = 1; i <= 5; ++i)
            t.slide(g, t.w, t.h);
        EXPECT_FALSE(g.SameGlyph(start));
        // Five slides are done, so this loop brings the count to turn - 1: for 12 it adds 6 and
        // makes 11.
        for (int i = 6; i < t.turn; ++i)
            t.slide(g, t.w, t.h);
        EXPECT_FALSE(g.SameGlyph(start)) << "one slide short of a full turn";
        t.slide(g, t.w, t.h);
        EXPECT_TRUE(g.SameGlyph(start));
    }
}

TEST(DotGridTest, OneSlideMovesEachDotByOne) {
    DotGrid g;
    g(5, 7) = 1;
    SlideLeft(g, 12, 24);
    EXPECT_EQ(g(4, 7), 1);
    SlideUp(g, 12, 24);
    EXPECT_EQ(g(4, 6), 1);
    // The dot went from column 5, row 7 to column 4, row 6; right and down must bring it back to
    // where it began.
    SlideRight(g, 12, 24);
    SlideDown(g, 12, 24);
    EXPECT_TRUE(g.SameGlyph(Make({"", "", "", "", "", "", "000010"})));
}

TEST(DotGridTest, HistoryUndoesAndRedoesWholeSteps) {
    const DotGrid a = Make({"1"}), b = Make({"11"}), c = Make({"111"});
    DotGridHistory h;
    EXPECT_FALSE(h.CanUndo());
    DotGrid g = a;
    // Record takes the grid before and after a step and leaves g alone, so the test sets g itself,
    // as an editor would.
    h.Record(a, b);
    h.Record(b, c);
    g = c;
    h.Record(c, c);
    ASSERT_TRUE(h.Undo(g));
    EXPECT_TRUE(g.SameGlyph(b)) << "a step that changed nothing is no step";
    ASSERT_TRUE(h.Undo(g));
    EXPECT_TRUE(g.SameGlyph(a));
    // With no step left, Undo returns false and must leave the grid as it is.
    EXPECT_FALSE(h.Undo(g));
    EXPECT_TRUE(g.SameGlyph(a));
    ASSERT_TRUE(h.Redo(g));
    EXPECT_TRUE(g.SameGlyph(b));
    EXPECT_TRUE(h.CanRedo());

    const DotGrid d = Make({"0001"});
    // The step from b to c is still waiting to be redone here; recording b to d has to discard it,
    // or Redo would lead to a grid that does not follow from d.
    h.Record(b, d);
    EXPECT_FALSE(h.CanRedo()) << "a new step drops what could be redone";
    g = d;
    ASSERT_TRUE(h.Undo(g));
    EXPECT_TRUE(g.SameGlyph(b));
}
