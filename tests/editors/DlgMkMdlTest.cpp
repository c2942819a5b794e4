// SPDX-License-Identifier: GPL-3.0-or-later
// The model registration window: its working list, the lists of record
// fields, loading and building records, and File > Save and Close.
#include "editors/DlgMkMdl.h"
#include "base/Program.h"
#include "fontcore/Model.h"
#include "fontcore/ModelTable.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// Builds a record that differs from the standard one only in its name, written at position 1 and
// padded to the ten bytes of the name field. The name must not exceed ten bytes: a longer one
// would wrap the unsigned subtraction and make the string constructor throw.
std::string Named(const std::string& name) {
    return PatchedStandard({{1, name + std::string(10 - name.size(), ' ')}});
}

// Members are built in declaration order, so p exists before window is constructed from it. The
// constructor body then fills the table first and loads the form last, because the working list is
// taken from the table during Form_Load.
struct Registration : ::testing::Test {
    Registration() {
        p.ProgramFolder = dir.path();
        StartOnStandard(p, host);
        SetTable({"Alpha", "Beta", "Gamma"});
        window.Form_Load(host);
    }
    void SetTable(const std::vector<std::string>& names) {
        // Slot 1 keeps the Standard record. The pre-increment below puts the first name in slot 2,
        // so the count includes Standard: three names give 4. The table counts from 1 while the
        // working list counts from 0, so slot 3 is working entry 2.
        p.ModelCount = 1;
        for (const std::string& name : names)
            p.ModelTable[++p.ModelCount] = Named(name);
    }
    // Collects the selected numbers, not list positions: a width list that starts at 5 and shows
    // 12 yields 12.
    std::vector<int> Values(const std::array<NumberList, 8>& lists) const {
        std::vector<int> values;
        for (const NumberList& l : lists)
            values.push_back(l.Value());
        return values;
    }
    std::vector<int> Address() const {
        std::vector<int> values;
        for (const NumberList& l : window.CboAddr)
            values.push_back(l.Value());
        return values;
    }
    // The order is delete, up, down; the expected triples in the tests rely on it.
    std::vector<bool> Buttons() const {
        return {window.CmdDeleteEnabled, window.CmdModelUpEnabled, window.CmdModelDownEnabled};
    }
    // Sets the index and then runs the click handler by hand, as the button states are refreshed
    // there.
    void Select(int index) {
        window.LstModelIndex = index;
        window.LstModel_Click();
    }
    // Runs the change handler after setting the text, since that is where Add is enabled or
    // disabled for the new name.
    void Type(const std::string& name) {
        window.TxtModel = name;
        window.TxtModel_Change();
    }
    TempDir dir;
    Program p;
    TestHost host;
    DlgMkMdl window{p};
};

TEST_F(Registration, OpeningPresetsTheStandardRecord) {
    EXPECT_EQ(window.LstModel, (std::vector<std::string>{"Standard", "Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(window.WorkingList.size(), 4u);
    EXPECT_EQ(window.WorkingList[2], Named("Beta"));
    EXPECT_EQ(window.LstModelIndex, 0);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(window.CmdAddModelEnabled);
    EXPECT_EQ(window.TxtModel, "");
    EXPECT_FALSE(window.ChkFontBIgnore);
    EXPECT_EQ(Values(window.CboFontA), (std::vector<int>{12, 24, 10, 21, 12, 3, 2, 24}));
    EXPECT_EQ(Values(window.CboFontB), (std::vector<int>{9, 24, 7, 21, 9, 3, 2, 24}));
    EXPECT_EQ(Address(), (std::vector<int>{0x00, 0x00, 0x60, 0x00, 0x1F, 0x80}));
    EXPECT_EQ(window.CompositionCode, 1);
    // The controls as they open build the Standard record's tail.
    EXPECT_EQ(window.RecordTail(),
              "CT012024010021012003002024009024007021009003002024000060001F80");
}

// The cases take the eight font fields alternately from Font-A and Font-B, so each field position
// is covered once. Ranges are inclusive, so 5 to 12 gives 8 entries and 5 to 24 gives 20.
TEST_F(Registration, ListsHoldTheirRanges) {
    struct Case {
        const NumberList& list;
        bool hex;
        size_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {window.CboFontA[0], false, 8, "5", "12"},  {window.CboFontB[1], false, 20, "5", "24"},
        {window.CboFontA[2], false, 8, "5", "12"},  {window.CboFontB[3], false, 20, "5", "24"},
        {window.CboFontA[4], false, 12, "1", "12"}, {window.CboFontB[5], false, 3, "1", "3"},
        {window.CboFontA[6], false, 2, "1", "2"},   {window.CboFontB[7], false, 24, "1", "24"},
        {window.CboAddr[0], true, 3, "00", "02"},   {window.CboAddr[1], true, 256, "00", "FF"},
        {window.CboAddr[5], true, 256, "00", "FF"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> entries = DlgMkMdl::Entries(c.list, c.hex);
        // Stops the test on a wrong size, because front and back on an empty vector would be
        // undefined.
        ASSERT_EQ(entries.size(), c.count);
        EXPECT_EQ(entries.front(), c.first);
        EXPECT_EQ(entries.back(), c.last);
    }
    // The hexadecimal list starts at 00 without gaps, so position and value agree: entry 0xAB
    // reads "AB".
    EXPECT_EQ(DlgMkMdl::Entries(window.CboAddr[2], true)[0xAB], "AB");
    EXPECT_EQ(DlgMkMdl::FontListName(0, 0), "CboFontASizeW");
    EXPECT_EQ(DlgMkMdl::FontListName(0, 3), "CboFontAPrnSizeH");
    EXPECT_EQ(DlgMkMdl::FontListName(1, 6), "CboFontBByteRW");
    EXPECT_EQ(DlgMkMdl::FontListName(1, 7), "CboFontBByteRH");
}

TEST_F(Registration, SelectionDecidesDeleteUpAndDown) {
    const std::vector<bool> expected[] = {
        {false, false, false}, // Standard
        {true, false, true},   // directly below Standard: cannot move up
        {true, true, true},
        {true, true, false}, // the last: cannot move down
    };
    // This order makes every click change the button states, so a handler that left them alone
    // could not pass: entry 2 turns all three on, 0 turns them all off, and 3 and 1 each set
    // another mix.
    for (int i : {2, 0, 3, 1}) {
        SCOPED_TRACE(i);
        Select(i);
        EXPECT_EQ(Buttons(), expected[i]);
    }
    // A single click loads nothing.
    EXPECT_EQ(window.TxtModel, "");
}

TEST_F(Registration, LoadingARecordReplacesValuesOutsideTheListsWithDefaults) {
    // Only the working record is patched, and the list still shows "Beta". The name "Odd" expected
    // below can therefore come only from the record, with its padding removed.
    window.WorkingList[2] = PatchedStandard({{1, "Odd       "},
                                             {11, "RF"},
                                             {13, "004030013006000004003003"},
                                             {37, "000099099099099099099099"},
                                             {61, "05AABBCCDDEE"}});
    Select(2);
    window.LstModel_DblClick();
    EXPECT_EQ(window.TxtModel, "Odd");
    EXPECT_TRUE(window.CmdAddModelEnabled);
    EXPECT_EQ(window.CompositionCode, 4);
    // Font-A is read as three-digit fields, each checked against its own list. 004 is below 5 and
    // becomes 12, 030 is above 24 and becomes 24, 013 becomes 10, while 006 and the final 003 are
    // in range and stay.
    EXPECT_EQ(Values(window.CboFontA), (std::vector<int>{12, 24, 10, 6, 12, 3, 2, 3}));
    // A first Font-B field of 000 is enough to set Ignore here, although the other seven fields
    // hold 099. The Font-B lists then show their defaults.
    EXPECT_TRUE(window.ChkFontBIgnore);
    EXPECT_EQ(Values(window.CboFontB), (std::vector<int>{9, 24, 7, 21, 9, 3, 2, 24}));
    // The first address byte may only be 00 to 02, so 05 falls back to 00. The other five bytes
    // accept any value and are kept.
    EXPECT_EQ(Address(), (std::vector<int>{0x00, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE}));

    // A record with Font-B clears Ignore again; blanks inside a field are skipped.
    window.WorkingList[1] = PatchedStandard(
        {{1, "Alpha     "}, {11, "CF"}, {13, " 8  16"}, {37, "010 20"}, {61, "020000000100"}});
    Select(1);
    window.LstModel_DblClick();
    EXPECT_FALSE(window.ChkFontBIgnore);
    EXPECT_EQ(window.CompositionCode, 2);
    EXPECT_EQ(Values(window.CboFontA), (std::vector<int>{8, 16, 10, 21, 12, 3, 2, 24}));
    EXPECT_EQ(Values(window.CboFontB), (std::vector<int>{10, 20, 7, 21, 9, 3, 2, 24}));
    EXPECT_EQ(Address(), (std::vector<int>{0x02, 0x00, 0x00, 0x00, 0x01, 0x00}));
}

// The tail is the two-letter composition code, eight three-digit numbers for each font and six
// two-digit hexadecimal bytes: 2 + 24 + 24 + 12 = 62 characters. With the ten of the name that
// makes a record of 72.
TEST_F(Registration, RecordTailFromTheControls) {
    window.CompositionCode = 4;
    const int fontA[] = {8, 16, 8, 16, 1, 1, 1, 3};
    for (size_t i = 0; i < 8; ++i)
        window.CboFontA[i].Select(fontA[i]);
    // Only the first Font-B list is changed, so the expected text has 005 followed by the seven
    // opening values.
    window.CboFontB[0].Select(5);
    const int address[] = {0x02, 0x01, 0xAB, 0x0C, 0x12, 0x34};
    for (size_t i = 0; i < 6; ++i)
        window.CboAddr[i].Select(address[i]);
    EXPECT_EQ(window.RecordTail(), "RF008016008016001001001003005024007021009003002024"
                                   "0201AB0C1234");
    // With Ignore, 24 zeros whatever the Font-B lists show.
    window.ChkFontBIgnore = true;
    window.CompositionCode = 3;
    EXPECT_EQ(window.RecordTail(), "RT008016008016001001001003000000000000000000000000"
                                   "0201AB0C1234");
}

TEST_F(Registration, AddAppendsANewRecordAndSelectsIt) {
    // Blanks around the typed name are dropped before it is padded to ten, so the record starts
    // with "Delta" and five blanks.
    Type("  Delta ");
    EXPECT_TRUE(window.CmdAddModelEnabled);
    window.CboFontA[0].Select(10);
    window.CmdAddModel_Click(host);
    ASSERT_EQ(window.WorkingList.size(), 5u);
    EXPECT_EQ(window.WorkingList[4],
              "Delta     CT010024010021012003002024009024007021009003002024000060001F80");
    EXPECT_EQ(window.LstModel.back(), "Delta");
    EXPECT_EQ(window.LstModelIndex, 4);
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(host.messages.empty());

    // A name that cannot split the file's line, in any alphabet.
    Type("Ne\r\nw");
    window.CmdAddModel_Click(host);
    EXPECT_EQ(window.WorkingList[5].substr(0, 10), "Ne  w     ");
    Type("Größe");
    window.CmdAddModel_Click(host);
    // Padding counts characters, not bytes. The two non-ASCII letters take two bytes each in
    // UTF-8, so this record is 72 characters but 74 bytes long.
    EXPECT_EQ(Utf8Length(window.WorkingList[6]), 72u);
    EXPECT_EQ(window.LstModel[6], "Größe");
}

TEST_F(Registration, StandardIsNeverAddedAndBlankNamesDisableAdd) {
    // The second spelling shows that the comparison ignores case and surrounding blanks. The
    // refusal is silent: no entry and no message.
    for (const char* name : {"Standard", "  sTaNdArD "}) {
        Type(name);
        window.CmdAddModel_Click(host);
    }
    EXPECT_EQ(window.WorkingList.size(), 4u);
    EXPECT_TRUE(host.messages.empty());
    Type("   ");
    EXPECT_FALSE(window.CmdAddModelEnabled);
    Type("");
    EXPECT_FALSE(window.CmdAddModelEnabled);
}

TEST_F(Registration, OverwriteIsCaseBlindAsksAndKeepsTheStoredName) {
    Type("ALPHA");
    window.CompositionCode = 3;
    const std::string before = window.WorkingList[1];

    // The same click is answered first with No and then with Yes. Two messages prove that the
    // first answer left the window ready to ask again.
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        host.answers.push_back(answer);
        window.CmdAddModel_Click(host);
    }
    ASSERT_EQ(host.messages.size(), 2u);
    // The question quotes the name as typed, whereas the record and the list keep the stored
    // spelling "Alpha".
    EXPECT_EQ(host.messages[0].text, "This model is registered in list.\r\nOverwrite?  (ALPHA)");
    EXPECT_EQ(host.messages[0].title, "Overwrite");
    EXPECT_EQ(host.messages[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(host.messages[0].defaultButton, MsgAnswer::No);
    // Only the part after the name is replaced. Code 3 turns CT into RT, and the remaining fields
    // come from controls still at their opening values.
    EXPECT_EQ(window.WorkingList[1],
              "Alpha     RT012024010021012003002024009024007021009003002024000060001F80");
    EXPECT_NE(window.WorkingList[1], before);
    EXPECT_EQ(window.WorkingList.size(), 4u);
    EXPECT_EQ(window.LstModel[1], "Alpha");
}

TEST_F(Registration, SixteenEntriesDisableAddUntilTheNameChanges) {
    // Fourteen names plus Standard make 15 entries, one short of the limit. Form_Load has to run
    // again because the fixture loaded the window with the shorter table.
    SetTable(
        {"M2", "M3", "M4", "M5", "M6", "M7", "M8", "M9", "M10", "M11", "M12", "M13", "M14", "M15"});
    window.Form_Load(host);
    ASSERT_EQ(window.WorkingList.size(), 15u);
    Type("M16");
    EXPECT_TRUE(window.CmdAddModelEnabled);
    window.CmdAddModel_Click(host);
    EXPECT_EQ(window.WorkingList.size(), 16u);
    EXPECT_FALSE(window.CmdAddModelEnabled);
    Type("M17");
    EXPECT_FALSE(window.CmdAddModelEnabled);
    // The handler is called directly, past the disabled button, so it must check the state itself
    // to keep the list at 16.
    window.CmdAddModel_Click(host); // a disabled button does nothing
    EXPECT_EQ(window.WorkingList.size(), 16u);

    Select(15);
    window.CmdDelete_Click();
    EXPECT_EQ(window.WorkingList.size(), 15u);
    // Deleting makes room but does not enable Add again; that happens at the next name change.
    EXPECT_FALSE(window.CmdAddModelEnabled);
    Type("M17");
    EXPECT_TRUE(window.CmdAddModelEnabled);
}

TEST_F(Registration, DeleteSelectsTheNextOrThePreviousEntry) {
    Select(1);
    window.CmdDelete_Click();
    EXPECT_EQ(window.LstModel, (std::vector<std::string>{"Standard", "Beta", "Gamma"}));
    EXPECT_EQ(window.WorkingList[1], Named("Beta"));
    // The index stays at 1 because Beta has moved up into the place of the deleted entry. Deleting
    // the last entry leaves nothing at that index, so the selection drops by one instead.
    EXPECT_EQ(window.LstModelIndex, 1);
    Select(2);
    window.CmdDelete_Click();
    EXPECT_EQ(window.LstModel, (std::vector<std::string>{"Standard", "Beta"}));
    EXPECT_EQ(window.LstModelIndex, 1);
    // The one remaining model is both directly below Standard and last, so it can be deleted but
    // not moved.
    EXPECT_EQ(Buttons(), (std::vector<bool>{true, false, false}));
    window.CmdDelete_Click();
    EXPECT_EQ(window.LstModelIndex, 0);
    EXPECT_EQ(Buttons(), (std::vector<bool>{false, false, false}));
    window.CmdDelete_Click(); // Standard stays
    EXPECT_EQ(window.WorkingList, std::vector<std::string>{std::string(kStandardRecord)});
}

// A move swaps the captions and the working records together, and the selection follows the moved
// entry. If the two lists got out of step, the selected caption would stand for another record.
TEST_F(Registration, MovesStopAtBothEndsAndNeverPassStandard) {
    Select(1);
    // Alpha is already directly below Standard, so this changes nothing; otherwise it would take
    // the place of Standard at index 0.
    window.CmdModelUp_Click();
    EXPECT_EQ(window.LstModel[1], "Alpha");
    window.CmdModelDown_Click();
    EXPECT_EQ(window.LstModel, (std::vector<std::string>{"Standard", "Beta", "Alpha", "Gamma"}));
    EXPECT_EQ(window.WorkingList[2], Named("Alpha"));
    EXPECT_EQ(window.LstModelIndex, 2);
    Select(3);
    window.CmdModelDown_Click();
    EXPECT_EQ(window.LstModel[3], "Gamma");
    window.CmdModelUp_Click();
    EXPECT_EQ(window.LstModel, (std::vector<std::string>{"Standard", "Beta", "Gamma", "Alpha"}));
    EXPECT_EQ(window.WorkingList[3], Named("Alpha"));
    EXPECT_EQ(window.LstModelIndex, 2);
    Select(0);
    // Standard has a neighbour below it, so the end of the list does not stop this move; the rule
    // that entry 0 is fixed must.
    window.CmdModelDown_Click();
    EXPECT_EQ(window.WorkingList[0], kStandardRecord);
}

// Each click moves to the next composition code, 1 to 2 to 3 to 4 and back to 1. The cases must
// keep this order, since each pass continues from the code the previous one left.
TEST_F(Registration, PreviewArrowRunsFromTheMostToTheLeastSignificantDot) {
    struct Case {
        int code;
        std::vector<std::pair<int, int>> blue, white;
    };
    const Case cases[] = {
        {2, {{15, 8}, {15, 20}, {15, 33}, {22, 17}, {18, 12}}, {{22, 24}, {8, 18}}},
        {3, {{8, 18}, {28, 18}, {22, 13}, {25, 15}}, {{15, 8}, {15, 33}, {14, 13}}},
        {4, {{8, 18}, {28, 18}, {14, 13}, {11, 15}}, {{22, 13}, {15, 33}}},
        {1, {{15, 8}, {15, 33}, {22, 24}, {18, 29}}, {{22, 17}, {28, 18}}},
    };
    EXPECT_EQ(window.PicFontComp.Width(), 41);
    EXPECT_EQ(window.PicFontComp.Height(), 49);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        window.PicFontComp_Click();
        EXPECT_EQ(window.CompositionCode, c.code);
        for (auto [x, y] : c.blue)
            EXPECT_EQ(window.PicFontComp.Pixel(x, y), colors::Blue) << x << "," << y;
        for (auto [x, y] : c.white)
            EXPECT_EQ(window.PicFontComp.Pixel(x, y), colors::White) << x << "," << y;
        int blue = 0;
        // Counts all blue dots, as the sampled points alone would not notice a stray line or a
        // filled area.
        for (const Rgb& px : window.PicFontComp.Pixels())
            blue += px == colors::Blue;
        EXPECT_GT(blue, 25);
        EXPECT_LT(blue, 40);
    }
}

TEST_F(Registration, SaveStoresTheListAndItSurvivesARestart) {
    Select(3);
    window.CmdDelete_Click();
    Type("Delta");
    window.CmdAddModel_Click(host);
    window.MnuFileSave_Click(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Model data was stored.");
    EXPECT_FALSE(window.CloseRequested());
    // The file holds a header line and the models without Standard, each line ending in CR LF. The
    // header's date and time are compared too, so the clock behind them must be fixed.
    EXPECT_EQ(dir.Read("Models.Dat"),
              "QL    Model data for Quillet   12-15-2026   09:05:07\r\n" + Named("Alpha") + "\r\n" +
                  Named("Beta") + "\r\n" +
                  "Delta     CT012024010021012003002024009024007021009003002024000060001F80\r\n");
    EXPECT_EQ(p.ModelCount, 4);
    EXPECT_EQ(p.ModelTable[4].substr(0, 10), "Delta     ");

    // A fresh Program shares no memory with the first, so its table can come only from the file
    // and the reader. Three stored records give a count of 4 because Standard takes slot 1 again.
    Program restarted;
    restarted.ProgramFolder = dir.path();
    ASSERT_TRUE(ReadModelTable(restarted, host));
    EXPECT_EQ(restarted.ModelCount, 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(restarted.ModelTable[i], window.WorkingList[static_cast<size_t>(i - 1)]);
}

TEST_F(Registration, AFailedSaveKeepsTheWorkingListForAnotherTry) {
    // The folder is changed after the window has loaded, and the save still fails, so the path is
    // taken at the time of saving.
    p.ProgramFolder = dir.File("missing");
    Type("Delta");
    window.CmdAddModel_Click(host);
    window.MnuFileSave_Click(host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "It failed in the registration of the model.");
    EXPECT_EQ(window.WorkingList.size(), 5u);
    // The program's table is left as it was when writing fails, so it does not run ahead of the
    // file. The new entry exists only in the working list until the second save succeeds.
    EXPECT_EQ(p.ModelCount, 4);
    p.ProgramFolder = dir.path();
    window.MnuFileSave_Click(host);
    EXPECT_EQ(p.ModelCount, 5);
}

TEST_F(Registration, CloseWithoutSaveLeavesTheFileAndTheTable) {
    // The time stamp differs from the one a save writes in these tests, so even rewriting the same
    // models would show up in the comparison.
    const std::string file = "QL    Model data for Quillet   01-02-2025   03:04:05\r\n" +
                             Named("Alpha") + "\r\n" + Named("Beta") + "\r\n" + Named("Gamma") +
                             "\r\n";
    dir.Write("Models.Dat", file);
    // This is a copy to compare against. One deletion and one addition leave the number of models
    // at 4, so the count alone could not reveal a changed table.
    const auto table = p.ModelTable;
    Select(2);
    window.CmdDelete_Click();
    Type("Delta");
    window.CmdAddModel_Click(host);
    window.MnuFileClose_Click();
    EXPECT_TRUE(window.CloseRequested());
    EXPECT_EQ(dir.Read("Models.Dat"), file);
    EXPECT_EQ(p.ModelTable, table);
    EXPECT_EQ(p.ModelCount, 4);
}

TEST_F(Registration, TheCommandOpensTheWindowOnlyOnTheStandardModel) {
    // With another model current, the command must return before it opens a dialog or touches the
    // message label.
    p.CurrentModel = 2;
    p.Main.LblMessage.text = " before";
    MnuSetModelEdit_Click(p, host);
    EXPECT_TRUE(host.modalsRun.empty());
    EXPECT_EQ(p.Main.LblMessage.text, " before");

    p.CurrentModel = 1;
    std::vector<std::string> listed;
    // This runs while the command's own dialog is open, which is a different object from the
    // fixture's window. The list is copied out for checking after the command returns, and the
    // window is asked to close so that the modal run can end.
    host.onModalIdle = [&](ModalDialog& dialog) {
        // A cast to a reference throws if the dialog has another type, so opening the wrong window
        // fails the test.
        auto& w = dynamic_cast<DlgMkMdl&>(dialog);
        listed = w.LstModel;
        w.MnuFileClose_Click();
        return true;
    };
    MnuSetModelEdit_Click(p, host);
    EXPECT_EQ(host.modalsRun, std::vector<std::string>{"DlgMkMdl"});
    EXPECT_EQ(p.Main.LblMessage.text, " Model data register");
    EXPECT_EQ(listed.size(), 4u);
}

} // namespace
} // namespace quillet::test
