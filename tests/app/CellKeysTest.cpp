// SPDX-License-Identifier: GPL-3.0-or-later
// The glyph grid without a mouse: where each key leads, that a key selects
// exactly as a click does, Enter as a double click, and what a screen
// reader hears about a cell.
#include "app/CellKeys.h"
#include "app/MainForm.h"
#include "base/Files.h"
#include "base/Program.h"
#include "editors/DlgEdit.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// Works the glyph grid by keys and compares the outcome with that of clicks. CellForKey is checked
// alone as a table of moves; the other tests send keys to a MainForm on a test host. The fixture
// notes the status text at each DoEvents, so that messages shown in passing are compared as well
// as the last one. The later tests cover the editor opened by a key, a locked program and the name
// spoken for a cell.
struct CellKeysTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    MainForm form{p, host};
    std::vector<std::string> statusSeen;

    CellKeysTest() {
        p.ProgramFolder = dir.path();
        quillet::test::StartOnStandard(p, host);
        // Set after the start-up, so that its messages are not among those recorded.
        host.onDoEvents = [this] { statusSeen.push_back(p.Main.LblMessage.text); };
    }
    // Copies the pixels of every cell, since a selection may redraw the cell it leaves as well as
    // the one it reaches.
    std::vector<std::vector<Rgb>> Pictures() const {
        std::vector<std::vector<Rgb>> all;
        for (const Cell& cell : p.Main.PicFont)
            all.push_back(cell.picture.Pixels());
        return all;
    }
};

} // namespace

// The grid has 16 columns and 8 rows, with the Dummy cell before slot 0. Slot 43h is row 4, column
// 3: Up takes 16 off (33h), Home and End keep the row (40h, 4Fh), PageUp and PageDown keep the
// column (03h, 73h). Left and Right run on across row ends, 15 to 16 and back, but stop at 127.
// Open and Toggle stay on the cell.
TEST(CellForKey, EachKeyLeadsWhereTheGridSays) {
    constexpr int D = kDummySlot;
    // Down from the last row (F0h included) stays: the Dummy cell is not below it.
    struct Case {
        int from;
        NavKey key;
        int to;
    } cases[] = {
        {D, NavKey::Right, 0},        {D, NavKey::Down, 0},         {D, NavKey::Home, 0},
        {D, NavKey::PageUp, 0},       {D, NavKey::First, 0},        {D, NavKey::End, 127},
        {D, NavKey::PageDown, 127},   {D, NavKey::Last, 127},       {D, NavKey::Left, D},
        {D, NavKey::Up, D},           {D, NavKey::Toggle, D},       {0, NavKey::Left, D},
        {0, NavKey::Up, 0},           {0, NavKey::Right, 1},        {0, NavKey::Down, 16},
        {15, NavKey::Right, 16},      {16, NavKey::Left, 15},       {0x43, NavKey::Up, 0x33},
        {0x43, NavKey::Down, 0x53},   {0x73, NavKey::Down, 0x73},   {0x70, NavKey::Down, 0x70},
        {0x7F, NavKey::Down, 0x7F},   {127, NavKey::Right, 127},    {0x43, NavKey::Home, 0x40},
        {0x43, NavKey::End, 0x4F},    {0x43, NavKey::PageUp, 0x03}, {0x43, NavKey::PageDown, 0x73},
        {0x43, NavKey::First, 0},     {0x43, NavKey::Last, 127},    {0x43, NavKey::Open, 0x43},
        {0x43, NavKey::Toggle, 0x43},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellForKey(c.from, c.key), c.to)
            << "from " << c.from << " key " << static_cast<int>(c.key);
}

// Every key that moves does what a click on the cell it reaches does: the
// same status text, the same pictures of all 129 cells.
TEST_F(CellKeysTest, AKeySelectsExactlyAsAClickOnThatCell) {
    // Dots in one cell and a mark in its neighbour give the pictures something to differ in. From
    // the Dummy cell the keys lead to 0, down to 40h, right to 43h and back to 42h, so both cells
    // are selected and left again.
    p.FontData[0x43][1] = "100000000001000000000000";
    p.SetEditMark(0x42, 0, '1');
    const std::vector<NavKey> keys = {NavKey::Right, NavKey::Down,  NavKey::Down,  NavKey::Down,
                                      NavKey::Down,  NavKey::Right, NavKey::Right, NavKey::Right,
                                      NavKey::Left,  NavKey::End,   NavKey::Home,  NavKey::Last};
    // Copied after the dots and mark are set, so both programs start alike; from here one takes
    // only keys and the other only clicks.
    Program clicked = p;
    TestHost clickHost;
    MainForm clicker(clicked, clickHost);
    std::vector<std::string> clickStatus;
    clickHost.onDoEvents = [&] { clickStatus.push_back(clicked.Main.LblMessage.text); };
    for (NavKey key : keys) {
        // Worked out before the key is sent, because the key changes SelectedIndex.
        const int target = CellForKey(p.SelectedIndex, key);
        // Emptied for each key, so a message too many or too few is found at the step that caused
        // it.
        statusSeen.clear();
        clickStatus.clear();
        form.PicFont_KeyDown(key);
        clicker.PicFont_Click(target);
        // Stops the test here, as comparing texts and pictures of two different cells would say
        // nothing.
        ASSERT_EQ(p.SelectedIndex, target);
        EXPECT_EQ(p.Main.LblMessage.text, clicked.Main.LblMessage.text);
        EXPECT_EQ(statusSeen, clickStatus);
        std::vector<std::vector<Rgb>> pictures;
        for (const Cell& cell : clicked.Main.PicFont)
            pictures.push_back(cell.picture.Pixels());
        EXPECT_EQ(Pictures(), pictures);
    }
    // The last key leads to slot 127, and codes start at 80h: 80h + 7Fh = FFh.
    EXPECT_EQ(p.Main.LblMessage.text, " select font = FFh");
    EXPECT_EQ(p.Main.PicFont[127].picture.Pixel(5, 5), colors::Yellow);
}

TEST_F(CellKeysTest, AKeyThatLeadsNowhereWritesNoStatus) {
    form.PicFont_Click(0);
    // The click writes a status of its own, which has to go before the key's silence can be
    // checked.
    statusSeen.clear();
    form.PicFont_KeyDown(NavKey::Up);
    EXPECT_EQ(p.SelectedIndex, 0);
    EXPECT_TRUE(statusSeen.empty());
    EXPECT_EQ(p.Main.LblMessage.text, " select font = 80h");

    // The same cell does have a way out to the left, so the silence above came from the key and
    // not from a form that ignores keys.
    form.PicFont_KeyDown(NavKey::Left);
    EXPECT_EQ(p.SelectedIndex, kDummySlot);
    EXPECT_EQ(p.Main.LblMessage.text, " select font = Dummy");
}

TEST_F(CellKeysTest, EnterOpensTheEditorOnTheSelectedCellAsADoubleClick) {
    std::string opened;
    // Runs while the editor is open and plays the user: notes the code shown, sets the dot under
    // the cursor and accepts. The cast to a reference throws if some other dialog was opened.
    host.onModalIdle = [&](ModalDialog& dialog) {
        auto& editor = dynamic_cast<DlgEdit&>(dialog);
        opened = editor.LblCharCode.text;
        editor.PicDT_KeyDown(NavKey::Toggle);
        editor.CmdSet_Click();
        return true;
    };
    // Right leads from the Dummy cell to slot 0 and Down to slot 16, whose code is 80h + 10h =
    // 90h.
    form.PicFont_KeyDown(NavKey::Right);
    form.PicFont_KeyDown(NavKey::Down);
    form.PicFont_KeyDown(NavKey::Open);
    EXPECT_EQ(opened, "90h");
    // Row 0 holds the edit marks, so the glyph's top line is row 1; the first 12 characters are
    // the dots of font 0.
    EXPECT_EQ(p.FontData[16][1].substr(0, 12), "100000000000");
    EXPECT_EQ(p.EditMark(16, 0), '1');
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_EQ(p.Main.PicFont[16].picture.Pixel(1, 1), colors::Red);
}

TEST_F(CellKeysTest, ALockedProgramTakesNoKeys) {
    form.Form_Load({dir.File("quillet"), ""});
    ASSERT_TRUE(form.Locked());
    // Loading may have run dialogs itself; emptied here, the list shows only what the keys open.
    host.modalsRun.clear();
    const int selected = p.SelectedIndex;
    form.PicFont_KeyDown(NavKey::Right);
    form.PicFont_KeyDown(NavKey::Open);
    // Neither key gets through: the selection stays and Open runs no editor.
    EXPECT_EQ(p.SelectedIndex, selected);
    EXPECT_TRUE(host.modalsRun.empty());
}

TEST_F(CellKeysTest, ACellSaysItsCodeCharacterAndState) {
    // An empty cell is named by its code and state alone, with no gap left for a character.
    EXPECT_EQ(form.PicFont_Name(0), "80h, empty");
    EXPECT_EQ(form.PicFont_Name(kDummySlot), "Dummy, empty");
    p.FontData[0][3] = "000100000000000000000000";
    p.SetEditMark(0, 0, '1');
    EXPECT_EQ(form.PicFont_Name(0), "80h, edited");
    // The verify mark is added behind the edit state and does not replace it.
    p.VerifyMark[0][0] = true;
    EXPECT_EQ(form.PicFont_Name(0), "80h, edited, differs from the printer");
    // The marks and dots of the other font are not this font's.
    p.FontData[5][3] = "000000000000100000000000";
    // The dot set above is character 12 of the row, the first one past font 0's twelve, and this
    // mark is font 1's as well, so the cell stays empty for font 0.
    p.SetEditMark(5, 1, '1');
    EXPECT_EQ(form.PicFont_Name(5), "85h, empty");
    // Here the caller supplies the character, which goes between the code and the state.
    EXPECT_EQ(CellName(p, 5, "x"), "85h, x, empty");

    // The code map beside the open file names the characters, and is read
    // again when it changes.
    p.CurrentFilePath = dir.File("shop.cgh");
    // No map file exists yet beside the open file, so the name is as before.
    EXPECT_EQ(form.PicFont_Name(0), "80h, edited, differs from the printer");
    ASSERT_TRUE(WriteFileAtomically(dir.File("shop.map"),
                                    "; code  Unicode  character\r\n80h  U+20AC  \xE2\x82\xAC\r\n"));
    EXPECT_EQ(form.PicFont_Name(0), "80h, \xE2\x82\xAC, edited, differs from the printer");
    // A code the map does not list keeps its plain name.
    EXPECT_EQ(form.PicFont_Name(1), "81h, empty");
    ASSERT_TRUE(WriteFileAtomically(dir.File("shop.map"), "81h  U+00A3\r\n"));
    // Two writes this close together can end up with the same time stamp; setting it five seconds
    // ahead makes the second file plainly newer.
    std::filesystem::last_write_time(dir.File("shop.map"),
                                     std::filesystem::file_time_type::clock::now() +
                                         std::chrono::seconds(5));
    // This map has no character column, so the pound sign can only come from the code point
    // U+00A3.
    EXPECT_EQ(form.PicFont_Name(1), "81h, \xC2\xA3, empty");
    // A map that is no map names nothing.
    ASSERT_TRUE(WriteFileAtomically(dir.File("shop.map"), "pound sign\r\n"));
    // Ten seconds, to lie past the five given to the map before.
    std::filesystem::last_write_time(dir.File("shop.map"),
                                     std::filesystem::file_time_type::clock::now() +
                                         std::chrono::seconds(10));
    // The character of the earlier map is gone: a file that cannot be read as a map does not leave
    // the old names standing.
    EXPECT_EQ(form.PicFont_Name(1), "81h, empty");
}
