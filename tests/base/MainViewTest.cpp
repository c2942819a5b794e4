// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Program.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace quillet;

// A copy shows its own state, not that of the program it was copied from.
TEST(MainViewTest, TheMenuShowsTheStateOfTheProgramHoldingIt) {
    Program p;
    p.ModelFixed = true;
    p.CommandVariant = CommandPair::Old;
    // Copy construction and assignment are separate paths, so both are tried while p has its
    // non-default state.
    Program copy = p;
    Program assigned;
    assigned = p;
    // Changing p back afterwards exposes a menu that still refers to the program it was copied
    // from: the copies would then show p's new values.
    p.ModelFixed = false;
    p.CommandVariant = CommandPair::Current;

    EXPECT_TRUE(p.Main.Menu("MnuSetModel").enabled);
    EXPECT_FALSE(p.Main.Menu("MnuSetOldVer").checked);
    for (const Program* other : {&copy, &assigned}) {
        EXPECT_FALSE(other->Main.Menu("MnuSetModel").enabled);
        EXPECT_TRUE(other->Main.Menu("MnuSetOldVer").checked);
    }
}

TEST(MainViewTest, ALockedProgramLeavesOnlyExit) {
    Program p;
    auto enabled = [&p] {
        std::vector<std::string> names;
        for (const MenuItem& item : p.Main.MenuItems())
            if (item.enabled && item.kind != MenuKind::Separator)
                names.push_back(item.name);
        return names;
    };
    const std::vector<std::string> before = enabled();
    // Makes sure the list holds ordinary commands before the lock, so that their absence
    // afterwards means something.
    EXPECT_NE(std::find(before.begin(), before.end(), "MnuFileNew"), before.end());
    p.Locked = true;
    const std::vector<std::string> after = enabled();
    // What stays enabled under a disabled menu cannot be chosen.
    auto choosable = [&p](std::string name) {
        // Climbs from the item through its parents until a menu has none; one disabled step on the
        // way is enough to make the item unreachable.
        for (; !name.empty(); name = p.Main.Menu(name).parent)
            if (!p.Main.Menu(name).enabled)
                return false;
        return true;
    };
    for (const std::string& name : after) {
        if (!choosable(name))
            continue;
        // The rfind call with position 0 is a prefix test, so it lets through the career items and
        // their separator alike.
        EXPECT_TRUE(name == "MnuFile" || name == "MnuFileExit" || name == "MnuFileSave" ||
                    name.rfind("MnuCareer", 0) == 0)
            << name;
    }
    EXPECT_FALSE(p.Main.Menu("MnuFileRead").enabled);
}

// The ticks follow the settings they show.
TEST(MainViewTest, TicksFollowTheirSettings) {
    Program p;
    EXPECT_TRUE(p.Main.Menu("MnuViewIFSignal").checked);
    EXPECT_TRUE(p.Main.Menu("MnuSetFontFont", 0).checked);
    // No refresh is called between these assignments and the checks: the menu must reflect the
    // program's fields whenever it is read.
    p.SignalMonitorOn = false;
    p.QuickReading = true;
    p.RowScanFlag = true;
    p.CurrentFont = 1;
    EXPECT_FALSE(p.Main.Menu("MnuViewIFSignal").checked);
    EXPECT_TRUE(p.Main.Menu("MnuSetQuickRead").checked);
    EXPECT_TRUE(p.Main.Menu("MnuSetRowScan").checked);
    EXPECT_FALSE(p.Main.Menu("MnuSetFontFont", 0).checked);
    EXPECT_TRUE(p.Main.Menu("MnuSetFontFont", 1).checked);
}
