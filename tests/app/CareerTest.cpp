// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Career.h"

#include "app/Settings.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// Checks the list of recently opened files and the menu that shows it. Open stands for opening a
// file: it sets CurrentFilePath and has UpdateCareer put it in the list, after which the tests
// compare the entries, the menu's visibility and its captions. Each test starts from a Program
// with defaults, and later tests take the list through clearing and through the settings.
struct CareerTest : ::testing::Test {
    Program p;
    TestHost host;
    CareerTest() { InitDefaults(p); }

    void Open(const std::string& path) {
        p.CurrentFilePath = path;
        UpdateCareer(p, kNewCareerPath);
    }
    // Only the first CareerCount places count as entries; what the array holds behind them is left
    // out of the comparison.
    std::vector<std::string> Entries() const {
        return {p.CareerList.begin(), p.CareerList.begin() + p.CareerCount};
    }
    // Five menu items in order, then the separator, so an expected list has six values with the
    // separator last.
    std::vector<bool> Visible() {
        std::vector<bool> v;
        for (int i = 0; i < 5; ++i)
            v.push_back(p.Main.Menu("MnuCareer", i).visible);
        v.push_back(p.Main.Menu("MnuCareerSepa").visible);
        return v;
    }
    std::string Caption(int i) { return p.Main.Menu("MnuCareer", i).caption; }
};

} // namespace

TEST_F(CareerTest, FirstNewPathShowsItemOneAndTheSeparator) {
    EXPECT_EQ(Visible(), std::vector<bool>({false, false, false, false, false, false}));
    Open("/home/ann/Shop.cgh");
    EXPECT_EQ(Entries(), std::vector<std::string>{"/home/ann/Shop.cgh"});
    EXPECT_EQ(Visible(), std::vector<bool>({true, false, false, false, false, true}));
    // The caption is in capitals while the entry above keeps its case, so a path must be taken
    // from the list, never from the menu.
    EXPECT_EQ(Caption(0), "&1) /HOME/ANN/SHOP.CGH");
}

// Six paths go into five places: after /f/6.cgh the list runs from 6 down to 2, and 1 has fallen
// out.
TEST_F(CareerTest, NewPathsComeToTheHeadAndTheSixthDropsTheOldest) {
    for (int i = 1; i <= 6; ++i)
        Open("/f/" + std::to_string(i) + ".cgh");
    EXPECT_EQ(Entries(), std::vector<std::string>(
                             {"/f/6.cgh", "/f/5.cgh", "/f/4.cgh", "/f/3.cgh", "/f/2.cgh"}));
    EXPECT_EQ(Visible(), std::vector<bool>({true, true, true, true, true, true}));
    EXPECT_EQ(Caption(0), "&1) /F/6.CGH");
    EXPECT_EQ(Caption(4), "&5) /F/2.CGH");
}

// Linux names are case-sensitive: only the same POSIX path is the same file;
// drive paths compare without case.
TEST_F(CareerTest, KnownPathMovesToTheHeadWithoutDuplicateAndCaseMattersOnPosixPaths) {
    // Before the second opening the list is Name3, Name2, Name1. The same path moves Name1 to the
    // head; the POSIX path in capitals is a fourth entry; the drive path in other case is the
    // known one, which moves up in its old spelling, not the new.
    struct Case {
        std::string prefix;
        std::string again;
        std::vector<std::string> after;
    } cases[] = {
        {"/f/", "/f/Name1.cgh", {"/f/Name1.cgh", "/f/Name3.cgh", "/f/Name2.cgh"}},
        {"/f/", "/F/NAME1.CGH", {"/F/NAME1.CGH", "/f/Name3.cgh", "/f/Name2.cgh", "/f/Name1.cgh"}},
        {"C:\\f\\",
         "c:\\F\\NAME1.CGH",
         {"C:\\f\\Name1.cgh", "C:\\f\\Name3.cgh", "C:\\f\\Name2.cgh"}},
    };
    for (const Case& c : cases) {
        // A fresh Program for each case, or the entries of the case before would still be in the
        // list.
        p = Program();
        InitDefaults(p);
        for (int i = 1; i <= 3; ++i)
            Open(c.prefix + "Name" + std::to_string(i) + ".cgh");
        Open(c.again);
        EXPECT_EQ(Entries(), c.after) << c.again;
        EXPECT_EQ(p.CareerCount, static_cast<int>(c.after.size()));
        // Index 3 is the fourth item, visible only where the other spelling counted as a new file.
        EXPECT_EQ(p.Main.Menu("MnuCareer", 3).visible, c.after.size() == 4) << c.again;
    }
}

TEST_F(CareerTest, ChosenItemMovesUpAndItemOneMovesNothing) {
    for (int i = 1; i <= 3; ++i)
        Open("/f/" + std::to_string(i) + ".cgh");
    // A wrong caption shows that choosing item one still writes the captions, though the order
    // stays.
    p.Main.Menu("MnuCareer", 0).caption = "stale";
    UpdateCareer(p, 0);
    EXPECT_EQ(Entries(), std::vector<std::string>({"/f/3.cgh", "/f/2.cgh", "/f/1.cgh"}));
    EXPECT_EQ(Caption(0), "&1) /F/3.CGH");

    // Index 2 of 3, 2, 1 is file 1: it goes to the head and the two before it each move down one
    // place.
    UpdateCareer(p, 2);
    EXPECT_EQ(Entries(), std::vector<std::string>({"/f/1.cgh", "/f/3.cgh", "/f/2.cgh"}));
    EXPECT_EQ(Caption(2), "&3) /F/2.CGH");

    // Item 2 (entry 1) is the nearest one that moves.
    UpdateCareer(p, 1);
    EXPECT_EQ(Entries(), std::vector<std::string>({"/f/3.cgh", "/f/1.cgh", "/f/2.cgh"}));
    EXPECT_EQ(Caption(0), "&1) /F/3.CGH");
    EXPECT_EQ(Caption(1), "&2) /F/1.CGH");

    // An item that is not in the list moves nothing.
    UpdateCareer(p, 4);
    EXPECT_EQ(Entries(), std::vector<std::string>({"/f/3.cgh", "/f/1.cgh", "/f/2.cgh"}));
}

// Such paths still enter the list and count; only the caption hides them. A bare ".cgh" has the
// extension but no name before it, and is treated like the .txt file. The newest comes first, so
// the valid name is item three.
TEST_F(CareerTest, NameThatIsNoHexFontFileShowsQuestionMarks) {
    Open("/f/a.cgh");
    Open("/f/notes.txt");
    Open(".cgh");
    EXPECT_EQ(p.CareerCount, 3);
    EXPECT_EQ(Caption(0), "&1) ????????");
    EXPECT_EQ(Caption(1), "&2) ????????");
    EXPECT_EQ(Caption(2), "&3) /F/A.CGH");
}

TEST_F(CareerTest, ClearHidesEverythingAndLeavesNoCareerLine) {
    Open("/f/a.cgh");
    Open("/f/b.cgh");
    ClearCareer(p, host);
    EXPECT_EQ(p.CareerCount, 0);
    // The places are emptied too, not just the count set to 0.
    EXPECT_EQ(p.CareerList[0], "");
    EXPECT_EQ(p.CareerList[1], "");
    EXPECT_EQ(Visible(), std::vector<bool>({false, false, false, false, false, false}));
    EXPECT_EQ(p.Main.LblMessage.text, " Career clear!!");
    EXPECT_EQ(SettingsText(p, host.LocalTime()).find("Career"), std::string::npos);
}

// A second Program on the same folder plays the restart, so everything it knows of the list came
// through the saved settings.
TEST_F(CareerTest, ListSurvivesARestartWithItsCase) {
    TempDir dir;
    p.ProgramFolder = dir.path();
    Open("/home/Ann/Old.cgh");
    Open("/home/Ann/Mixed Case/New.CGH");
    ASSERT_TRUE(SaveSettings(p, host));

    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    LoadSettings(again);
    ShowCareerList(again);
    EXPECT_EQ(again.CareerCount, 2);
    EXPECT_EQ(again.CareerList[0], "/home/Ann/Mixed Case/New.CGH");
    EXPECT_EQ(again.CareerList[1], "/home/Ann/Old.cgh");
    // Captions made from a loaded list keep the path's case, unlike those UpdateCareer writes,
    // which are in capitals.
    EXPECT_EQ(again.Main.Menu("MnuCareer", 0).caption, "&1) /home/Ann/Mixed Case/New.CGH");
    EXPECT_EQ(again.Main.Menu("MnuCareer", 1).caption, "&2) /home/Ann/Old.cgh");
    EXPECT_TRUE(again.Main.Menu("MnuCareer", 1).visible);
    EXPECT_FALSE(again.Main.Menu("MnuCareer", 2).visible);
    EXPECT_TRUE(again.Main.Menu("MnuCareerSepa").visible);
}

// Filling the menu from an empty list must not bring up a separator with nothing beside it.
TEST_F(CareerTest, StartUpWithoutEntriesKeepsTheSeparatorHidden) {
    ShowCareerList(p);
    EXPECT_EQ(Visible(), std::vector<bool>({false, false, false, false, false, false}));
}
