// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileCommands.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

#include "app/DlgSave.h"
#include "app/Settings.h"
#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <random>

using namespace quillet;
using quillet::test::FileSizeLimit;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// The Standard record with another scan letter, bit order letter or Font-A height.
std::string StandardWith(char scan, char order, const std::string& heightA = "024") {
    // The record has fixed columns, counted here from 0: scan at 10, bit order at 11, Font-A
    // height at 15 to 17. heightA must have three characters, or every later field would shift.
    std::string r(kStandardRecord);
    r[10] = scan;
    r[11] = order;
    r.replace(15, 3, heightA);
    return r;
}

// Fixture with a Standard model, an empty font set and a save dialog that is answered with Save
// unless a test replaces the hook. Files go to a temporary folder, and the status text is recorded
// at each DoEvents call.
struct HexFontFileTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    std::vector<std::string> statuses;

    // The model comes before the font set, and the hooks come last, so statuses is still empty
    // when a test begins.
    HexFontFileTest() {
        p.ProgramFolder = dir.path();
        InitDefaults(p);
        UseModel(std::string(kStandardRecord));
        NewFontSet(p, host);
        host.onDoEvents = [this] { statuses.push_back(p.Main.LblMessage.text); };
        ClickOnSave();
    }
    // Makes the record the only model, at index 1 of the table, and applies it. A refused record
    // shows as CancelFlag; the assertion then leaves just this helper, and the test itself goes
    // on.
    void UseModel(const std::string& record) {
        p.ModelTable[1] = record;
        p.ModelCount = 1;
        p.CurrentModel = 1;
        ApplyModel(p, host);
        ASSERT_FALSE(p.CancelFlag);
    }
    // Replaces the modal hook, so the latest call decides how the save dialog is answered. edit
    // runs before the click on Save and can therefore inspect the dialog or change its comment
    // lines.
    void ClickOnSave(std::function<void(DlgSave&)> edit = {}) {
        host.onModalIdle = [this, edit](ModalDialog& d) {
            auto& dlg = dynamic_cast<DlgSave&>(d);
            if (edit)
                edit(dlg);
            dlg.CmdSave_Click(host);
            return true;
        };
    }
    // A fixed seed gives the same dots in each run. Row 0 is skipped because it holds the edit
    // marks, not dots; rows 1 to kFontRows are filled for both fonts.
    void FillRandomDots(unsigned seed) {
        std::mt19937 gen(seed);
        for (int slot = 0; slot < kCellCount; ++slot)
            for (int r = 1; r <= kFontRows; ++r)
                for (char& ch : p.FontData[slot][r])
                    ch = gen() % 2 ? '1' : '0';
    }
    // The dots of the current font inside its cell.
    std::vector<std::string> CellDots(int font) const {
        const FontGeometry& g = p.Geometry(font);
        std::vector<std::string> out;
        // Covers the 128 code cells, 80h to FFh, and leaves out dots beyond SizeW or SizeH, since
        // a saved file does not carry those.
        for (int slot = 0; slot < 128; ++slot)
            for (int r = 1; r <= g.SizeH; ++r)
                out.push_back(p.FontData[slot][r].substr(12 * font, g.SizeW));
        return out;
    }
    // Blanks the dots of both fonts but keeps row 0 with its marks, so dots found after a later
    // load must come from the file.
    void ClearFont() {
        for (int slot = 0; slot < kCellCount; ++slot)
            for (int r = 1; r <= kFontRows; ++r)
                p.FontData[slot][r] = kEmptyDotRow;
    }
    // SaveFontFile takes its target from CurrentFilePath, so the path is set first; the modal hook
    // then answers the dialog.
    SaveResult SaveTo(const std::string& name) {
        p.CurrentFilePath = dir.File(name);
        return SaveFontFile(p, host);
    }
    bool Load(const std::string& name, const std::string& content) {
        dir.Write(name, content);
        return LoadFontFile(p, host, dir.File(name), kFromOpenDialog);
    }
    // Returns all 12 columns of the current font, including those beyond a narrower cell such as
    // Font-B's nine, so stray dots there are seen as well.
    std::string Row(int slot, int r) const {
        return p.FontData[slot][r].substr(12 * p.CurrentFont, 12);
    }
};

// The comment names 80h on every line, which does no harm: a glyph goes to the slot given by its
// position in the file.
std::string GlyphLine(const std::string& digits) {
    return "HD " + digits + "  ;80h\r\n";
}

} // namespace

TEST_F(HexFontFileTest, SavedFileHasTheHeaderSectionsAndGlyphLines) {
    p.FontData[0][1][0] = '1';   // code 80h: row 1, column 1
    p.FontData[127][9][1] = '1'; // code FFh: row 9, column 2
    ASSERT_EQ(SaveTo("shop.cgh"), SaveResult::Saved);
    const std::string text = dir.Read("shop.cgh");
    const std::string zeros70(70, '0');
    // Standard Font-A is sent by columns: 12 columns of 3 bytes make 36 bytes, or 72 digits. Row 1
    // is the top bit of a column's first byte, hence 80 followed by 70 zeros.
    const std::string head = ";   Standard\r\n"
                             "; ===== Codepage CP***   Font-A =====   12-15-2026\r\n"
                             ";              Orvane\r\n"
                             ";\r\n"
                             "; ===== 80h =====\r\n"
                             "HD 80" +
                             zeros70 + "  ;80h\r\n";
    EXPECT_EQ(text.substr(0, head.size()), head);
    const std::vector<std::string> lines = SplitLines(text);
    // Four header lines, one section line for each 16 codes (8) and 128 glyph lines.
    ASSERT_EQ(lines.size(), 4u + 8u + 128u);
    // A section takes 17 lines, its title and 16 glyphs. The titles therefore stand at index 4, 21
    // and 38 for 80h, 90h and A0h.
    EXPECT_EQ(lines[38], "; ===== A0h =====");
    // Column 1 takes 6 digits and rows 1 to 8 of column 2 take 2 more, so row 9 is the top bit of
    // the next byte: 8 zeros, 80, then 62 zeros to reach 72.
    EXPECT_EQ(lines.back(), "HD " + std::string(8, '0') + "80" + std::string(62, '0') + "  ;FFh");
    size_t crlf = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++crlf;
    EXPECT_EQ(crlf, lines.size());
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
}

TEST_F(HexFontFileTest, SavedSetReopensIdenticallyInBothScansAndBitOrders) {
    const char scans[] = {'C', 'R'};
    const char orders[] = {'T', 'F'};
    for (char scan : scans)
        for (char order : orders)
            for (int font : {0, 1}) {
                SCOPED_TRACE(std::string(1, scan) + order + " font " + std::to_string(font));
                UseModel(StandardWith(scan, order));
                if (font != p.CurrentFont)
                    SelectFont(p, host, font);
                // The seed differs for each of the eight combinations, so dots left from one
                // cannot pass for those of the next; C, T and font 0 give 67 * 7 + 84 + 0 = 553.
                FillRandomDots(static_cast<unsigned>(scan * 7 + order + font));
                const auto before = CellDots(font);
                const auto other = CellDots(1 - font);
                ASSERT_EQ(SaveTo("set.cgh"), SaveResult::Saved);
                // Overwrites the saved half with a fixed pattern, so a load that did nothing would
                // fail the comparison. The other half is left alone and must still be equal
                // afterwards.
                for (int slot = 0; slot < 128; ++slot)
                    for (int r = 1; r <= kFontRows; ++r)
                        p.FontData[slot][r].replace(12 * font, 12, "101010101010");
                ASSERT_TRUE(LoadFontFile(p, host, dir.File("set.cgh"), kFromOpenDialog));
                EXPECT_EQ(CellDots(font), before);
                EXPECT_EQ(CellDots(1 - font), other);
            }
}

// Fixed glyph lines beside the round trip above, one per composition: the
// dots at row 1 of the first and last column and at row 2, column 2.
TEST_F(HexFontFileTest, GlyphLinesOfEachCompositionAreTheDocumentedBytes) {
    auto times = [](int n, const std::string& s) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    struct Case {
        char scan, order;
        int font;
        std::string digits;
    };
    // Row scan, T, Font-A: row 1 has dots at columns 1 and 12, which gives 80 and 10, the fourth
    // bit of the second byte; row 2 gives 40 00. With F the bits run the other way: 01 08, then 02
    // 00. Column scan sends 3 bytes per column, so Font-B has 9 * 6 = 54 digits.
    const Case cases[] = {
        {'C', 'T', 0, "800000400000" + times(9, "000000") + "800000"},
        {'C', 'F', 0, "010000020000" + times(9, "000000") + "010000"},
        {'R', 'T', 0, "80104000" + times(22, "0000")},
        {'R', 'F', 0, "01080200" + times(22, "0000")},
        {'C', 'T', 1, "800000400000" + times(6, "000000") + "800000"},
        {'R', 'F', 1, "01010200" + times(22, "0000")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.scan) + c.order + " font " + std::to_string(c.font));
        UseModel(StandardWith(c.scan, c.order));
        if (c.font != p.CurrentFont)
            SelectFont(p, host, c.font);
        // The last column inside the cell: Font-A is 12 dots wide, Font-B 9.
        const int last = c.font == 0 ? 12 : 9;
        std::vector<std::string> rows(kFontRows, std::string(12, '0'));
        rows[0][0] = rows[0][static_cast<size_t>(last - 1)] = rows[1][1] = '1';
        ClearFont();
        for (int r = 1; r <= 2; ++r)
            p.FontData[0][r].replace(12 * static_cast<size_t>(c.font), 12, rows[r - 1]);
        ASSERT_EQ(SaveTo("fixed.cgh"), SaveResult::Saved);
        // Index 5 is the first glyph line, after four header lines and the 80h title.
        EXPECT_EQ(SplitLines(dir.Read("fixed.cgh"))[5], "HD " + c.digits + "  ;80h");

        // The same digits are now read into a blank font, which checks the loader apart from the
        // writer; an error made alike in both would pass a round trip.
        ClearFont();
        ASSERT_TRUE(Load("given.cgh", "HD " + c.digits + "\r\n"));
        for (int r = 1; r <= kFontRows; ++r)
            EXPECT_EQ(Row(0, r), rows[static_cast<size_t>(r - 1)]) << r;
    }
}

TEST_F(HexFontFileTest, LoadingSetsMarksLabelMenusAndCareer) {
    // Marks for Font-A and Font-B. Loading into Font-A clears the first and keeps the second, so
    // 11 becomes 01.
    p.FontData[3][0] = "11";
    p.ModifiedFlag = true;
    p.Main.Menu("MnuFileSave").enabled = false;
    // Four glyph lines are needed to reach slot 3, whose mark is checked. The capital extension is
    // accepted too, and the label drops it.
    ASSERT_TRUE(Load("My Glyphs.CGH",
                     GlyphLine("00") + GlyphLine("00") + GlyphLine("00") + GlyphLine("00")));
    EXPECT_EQ(p.FontData[3][0], "01");
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_EQ(p.Main.LblFileName.text, "My Glyphs");
    EXPECT_EQ(p.CurrentFilePath, dir.File("My Glyphs.CGH"));
    EXPECT_TRUE(p.Main.Menu("MnuFileSave").enabled);
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);
    EXPECT_FALSE(p.Main.progressVisible);
    EXPECT_FALSE(host.hourglass);
    EXPECT_EQ(p.CareerCount, 1);
    EXPECT_EQ(p.CareerList[0], dir.File("My Glyphs.CGH"));
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(HexFontFileTest, GlyphLinesAreTakenByPosition) {
    const std::string full(72, 'F');
    std::string text = "; comment\r\n"
                       "\r\n"
                       "HD\r\n"
                       "HD 1\r\n"
                       "HD1234567\r\n"
                       "  hd 8" +
                       std::string(70, '0') +
                       "1   ; named FFh\r\n" // -> slot 0
                       "; ===== 90h =====\r\n"
                       "HD " +
                       full +
                       "FF00\r\n"   // surplus digits ignored -> slot 1
                       "HD 8 \r\n"  // four characters: skipped
                       "hd 80\r\n"; // missing digits are zeros -> slot 2
    // Adds 37 lines for slots 3 to 39, so the file ends just before slot 40, which must keep its
    // random dots.
    for (int i = 3; i < 40; ++i)
        text += "HD " + std::string(72, '0') + "\r\n";
    FillRandomDots(3);
    const std::string untouched = p.FontData[40][5];
    ASSERT_TRUE(Load("pos.cgh", text));

    EXPECT_EQ(Row(0, 1), "100000000000");
    // The last of the 72 digits is 1, the lowest bit of column 12's third byte, which is row 24.
    EXPECT_EQ(Row(0, 24), "000000000001");
    for (int r = 1; r <= 24; ++r)
        EXPECT_EQ(Row(1, r), "111111111111") << r;
    EXPECT_EQ(Row(2, 1), "100000000000");
    EXPECT_EQ(Row(2, 2), "000000000000");
    EXPECT_EQ(Row(39, 7), "000000000000");
    EXPECT_EQ(p.FontData[40][5], untouched);
}

TEST_F(HexFontFileTest, BareLfLinesReadLikeCrLf) {
    FillRandomDots(11);
    const auto before = CellDots(0);
    ASSERT_EQ(SaveTo("crlf.cgh"), SaveResult::Saved);
    std::string text = dir.Read("crlf.cgh");
    std::string lf;
    for (char ch : text)
        if (ch != '\r')
            lf += ch;
    // Without this the dots from before the save would still be there and the comparison would
    // prove nothing.
    ClearFont();
    ASSERT_TRUE(Load("lf.cgh", lf));
    EXPECT_EQ(CellDots(0), before);
}

TEST_F(HexFontFileTest, FontAFileOpenedAsFontBTakesTheFirst54Digits) {
    FillRandomDots(5);
    ASSERT_EQ(SaveTo("a.cgh"), SaveResult::Saved);
    SelectFont(p, host, 1);
    // Font-A's rows are stored flat, 24 to a slot, so row r of a slot is found at slot * 24 + r -
    // 1.
    std::vector<std::string> fontA;
    for (int slot = 0; slot < 128; ++slot)
        for (int r = 1; r <= 24; ++r)
            fontA.push_back(p.FontData[slot][r].substr(0, 12));
    ASSERT_TRUE(LoadFontFile(p, host, dir.File("a.cgh"), kFromOpenDialog));
    for (int slot = 0; slot < 128; ++slot)
        for (int r = 1; r <= 24; ++r) {
            const std::string& row = p.FontData[slot][r];
            ASSERT_EQ(row.substr(0, 12), fontA[static_cast<size_t>(slot * 24 + r - 1)]);
            // Font-B's nine columns are Font-A's first nine; the rest is cleared.
            ASSERT_EQ(row.substr(12, 9), row.substr(0, 9)) << slot << " " << r;
            // Columns 10 to 12 lie outside Font-B's cell; the load clears the random dots there
            // instead of leaving them.
            ASSERT_EQ(row.substr(21), "000");
        }
}

TEST_F(HexFontFileTest, ColumnScanClearsDotsBelowTheCellHeight) {
    UseModel(StandardWith('C', 'T', "021"));
    // Three bytes per column carry 24 dots, but the cell is 21 high, so the set bits for rows 22
    // to 24 must be dropped.
    ASSERT_TRUE(Load("h21.cgh", "HD " + std::string(72, 'F') + "\r\n"));
    EXPECT_EQ(Row(0, 21), "111111111111");
    for (int r = 22; r <= 24; ++r)
        EXPECT_EQ(Row(0, r), "000000000000") << r;
}

TEST_F(HexFontFileTest, ColumnScanClearsRowsTheBytesDoNotReach) {
    std::string record = StandardWith('C', 'T', "021");
    record[29] = '2'; // Font-A BytesColH: 16 dots per column
    UseModel(record);
    FillRandomDots(2);
    // With 2 bytes per column, 12 columns need 24 bytes, or 48 digits. Rows 17 to 21 are inside
    // the cell but get no data, and they are cleared like the rows below it.
    ASSERT_TRUE(Load("short.cgh", "HD " + std::string(48, 'F') + "\r\n"));
    EXPECT_EQ(Row(0, 16), "111111111111");
    for (int r = 17; r <= 24; ++r)
        EXPECT_EQ(p.FontData[0][r].substr(0, 12), "000000000000") << r;
}

TEST_F(HexFontFileTest, RowScanFillsOnlyTheRowsSent) {
    std::string record = StandardWith('R', 'F');
    record.replace(33, 3, "010"); // Font-A BytesRowH
    UseModel(record);
    FillRandomDots(9);
    // Kept for comparison: ten rows are sent, and a row scan leaves row 11 as it was, while a
    // column scan clears the rows it does not reach.
    const std::string row11 = Row(0, 11);
    // LSB first: 01h is the left dot; only SizeW (12) of the 16 dots are kept.
    std::string digits;
    for (int r = 0; r < 10; ++r)
        digits += "01FF";
    ASSERT_TRUE(Load("rows.cgh", "HD " + digits + "\r\n"));
    // 01 gives 10000000 for columns 1 to 8 and FF sets columns 9 to 16, of which 9 to 12 are kept:
    // 100000001111.
    for (int r = 1; r <= 10; ++r)
        EXPECT_EQ(Row(0, r), "100000001111") << r;
    EXPECT_EQ(Row(0, 11), row11);
}

TEST_F(HexFontFileTest, BadNamesAndMissingFilesShowTheFileError) {
    p.CareerList[0] = "/keep.cgh";
    p.CareerCount = 1;
    // In turn: another extension, an extension without a name, a missing file, a folder and an
    // empty path. All give the same message, empty the current path and leave the career list
    // alone.
    for (const std::string& path : {dir.File("notes.txt"), dir.File(".cgh"), dir.File("none.cgh"),
                                    dir.path(), std::string()}) {
        host.messages.clear();
        p.Main.LblFileName.text = "before";
        EXPECT_FALSE(LoadFontFile(p, host, path, kFromOpenDialog)) << path;
        ASSERT_EQ(host.messages.size(), 1u);
        EXPECT_EQ(host.messages[0].text, "File is not found or failed to load the font data.");
        EXPECT_EQ(host.messages[0].title, "File Error!!");
        EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
        EXPECT_EQ(p.CurrentFilePath, "");
        EXPECT_EQ(p.Main.LblFileName.text, "- - -");
    }
    EXPECT_EQ(p.CareerCount, 1);
    EXPECT_EQ(p.CareerList[0], "/keep.cgh");
}

TEST_F(HexFontFileTest, BadContentNeverCrashesAndKeepsWhatWasRead) {
    std::string garbage;
    // 167 is odd, so each run of 256 steps yields every byte value once; 8192 bytes hold 32 such
    // runs.
    for (int i = 0; i < 8192; ++i)
        garbage += static_cast<char>((i * 167 + 13) & 0xFF);
    // The length of 22 keeps the embedded NULs, where a string made from the pointer alone would
    // end, and takes in the literal's closing NUL as well. Two cases are single lines of over a
    // million characters.
    const std::string cases[] = {
        garbage,
        std::string("HD 80\0\0FF\r\n\0\0\0HD 40\r\n", 22),
        "HD " + std::string(1 << 20, 'F') + "\r\n",
        std::string(1 << 20, ';'),
        "HD 80\r\nHD 8" + std::string(30, '0'), // cut in the middle of a line
    };
    // Odd content is no load error: LoadFontFile returns true and takes the glyph lines it can
    // read. Clearing first keeps one case from showing the dots of another.
    for (const std::string& content : cases) {
        ClearFont();
        ASSERT_TRUE(Load("bad.cgh", content));
    }
    // The last file: both lines count, the cut one read with zeros on the right.
    EXPECT_EQ(Row(0, 1), "100000000000");
    EXPECT_EQ(Row(1, 1), "100000000000");
    EXPECT_EQ(Row(2, 1), "000000000000");
}

TEST_F(HexFontFileTest, CareerEntryOpensItsPathAndMovesUp) {
    dir.Write("One.cgh", GlyphLine("80"));
    dir.Write("Two.cgh", GlyphLine("40"));
    p.CareerList[0] = dir.File("Two.cgh");
    p.CareerList[1] = dir.File("One.cgh");
    p.CareerCount = 2;
    // The index counts from 0, so this opens One.cgh. It moves to the front without being listed
    // twice, and the count stays 2.
    MnuCareer_Click(p, host, 1);
    EXPECT_EQ(Row(0, 1), "100000000000");
    EXPECT_EQ(p.CareerList[0], dir.File("One.cgh"));
    EXPECT_EQ(p.CareerCount, 2);

    // A career entry that is not a hex font file shows the error and stays in place.
    p.CareerList[1] = dir.File("notes.txt");
    MnuCareer_Click(p, host, 1);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(p.Main.LblFileName.text, "- - -");
    EXPECT_EQ(p.CareerList[1], dir.File("notes.txt"));
}

TEST_F(HexFontFileTest, CareerSurvivesARestartAndOpensThePathWithItsCase) {
    // The two names differ only in case and hold different dots, which needs a file system that
    // tells them apart. The dots then show which file was opened.
    dir.Write("Mixed.cgh", GlyphLine("80"));
    dir.Write("MIXED.CGH", GlyphLine("40"));
    host.openResults.push_back({true, dir.File("Mixed.cgh"), "Mixed.cgh"});
    MnuFileOpen_Click(p, host);
    ASSERT_TRUE(SaveSettings(p, host));

    // A second Program on the same folder plays the restart. The model table is copied over, while
    // the career list has to come back through LoadSettings.
    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    again.ModelTable = p.ModelTable;
    again.ModelCount = 1;
    ApplyModel(again, host);
    NewFontSet(again, host);
    LoadSettings(again);
    MnuCareer_Click(again, host, 0);
    EXPECT_EQ(again.FontData[0][1].substr(0, 12), "100000000000");
    EXPECT_EQ(again.CurrentFilePath, dir.File("Mixed.cgh"));
}

TEST_F(HexFontFileTest, OpenDialogAsksForAnExistingHexFontFile) {
    dir.Write("abc.cgh", GlyphLine("80"));
    // Three visits to the dialog: cancelled, a bare extension with no name, and a real file. The
    // first two end quietly, without the message that LoadFontFile shows for a bad name.
    host.openResults.push_back({false, "", ""});
    host.openResults.push_back({true, dir.File(".cgh"), ".cgh"});
    host.openResults.push_back({true, dir.File("abc.cgh"), "abc.cgh"});
    MnuFileOpen_Click(p, host);
    MnuFileOpen_Click(p, host);
    EXPECT_EQ(p.CurrentFilePath, "");
    EXPECT_TRUE(host.messages.empty());
    MnuFileOpen_Click(p, host);
    EXPECT_EQ(p.CurrentFilePath, dir.File("abc.cgh"));
    ASSERT_EQ(host.openRequests.size(), 3u);
    EXPECT_EQ(host.openRequests[0].title, "Read font data");
    EXPECT_EQ(host.openRequests[0].filter, "*.cgh (Hex Font File)|*.cgh");
    EXPECT_TRUE(host.openRequests[0].mustExist);
}

TEST_F(HexFontFileTest, SaveShowsItsStepsAndPauses) {
    std::vector<std::pair<int, bool>> progressAtStatus;
    // Takes the place of the fixture's hook, so it records the status itself. Both lists grow
    // together, and one index fits both.
    host.onDoEvents = [&] {
        statuses.push_back(p.Main.LblMessage.text);
        progressAtStatus.emplace_back(p.Main.progressWidth, p.Main.progressVisible);
    };
    p.ModifiedFlag = true;
    p.FontData[5][0] = "10";
    const int64_t start = host.now;
    ASSERT_EQ(SaveTo("steps.cgh"), SaveResult::Saved);
    // The host's clock is simulated, so the pauses add up to exactly 2500 ms.
    EXPECT_EQ(host.now - start, 2500);
    ASSERT_GE(statuses.size(), 2u);
    EXPECT_EQ(statuses.front(), " Font data is in converting...");
    auto saving = std::find(statuses.begin(), statuses.end(), " Now saving...");
    ASSERT_NE(saving, statuses.end());
    // The bar must be visible and back at width 0 when the status changes to saving.
    EXPECT_EQ(progressAtStatus[static_cast<size_t>(saving - statuses.begin())],
              std::make_pair(0, true));
    EXPECT_EQ(host.hourglassHistory, std::vector<bool>({true, false}));
    EXPECT_FALSE(p.Main.progressVisible);
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_EQ(p.FontData[5][0].substr(0, 2), "10");
    // Row 0 holds the two marks followed by the 72 hex digits converted for the save. The marks
    // and ModifiedFlag outlive saving.
    EXPECT_EQ(p.FontData[5][0].size(), 2u + 72u);
    EXPECT_EQ(host.modalsRun, std::vector<std::string>{"DlgSave"});
}

TEST_F(HexFontFileTest, DialogShowsMessagePresetsAndBlankCommentsGiveTheFallbackHeader) {
    SelectFont(p, host, 1);
    p.CurrentFilePath = dir.File("b.cgh");
    ClickOnSave([&](DlgSave& dlg) {
        EXPECT_EQ(dlg.Caption, "Font data save");
        EXPECT_EQ(dlg.LblMessage, "Selected font is stored in the following file name.\r\n"
                                  "Storing font data?\r\n\r\nFilename: " +
                                      dir.File("b.cgh"));
        EXPECT_EQ(dlg.LblFileName, "File Name: " + dir.File("b.cgh"));
        EXPECT_EQ(dlg.TxtComment[0], "  Standard");
        EXPECT_EQ(dlg.TxtComment[1], "===== Codepage CP***   Font-B =====   12-15-2026");
        EXPECT_EQ(dlg.TxtComment[2], "             Orvane");
        // A line of blanks counts as empty, so no comment is left and the fallback header is
        // written.
        dlg.TxtComment = {"", "   ", ""};
    });
    ASSERT_EQ(SaveFontFile(p, host), SaveResult::Saved);
    // The 41 characters are 15 for the first line, 3 for the second, 19 for the section title and
    // the 4 that begin the glyph line.
    EXPECT_EQ(dir.Read("b.cgh").substr(0, 41), ";   Font Data\r\n;\r\n; ===== 80h =====\r\nHD 0");
    // Index 3 is the first glyph line: "HD ", 54 digits for Font-B's 9 columns of 3 bytes, and the
    // 6 characters of the trailing code comment.
    EXPECT_EQ(SplitLines(dir.Read("b.cgh"))[3].size(), 3u + 54u + 6u);
}

TEST_F(HexFontFileTest, CancelledSaveWritesNothing) {
    dir.Write("keep.cgh", "old");
    p.CurrentFilePath = dir.File("keep.cgh");
    host.onModalIdle = [this](ModalDialog& d) {
        dynamic_cast<DlgSave&>(d).CmdCancel_Click(host);
        return true;
    };
    MnuFileSave_Click(p, host);
    EXPECT_EQ(dir.Read("keep.cgh"), "old");
    EXPECT_TRUE(p.CancelFlag);
    // The clock still shows its starting value, so a cancelled save goes through none of the
    // pauses.
    EXPECT_EQ(host.now, 1'000'000);
}

TEST_F(HexFontFileTest, FailedSaveKeepsTheOldFileAndReportsTheError) {
    dir.Write("keep.cgh", "old content");
    p.CurrentFilePath = dir.File("keep.cgh");
    {
        // A full set is far larger than 100 bytes, so writing fails partway. The limit lives only
        // in this block and is gone before the checks below.
        FileSizeLimit limit(100);
        EXPECT_EQ(SaveFontFile(p, host), SaveResult::Failed);
    }
    EXPECT_EQ(dir.Read("keep.cgh"), "old content");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "It failed to store the font data.");
    EXPECT_EQ(host.messages[0].title, "Error!!");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
    EXPECT_FALSE(p.Main.progressVisible);
    EXPECT_FALSE(host.hourglass);
    // A single entry in the folder means that the failed save left no partial or temporary file
    // beside the old one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(HexFontFileTest, SaveAfterAFailedOpenHasNoPathAndFails) {
    ASSERT_TRUE(Load("good.cgh", GlyphLine("80")));
    // The failed open empties CurrentFilePath but leaves the Save command enabled, so Save runs
    // without a path and has to report the failure.
    EXPECT_FALSE(LoadFontFile(p, host, dir.File("gone.cgh"), kFromOpenDialog));
    EXPECT_TRUE(p.Main.Menu("MnuFileSave").enabled);
    host.messages.clear();
    MnuFileSave_Click(p, host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "It failed to store the font data.");
}

TEST_F(HexFontFileTest, SaveAsRecordsTheNewPath) {
    p.Main.Menu("MnuFileSave").enabled = false;
    host.saveResults.push_back({true, dir.File("New Set.cgh"), "New Set.cgh"});
    MnuFileSaveNew_Click(p, host);
    ASSERT_EQ(host.saveRequests.size(), 1u);
    EXPECT_EQ(host.saveRequests[0].title, "Save font data (Font-A)");
    EXPECT_EQ(host.saveRequests[0].filter, "*.cgh (Hex Font File)|*.cgh");
    EXPECT_TRUE(host.saveRequests[0].confirmOverwrite);
    EXPECT_TRUE(dir.Exists("New Set.cgh"));
    EXPECT_EQ(p.Main.LblFileName.text, "New Set");
    EXPECT_EQ(p.Main.LblMessage.text, " ");
    EXPECT_EQ(p.CareerList[0], dir.File("New Set.cgh"));
    // Saving under a new name does not enable the Save command, whereas loading a file does.
    EXPECT_FALSE(p.Main.Menu("MnuFileSave").enabled);

    // A name that is no hex font file is saved as given and shows question marks.
    host.saveResults.push_back({true, dir.File("plain.txt"), "plain.txt"});
    MnuFileSaveNew_Click(p, host);
    EXPECT_TRUE(dir.Exists("plain.txt"));
    EXPECT_EQ(p.Main.Menu("MnuCareer", 0).caption, "&1) ????????");
}

TEST_F(HexFontFileTest, SaveAsWithShortNameOrNoChoiceWritesNothing) {
    host.saveResults.push_back({false, "", ""});
    host.saveResults.push_back({true, dir.File("a.cg"), "a.cg"});
    // One pass for each queued result. The name a.cg is too short to be accepted, so it ends like
    // a cancelled choice, before the save dialog opens.
    for (int i = 0; i < 2; ++i) {
        MnuFileSaveNew_Click(p, host);
        EXPECT_EQ(p.Main.LblMessage.text, " Cancel saving data.");
    }
    EXPECT_TRUE(host.modalsRun.empty());
    EXPECT_FALSE(dir.Exists("a.cg"));
    EXPECT_EQ(p.CareerCount, 0);
}

TEST_F(HexFontFileTest, FailedOrCancelledSaveAsKeepsLabelAndCareer) {
    p.Main.LblFileName.text = "Old";
    dir.Write("x.cgh", "old");
    host.saveResults.push_back({true, dir.File("x.cgh"), "x.cgh"});
    {
        FileSizeLimit limit(100);
        MnuFileSaveNew_Click(p, host);
    }
    EXPECT_EQ(dir.Read("x.cgh"), "old");
    EXPECT_EQ(p.Main.LblFileName.text, "Old");
    EXPECT_EQ(p.CareerCount, 0);
    // The chosen path is taken over before the save is tried, so it stays even when writing fails
    // or is cancelled. The label and the career list change only after success.
    EXPECT_EQ(p.CurrentFilePath, dir.File("x.cgh"));

    SelectFont(p, host, 1);
    host.saveResults.push_back({true, dir.File("y.cgh"), "y.cgh"});
    host.onModalIdle = [this](ModalDialog& d) {
        dynamic_cast<DlgSave&>(d).CmdCancel_Click(host);
        return true;
    };
    MnuFileSaveNew_Click(p, host);
    EXPECT_EQ(host.saveRequests.back().title, "Save font data (Font-B)");
    EXPECT_FALSE(dir.Exists("y.cgh"));
    EXPECT_EQ(p.CareerCount, 0);
    EXPECT_EQ(p.CurrentFilePath, dir.File("y.cgh"));
}
