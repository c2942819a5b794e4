// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ImportExport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "cli/Cli.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontio/GlyphDots.h"
#include "fontio/GlyphImport.h"
#include "fontio/PngSheet.h"
#include "support/Models.h"
#include "support/OpenedFont.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace quillet::cli {
namespace {

using namespace quillet::fontio;

using test::GlyphLines;
using test::PatchedStandard;
using test::TempDir;
using test::TestHost;

// Checks the import of outline and bitmap fonts into hex font files, and the export of those files
// as BDF, PNG and text. Run calls the import or export command directly with a temporary program
// folder, and Open loads a written file into a Program so that its dots can be compared with
// pictures, with a direct call of the import, or with the file it came from. Glyphs are counted by
// slot from 0, which is code 80h, to 127, which is FFh. Several tests need the Liberation or
// DejaVu fonts installed at fixed paths.
const std::string kKnownDots = std::string(QUILLET_TEST_DATA) + "/known-dots.bdf";
const std::string kLiberationSans =
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";

// Registered models beside Standard: the other scan type and bit order, and
// a small cell with a narrower standard size and no Font-B.
const std::string kColLsb = PatchedStandard({{1, "ColLsb    "}, {12, "F"}});
// The patches are by position in the record: 11 takes the scan type and 12 the bit order. The "RF"
// of RowLsb starts at 11 and so sets both.
const std::string kRowMsb = PatchedStandard({{1, "RowMsb    "}, {11, "R"}});
const std::string kRowLsb = PatchedStandard({{1, "RowLsb    "}, {11, "RF"}});
// The "000" at position 37 is what takes Font-B away, and ExportReportsBadInputFiles relies on
// that.
const std::string kSmall =
    PatchedStandard({{1, "Small     "}, {13, "010016008014010002002016"}, {37, "000"}});

using Picture = std::vector<std::string>; // 24 rows of 12 dots

// The fixture's glyphs in a Font-A cell of 12 x 24: FONT_ASCENT 18 and
// FONT_DESCENT 4 leave two spare rows, one above and one below, so the
// baseline lies under row 19 (from 1); each glyph is centred in the width.
const Picture kLetterA = {
    "000000000000", "001111111100", "001000000000", "001000000000", "001111110000", "001000000000",
    "001000000000", "001000000000", "000000000100", "000000001000", "000000010000", "000000100000",
    "000001000000", "000010000000", "000100000000", "001000000000", "000000000000", "001000000100",
    "000100001000", "000010010000", "000001100000", "000000000000", "001010101000", "000000000000"};
// Stands on the baseline: its lowest dots are in row 19, counted from 1.
const Picture kPound = {
    "000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000",
    "000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000",
    "000000000000", "000001100000", "000010010000", "000010000000", "000011100000", "000010000000",
    "000011110000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000"};
// Lies wholly below the baseline, in rows 20 to 22 counted from 1, so an import that dropped the
// descent would lose it.
const Picture kEuro = {
    "000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000",
    "000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000",
    "000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000",
    "000000000000", "000111111000", "000100001000", "000111111000", "000000000000", "000000000000"};

// Reads the dots through DotSet, so pictures taken under different scan types and bit orders can
// be compared directly. The full 24 by 12 grid is read even when the model's cell is smaller, so a
// dot outside the cell shows up as a difference.
Picture PictureOf(const Program& p, int slot, int font) {
    Picture picture;
    for (int r = 0; r < kFontRows; ++r) {
        std::string row;
        for (int c = 0; c < kFontCols; ++c)
            row += DotSet(p, slot, font, r, c) ? '1' : '0';
        picture.push_back(row);
    }
    return picture;
}

// A Font-A picture moved `columns` to the left, as a narrower cell centres it.
Picture ShiftedLeft(const Picture& picture, int columns) {
    // Cuts the leftmost columns off and fills up with blanks on the right, so rows keep their 12
    // characters and still compare with PictureOf. With 2 columns, "001111111100" becomes
    // "111111110000". Dots in the columns cut off would be lost, so those have to be blank.
    Picture out;
    for (const std::string& row : picture)
        out.push_back(row.substr(static_cast<size_t>(columns)) +
                      std::string(static_cast<size_t>(columns), '0'));
    return out;
}

struct CliRun {
    int status;
    std::string out, err;
};

struct ImportExportTest : ::testing::Test {
    TempDir dir; // the program folder and the files of each test
    TestHost host;

    // Each test gets a fresh folder with this table. Standard has no record here, yet --model
    // accepts it.
    ImportExportTest() {
        dir.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n" +
                                    kColLsb + "\r\n" + kRowMsb + "\r\n" + kRowLsb + "\r\n" +
                                    kSmall + "\r\n");
    }

    // The first argument chooses the command, so the list must not be empty, and anything but
    // "import" goes to the export. Going past RunCli lets the tests supply their own host.
    CliRun Run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status =
            (args[0] == "import" ? RunImport : RunExport)(args, dir.path(), host, out, err);
        return {status, out.str(), err.str()};
    }

    // The program as the window program stands after opening the file under
    // the model and font.
    void Open(Program& p, const std::string& record, int font, const std::string& file) {
        // The order matters: the glyph lines are stored under the model and font selected at that
        // moment, so both have to be in place before the file is read.
        test::StartOnStandard(p, host);
        if (!record.empty())
            test::ApplyRecord(p, host, record);
        if (font == 1)
            SelectFont(p, host, 1);
        // A fatal check ends only this function. The caller goes on with the program as it stands,
        // and its picture comparisons then fail too.
        ASSERT_EQ(StoreGlyphLines(p, dir.Read(file)), kGlyphCount);
    }
};

TEST_F(ImportExportTest, BitmapFontGivesItsDotsInEveryScanTypeAndBitOrder) {
    // The first four cases cover both scan types with both bit orders in Font-A; the last two
    // repeat the two extremes in Font-B.
    struct Case {
        const char* model;
        std::string record;
        int font;
    } cases[] = {
        {"Standard", "", 0},    {"ColLsb", kColLsb, 0}, {"RowMsb", kRowMsb, 0},
        {"RowLsb", kRowLsb, 0}, {"Standard", "", 1},    {"RowLsb", kRowLsb, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.model) + (c.font ? " Font-B" : " Font-A"));
        std::vector<std::string> args = {"import",  "--font", kKnownDots,
                                         "--chars", "A£€",    "--model",
                                         c.model,   "-o",     dir.File("known.cgh")};
        if (c.font == 1)
            args.push_back("--font-b");
        const CliRun run = Run(args);
        ASSERT_EQ(run.status, kExitDone) << run.err;
        EXPECT_EQ(run.err, "");

        Program p;
        Open(p, c.record, c.font, "known.cgh");
        // The dots of the three glyphs are 8, 4 and 6 wide. Centred in 12 columns they start at 2,
        // 4 and 3; in 9 columns, with halves rounded down, at 0, 2 and 1. One shift of 2 therefore
        // serves all three.
        const int shift = c.font == 0 ? 0 : 2; // Font-B's cell is 9 dots wide
        EXPECT_EQ(PictureOf(p, 0, c.font), ShiftedLeft(kLetterA, shift));
        EXPECT_EQ(PictureOf(p, 1, c.font), ShiftedLeft(kPound, shift));
        EXPECT_EQ(PictureOf(p, 2, c.font), ShiftedLeft(kEuro, shift));
        // Codes that received no character must hold the same blank picture as the dummy slot.
        for (int slot = 3; slot < kGlyphCount; ++slot)
            ASSERT_EQ(PictureOf(p, slot, c.font), PictureOf(p, kDummySlot, c.font)) << slot;
    }
    // The letter's glyph line, worked out by hand from the picture above.
    Run({"import", "--font", kKnownDots, "--chars", "A", "-o", dir.File("a.cgh")});
    // Standard packs each column from top to bottom into three bytes, the top dot in the highest
    // bit. The third column has dots in rows 2 to 8, 16, 18 and 23, which gives 7F 01 42 after the
    // six zero bytes of the two empty columns.
    EXPECT_EQ(GlyphLines(dir.Read("a.cgh"))[0],
              "HD 0000000000007F014248022048041248080848100A482010404022408040000000000000  ;80h");
    Run({"import", "--font", kKnownDots, "--chars", "A", "--model", "RowMsb", "-o",
         dir.File("a.cgh")});
    // By rows, each row takes two bytes with the left dot in the highest bit and four unused bits
    // at the end. Row 2, "001111111100", becomes 3FC0.
    EXPECT_EQ(GlyphLines(dir.Read("a.cgh"))[0],
              "HD 00003FC0200020003F00200020002000004000800100020004000800100020000000204010800900"
              "060000002A800000  ;80h");
}

TEST_F(ImportExportTest, ImportWritesTheFileTheMapAndAHeader) {
    // The arguments vary the spelling on purpose: a space after a comma, a small u, a start code
    // with its h, and the long --output. Three characters from FDh fill the set exactly up to FFh.
    const CliRun run = Run({"import", "--font", kKnownDots, "--codepoints", "U+00A3, u+20ac,U+0041",
                            "--start", "FDh", "--output", dir.File("set.cgh")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_NE(run.out.find("3 characters of known-dots.bdf in codes FDh to FFh of Font-A"),
              std::string::npos)
        << run.out;
    const std::string cgh = dir.Read("set.cgh");
    EXPECT_EQ(cgh.rfind(";   Standard\r\n; ===== Font-A =====   12-15-2026\r\n"
                        "; Imported from known-dots.bdf\r\n;\r\n"
                        "; ===== 80h =====\r\n",
                        0),
              0u)
        << cgh;
    // The map takes its name from the output file and lists the characters in the order given, not
    // by code point.
    EXPECT_EQ(dir.Read("set.map"), "; Codes of Font-A, model Standard, and the characters of "
                                   "known-dots.bdf they hold\r\n"
                                   "; code  Unicode  character\r\n"
                                   "FDh  U+00A3  £\r\n"
                                   "FEh  U+20AC  €\r\n"
                                   "FFh  U+0041  A\r\n");
    Program p;
    Open(p, "", 0, "set.cgh");
    // Slot 127 is FFh less 80h, where U+0041 lands as the third character from FDh.
    EXPECT_EQ(PictureOf(p, 127, 0), kLetterA);
}

TEST_F(ImportExportTest, MissingCharacterIsReportedAndLeftBlank) {
    // An existing output file is replaced when the import succeeds; FailuresWriteNothing covers
    // the opposite case.
    dir.Write("set.cgh", "an older file");
    const CliRun run =
        Run({"import", "--font", kKnownDots, "--chars", "AZ£", "-o", dir.File("set.cgh")});
    // One missing character is a warning, not a failure, as long as others can be drawn.
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.err, "quillet-cli: " + kKnownDots +
                           " has no glyph for U+005A \"Z\"; code 81h is left blank\n");
    EXPECT_NE(run.out.find("(1 left blank)"), std::string::npos) << run.out;
    const std::string map = dir.Read("set.map");
    // The missing character keeps its line in the map but as a comment, so code 81h is explained
    // without being mapped to anything.
    EXPECT_NE(map.find("\r\n80h  U+0041  A\r\n; 81h  U+005A  not in the font: left blank\r\n"
                       "82h  U+00A3  £\r\n"),
              std::string::npos)
        << map;
    Program p;
    Open(p, "", 0, "set.cgh");
    EXPECT_EQ(PictureOf(p, 0, 0), kLetterA);
    EXPECT_EQ(PictureOf(p, 1, 0), PictureOf(p, kDummySlot, 0));
    // The pound sign stays at 82h: a missing character uses up its code and does not move the
    // later ones forward.
    EXPECT_EQ(PictureOf(p, 2, 0), kPound);
}

TEST_F(ImportExportTest, FailuresWriteNothing) {
    dir.Write("not-a-font.ttf", "Just some text, not a font.\n");
    const std::string many(129, 'A');
    // The 1112064 of the second case is the 1114112 code points up to U+10FFFF less the 2048
    // surrogates. In the third, 17 characters from F0h would end at F0h + 16 = 100h, one past the
    // last code.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--font", kKnownDots, "--chars", many},
         "import: 129 characters given; a set holds at most 128 (codes 80h to FFh)"},
        {{"--font", kKnownDots, "--codepoints", "U+0000-U+10FFFF"},
         "import: 1112064 characters given; a set holds at most 128 (codes 80h to FFh)"},
        {{"--font", kKnownDots, "--chars", "0123456789ABCDEFG", "--start", "F0"},
         "import: 17 characters from code F0h run past FFh (the last would be 100h)"},
        {{"--font", dir.File("not-a-font.ttf"), "--chars", "A"},
         dir.File("not-a-font.ttf") + ": not a font file that FreeType reads, or a damaged one"},
        {{"--font", dir.File("absent.ttf"), "--chars", "A"},
         dir.File("absent.ttf") + ": cannot be read: No such file or directory"},
        {{"--font", kKnownDots, "--chars", "A", "--model", "Absent"},
         "model \"Absent\" is not in " + dir.File("Models.Dat") +
             " (quillet-cli models lists its models)"},
    };
    for (const Case& c : cases) {
        // Written afresh for each case, so that a file changed by one case cannot make the next
        // one fail as well.
        dir.Write("set.cgh", "an older file");
        std::vector<std::string> args = {"import", "-o", dir.File("set.cgh")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, kExitUsage) << c.error;
        EXPECT_EQ(run.err, "quillet-cli: " + c.error + "\n");
        EXPECT_EQ(dir.Read("set.cgh"), "an older file");
        // The map counts as output too: a failed import must not leave one beside the old font
        // file.
        EXPECT_FALSE(dir.Exists("set.map")) << c.error;
    }

    // A font cut short opens, but its glyphs draw nothing.
    std::string font;
    // Needs the real font from the system; the fatal check names the package to install.
    ASSERT_TRUE(ReadWholeFile(kLiberationSans, font)) << "fonts-liberation is not installed";
    dir.Write("cut.ttf", font.substr(0, font.size() / 3));
    dir.Write("set.cgh", "an older file");
    const CliRun run =
        Run({"import", "--font", dir.File("cut.ttf"), "--chars", "AZ£", "-o", dir.File("set.cgh")});
    // With not one drawable character the import fails, whereas the missing "Z" of the test above
    // still gave a file. The warnings for the single characters come first and the reason for the
    // failure last.
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "quillet-cli: " + dir.File("cut.ttf") +
                           " draws nothing for U+0041 \"A\"; code 80h is left blank\n"
                           "quillet-cli: " +
                           dir.File("cut.ttf") +
                           " draws nothing for U+005A \"Z\"; code 81h is left blank\n"
                           "quillet-cli: " +
                           dir.File("cut.ttf") +
                           " draws nothing for U+00A3 \"£\"; code 82h is left blank\n"
                           "quillet-cli: " +
                           dir.File("cut.ttf") +
                           ": none of the characters has a glyph with dots\n");
    EXPECT_EQ(dir.Read("set.cgh"), "an older file");
    EXPECT_FALSE(dir.Exists("set.map"));
}

TEST_F(ImportExportTest, UsageErrorsNameTheOption) {
    // The texts are compared whole, so each run must report one error and stop. A bad option comes
    // before a missing one: "--keep-positions=1" is refused for its value although --font is
    // missing too. The file names are of files this test does not create, so these errors have to
    // come before any file is opened.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"import", "--chars", "A", "-o", "x.cgh"}, "import: --font FILE is missing"},
        {{"import", "--font", "f.ttf", "--chars", "A"}, "import: -o OUT.cgh is missing"},
        {{"import", "--font", "f.ttf", "--chars", "A", "-o", "x.txt"},
         "import: -o must name a .cgh file, not \"x.txt\""},
        {{"import", "--font", "f.ttf", "-o", "x.cgh"},
         "import: give the characters with either --chars, --codepoints or --text"},
        {{"import", "--font", "f.ttf", "--chars", "A", "--codepoints", "U+41", "-o", "x.cgh"},
         "import: give the characters with either --chars, --codepoints or --text"},
        {{"import", "--font", "f.ttf", "--chars", "A", "--start", "7F", "-o", "x.cgh"},
         "import: --start takes a code from 80 to FF, not \"7F\""},
        {{"import", "--font", "f.ttf", "--chars", "\xC3", "-o", "x.cgh"},
         "import: --chars is not UTF-8 text"},
        {{"import", "--font", "f.ttf", "--codepoints", "U+D800", "-o", "x.cgh"},
         "import: --codepoints takes items such as U+20AC or U+0041-U+005A, not \"U+D800\""},
        {{"import", "--font", "f.ttf", "--codepoints", "U+42-U+41", "-o", "x.cgh"},
         "import: --codepoints takes items such as U+20AC or U+0041-U+005A, not \"U+42-U+41\""},
        {{"import", "--font", "f.ttf", "--chars", "A", "--size", "0", "-o", "x.cgh"},
         "import: --size takes a pixel size from 1 to 48, not \"0\""},
        {{"import", "--font", "f.ttf", "--chars", "A", "--size=12px", "-o", "x.cgh"},
         "import: --size takes a pixel size from 1 to 48, not \"12px\""},
        {{"import", "--keep-positions=1"}, "import: --keep-positions takes no value"},
        {{"import", "--font", "f.ttf", "--font", "g.ttf"}, "import: --font is given twice"},
        {{"import", "--font-b=yes"}, "import: --font-b takes no value"},
        {{"export", "--png", "s.png"}, "export: give --font-a A.cgh, --font-b B.cgh or both"},
        {{"export", "--font-a", "a.cgh"},
         "export: give --png SHEET.png, --bdf OUT.bdf, --text OUT.txt, --pdf PROOF.pdf or more "
         "than one"},
        {{"export", "--font-a", "a.cgh", "--font-b", "b.cgh", "--bdf", "o.bdf"},
         "export: a BDF font holds one font: give --font-a or --font-b with --bdf"},
        {{"export", "--font-a", "a.cgh", "stray"}, "export: unexpected argument \"stray\""},
        {{"export", "--scale", "2"}, "export: unknown option \"--scale\""},
    };
    for (const Case& c : cases) {
        const CliRun run = Run(c.args);
        EXPECT_EQ(run.status, kExitUsage) << c.error;
        EXPECT_EQ(run.err, std::string("quillet-cli: ") + c.error + "\n");
        EXPECT_EQ(run.out, "");
    }
}

TEST(CodepointTextTest, Utf8AndCodepointLists) {
    std::vector<char32_t> cps;
    // One character for each length of UTF-8 sequence, from one byte to four.
    ASSERT_TRUE(DecodeUtf8("A\xC2\xA3\xE2\x82\xAC\xF0\x9F\x98\x80", cps));
    EXPECT_EQ(cps, (std::vector<char32_t>{0x41, 0xA3, 0x20AC, 0x1F600}));
    // Encoding each character and decoding it again must give the same code point.
    for (char32_t cp : cps) {
        std::vector<char32_t> back;
        ASSERT_TRUE(DecodeUtf8(EncodeUtf8(cp), back));
        EXPECT_EQ(back, std::vector<char32_t>{cp});
    }
    // In order: an overlong form of "/", the surrogate U+D800, a value above U+10FFFF, a sequence
    // that stops one byte short, and a continuation byte with no lead.
    for (const char* bad : {"\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xE2\x82", "\x80"}) {
        std::vector<char32_t> none;
        EXPECT_FALSE(DecodeUtf8(bad, none)) << bad;
    }

    std::vector<char32_t> list;
    std::string error;
    // The last range spans the surrogates, which are left out, so U+D7FF is followed directly by
    // U+E000.
    ASSERT_TRUE(ParseCodepoints("U+20AC, u+a3,U+0041-U+0043,U+D7FF-U+E000", 128, list, error))
        << error;
    EXPECT_EQ(list, (std::vector<char32_t>{0x20AC, 0xA3, 0x41, 0x42, 0x43, 0xD7FF, 0xE000}));
    list.clear();
    // U+0080 to U+00FF is exactly 128 characters, the most a set holds. The range one longer,
    // below, has to fail and give its count of 129.
    EXPECT_TRUE(ParseCodepoints("U+0080-U+00FF", 128, list, error));
    EXPECT_EQ(list.size(), 128u);
    list.clear();
    EXPECT_FALSE(ParseCodepoints("U+0080-U+0100", 128, list, error));
    EXPECT_EQ(error, "129 characters given; a set holds at most 128 (codes 80h to FFh)");
    // In order: nothing at all, no digits, no U+ prefix, a value above U+10FFFF, eight digits, and
    // an empty item between two commas.
    for (const char* bad : {"", "U+", "20AC", "U+110000", "U+12345678", "U+41,,U+42"}) {
        list.clear();
        EXPECT_FALSE(ParseCodepoints(bad, 128, list, error)) << bad;
    }
    // The extension is recognised in capitals as well and is replaced, with the folder kept.
    EXPECT_EQ(MapPathFor("/x/set.CGH"), "/x/set.map");
}

// Glyph rows (from 0) that hold dots, and the columns.
struct Ink {
    // The limits start out crossed, so the first dot found sets all four. A glyph with no dots
    // keeps right at -1, which the test below takes as blank.
    int top = kFontRows, bottom = -1, left = kFontCols, right = -1;
};

// Searches the full 24 by 12 grid, not just the model's cell, so that dots outside the cell widen
// the limits and are caught.
Ink InkOf(const Program& p, int slot, int font) {
    Ink ink;
    for (int r = 0; r < kFontRows; ++r)
        for (int c = 0; c < kFontCols; ++c)
            if (DotSet(p, slot, font, r, c)) {
                ink.top = std::min(ink.top, r);
                ink.bottom = std::max(ink.bottom, r);
                ink.left = std::min(ink.left, c);
                ink.right = std::max(ink.right, c);
            }
    return ink;
}

TEST_F(ImportExportTest, TrueTypeGlyphsSitInTheCellOnOneBaseline) {
    std::string font;
    ASSERT_TRUE(ReadWholeFile(kLiberationSans, font)) << "fonts-liberation is not installed";
    struct Case {
        const char* name;
        std::string record;
        int font;
    } cases[] = {{"Standard Font-A", "", 0}, {"Standard Font-B", "", 1}, {"Small", kSmall, 0}};
    // The checks below go by position in this list: 0 is H, 1 x, 2 g, 3 p, 4 Å and 5 W. Add new
    // characters at the end.
    const std::vector<char32_t> text = {U'H', U'x', U'g', U'p', U'Å', U'W', U'€'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program p;
        test::StartOnStandard(p, host);
        if (!c.record.empty())
            test::ApplyRecord(p, host, c.record);
        if (c.font == 1)
            SelectFont(p, host, 1);
        // Taken after the model and font are set, because the cell and the standard sizes differ
        // between the cases.
        const FontGeometry& g = p.Geometry(c.font);
        std::vector<ImportedCharacter> result;
        std::string error;
        ASSERT_TRUE(ImportGlyphs(p, font, text, {}, result, error)) << error;
        ASSERT_EQ(result.size(), text.size());

        std::vector<Ink> inks;
        for (size_t i = 0; i < text.size(); ++i) {
            SCOPED_TRACE(static_cast<int>(i));
            EXPECT_EQ(result[i].state, GlyphState::Drawn);
            const Ink ink = InkOf(p, static_cast<int>(i), c.font);
            // Has to stop the test here: the limits of a blank glyph are still crossed and mean
            // nothing in the checks that follow.
            ASSERT_GE(ink.right, 0) << "blank glyph";
            // Inside the cell, no wider than the standard width (Font-B: its
            // cell, too narrow to spare a column), centred.
            EXPECT_LT(ink.bottom, g.SizeH);
            EXPECT_LT(ink.right, g.SizeW);
            EXPECT_LE(ink.right - ink.left + 1, c.font == 1 ? g.SizeW : g.StdW);
            // Compares the blank columns on the left with those on the right. An odd number to
            // share out leaves them one apart, as with dots in columns 2 to 8 of a 12-wide cell,
            // which leave 2 and 3.
            EXPECT_LE(std::abs(ink.left - (g.SizeW - 1 - ink.right)), 1);
            inks.push_back(ink);
        }
        // H and x stand on one baseline; g and p hang below it; H is taller than x.
        EXPECT_EQ(inks[0].bottom, inks[1].bottom);
        EXPECT_EQ(inks[0].bottom, inks[5].bottom);
        EXPECT_GT(inks[2].bottom, inks[0].bottom);
        EXPECT_EQ(inks[2].bottom, inks[3].bottom);
        EXPECT_LT(inks[0].top, inks[1].top);
        EXPECT_LT(inks[4].top, inks[0].top); // the ring of Å above H
        // The font's ascender and descender fill the guide, not a sliver of it.
        EXPECT_GE(inks[3].bottom - inks[4].top + 1, g.StdH - 4);
    }
}

TEST_F(ImportExportTest, BdfExportThenImportIsTheIdentity) {
    for (int font : {0, 1}) {
        SCOPED_TRACE(font);
        Program p;
        test::StartOnStandard(p, host);
        if (font == 1)
            SelectFont(p, host, 1);
        // Dots scattered over every cell, up to its edges.
        unsigned seed = 12345;
        // Rows count from 1, and a row string holds both fonts: Font-A in characters 0 to 11 and
        // Font-B from 12 on, hence the 12 * font in the column index.
        for (int slot = 0; slot < kGlyphCount; ++slot)
            for (int r = 1; r <= p.SizeH; ++r)
                for (int c = 0; c < p.SizeW; ++c) {
                    // A fixed seed and unsigned arithmetic, which wraps round by definition, give
                    // the same dots in each run, so a failure can be repeated.
                    seed = seed * 1103515245u + 12345u;
                    // Sets a dot when the value divides by 3, so about one dot in three is set.
                    p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(r)]
                              [static_cast<size_t>(12 * font + c)] = (seed >> 16) % 3 ? '0' : '1';
                }
        const std::string cgh = FontFileText(p, ";");
        dir.Write("set.cgh", cgh);
        const std::string fontOption = font == 0 ? "--font-a" : "--font-b";
        CliRun run = Run({"export", fontOption, dir.File("set.cgh"), "--bdf", dir.File("set.bdf")});
        ASSERT_EQ(run.status, kExitDone) << run.err;

        // U+0080 to U+00FF names the 128 codes of the exported font, and the import fills codes
        // from 80h up, so each glyph returns to the slot it came from.
        std::vector<std::string> args = {
            "import",        "--font", dir.File("set.bdf"), "--codepoints",
            "U+0080-U+00FF", "-o",     dir.File("back.cgh")};
        if (font == 1)
            args.push_back("--font-b");
        run = Run(args);
        ASSERT_EQ(run.status, kExitDone) << run.err;
        // No warning may appear: each glyph has to be found and to fit without being squeezed or
        // cut.
        EXPECT_EQ(run.err, "");
        // Only the glyph lines are compared, because the comment headers name different origins.
        EXPECT_EQ(GlyphLines(dir.Read("back.cgh")), GlyphLines(cgh));
    }
}

TEST_F(ImportExportTest, BdfFontIsOneFreeTypeReads) {
    Program p;
    test::StartOnStandard(p, host);
    p.FontData[0][1] = "100000000001" + std::string(12, '0'); // code 80h: row 1, both edges
    // The far corner from the dots above, so the last code, row and column of the cell are all
    // covered.
    p.FontData[127][24] = "000000000001" + std::string(12, '0');
    dir.Write("a.cgh", FontFileText(p, ";"));
    ASSERT_EQ(Run({"export", "--font-a", dir.File("a.cgh"), "--bdf", dir.File("a.bdf")}).status,
              kExitDone);
    const std::string bdf = dir.Read("a.bdf");
    EXPECT_EQ(bdf.rfind("STARTFONT 2.1\n", 0), 0u);
    // ENCODING 128 is code 80h, and the width of 500 is 12 of 24 in thousandths. The bitmap row is
    // the 12 dots 100000000001 with four zero bits added to fill two bytes, which gives 8010. The
    // -6 puts the foot of the box six rows below the baseline.
    EXPECT_NE(bdf.find("STARTCHAR C80\nENCODING 128\nSWIDTH 500 0\nDWIDTH 12 0\n"
                       "BBX 12 24 0 -6\nBITMAP\n8010\n0000\n"),
              std::string::npos);
    EXPECT_NE(bdf.find("STARTCHAR CFF\n"), std::string::npos);
    // The last row of the last glyph, 000000000001, pads to 0010 in the same way. The pattern also
    // shows that nothing follows the glyph but the end of the font.
    EXPECT_NE(bdf.find("0000\n0010\nENDCHAR\nENDFONT\n"), std::string::npos);

    const test::OpenedFont font(bdf);
    FT_Face face = font.face();
    ASSERT_NE(face, nullptr);
    EXPECT_STREQ(face->family_name, "Standard Font A");
    EXPECT_TRUE(FT_IS_FIXED_WIDTH(face));
    ASSERT_EQ(face->num_fixed_sizes, 1);
    EXPECT_EQ(face->available_sizes[0].height, 24);
    EXPECT_EQ(face->available_sizes[0].width, 12);
    // Codes 80h to FFh in the font's own character map, as its registry says.
    ASSERT_EQ(face->num_charmaps, 1);
    ASSERT_EQ(FT_Set_Charmap(face, face->charmaps[0]), 0);
    for (FT_ULong code = 0x80; code <= 0xFF; ++code)
        EXPECT_NE(FT_Get_Char_Index(face, code), 0u) << code;
    // FreeType returns index 0 for a code without a glyph, so the font has to begin at 80h and not
    // before.
    EXPECT_EQ(FT_Get_Char_Index(face, 0x7F), 0u);
}

// Has the box-drawing characters and the per mille sign that the tests below import.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

TEST_F(ImportExportTest, ImportOptionsGiveTheDotsOfTheSharedImport) {
    std::string font;
    ASSERT_TRUE(ReadWholeFile(kDejaVuSans, font)) << "fonts-dejavu-core is not installed";
    // Each case gives the same settings twice, as command-line options and as the ImportOptions
    // for a direct call. Start code 90 corresponds to first slot 0x10, since 90h less 80h is 10h.
    struct Case {
        std::vector<std::string> options;
        int fontIndex;
        ImportOptions import;
        GlyphFit perMille;
    } cases[] = {
        {{"--font-b"}, 1, {}, GlyphFit::Squeezed},
        {{"--size", "14", "--start", "90"}, 0, {0x10, false, 14}, GlyphFit::Squeezed},
        // In place at a size of its own, per mille is wider than the cell.
        {{"--keep-positions", "--size=16"}, 0, {0, true, 16}, GlyphFit::Cut},
    };
    // Has to hold the same characters in the same order as the --chars text below. The per mille
    // sign must stay last, at position 9, because the fit checks depend on it.
    const std::vector<char32_t> text = {U'┌', U'─', U'H', U'A', U'M', U'g', U'n', U'o', U'u', U'‰'};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.options[0]);
        std::vector<std::string> args = {"import",     "--font", kDejaVuSans,        "--chars",
                                         "┌─HAMgnou‰", "-o",     dir.File("set.cgh")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = Run(args);
        ASSERT_EQ(run.status, kExitDone) << run.err;

        // The window program calls the same import with the same options.
        Program direct;
        test::StartOnStandard(direct, host);
        if (c.fontIndex == 1)
            SelectFont(direct, host, 1);
        // These results say how each character fitted, which the output file does not record, so
        // the direct call supplies both the expected dots and the expected warning.
        std::vector<ImportedCharacter> result;
        std::string error;
        ASSERT_TRUE(ImportGlyphs(direct, font, text, c.import, result, error)) << error;
        Program p;
        Open(p, "", c.fontIndex, "set.cgh");
        // All 128 slots are compared, so a character at the wrong start code or a mark in an
        // unused slot is found too.
        for (int slot = 0; slot < kGlyphCount; ++slot)
            ASSERT_EQ(PictureOf(p, slot, c.fontIndex), PictureOf(direct, slot, c.fontIndex))
                << slot;
        // Only per mille has no room, at the sizes of each case.
        const std::string code = CodeLabel(c.import.firstSlot + 9);
        // Stops one short of the end, leaving out the per mille sign, which is checked by itself
        // below.
        for (size_t i = 0; i + 1 < text.size(); ++i)
            EXPECT_EQ(result[i].fit, GlyphFit::Whole) << i;
        EXPECT_EQ(result[9].fit, c.perMille);
        const std::string head = "quillet-cli: " + kDejaVuSans + ": U+2030 \"‰\" ";
        if (c.perMille == GlyphFit::Squeezed)
            EXPECT_EQ(run.err, head + "cannot be drawn legibly in " + (c.fontIndex ? "9" : "12") +
                                   " x 24 dots; code " + code + " holds it squeezed\n");
        else
            EXPECT_EQ(run.err, head + "reaches beyond the cell in its place; code " + code +
                                   " holds it cut at the edge\n");
    }
    // The same H fits whole in place at size 16 above; at 30 it passes the edge. That is still
    // only a warning, and the file is written.
    const CliRun cut = Run({"import", "--font", kDejaVuSans, "--chars", "H", "--keep-positions",
                            "--size", "30", "-o", dir.File("cut.cgh")});
    EXPECT_EQ(cut.status, kExitDone);
    EXPECT_EQ(cut.err, "quillet-cli: " + kDejaVuSans +
                           ": U+0048 \"H\" reaches beyond the cell in its place; code 80h holds "
                           "it cut at the edge\n");
}

TEST_F(ImportExportTest, BdfExportBesideACodeMapIsAUnicodeFont) {
    // The import writes shop.map beside the font file. The export below is not told of it and has
    // to find it by name. Starting at A0 keeps the codes apart from both the default start and the
    // code points.
    CliRun run = Run({"import", "--font", kDejaVuSans, "--chars", "€£Ж─", "--start", "A0", "-o",
                      dir.File("shop.cgh")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    run = Run({"export", "--font-a", dir.File("shop.cgh"), "--bdf", dir.File("shop.bdf")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.out, dir.File("shop.bdf") + ": Font-A, 12 x 24 dots, the Unicode characters of " +
                           dir.File("shop.map") + "\n");
    const std::string bdf = dir.Read("shop.bdf");
    EXPECT_NE(bdf.find("-ISO10646-1\n"), std::string::npos);
    // Only the four mapped characters go into the font, not all 128 codes.
    EXPECT_NE(bdf.find("CHARS 4\n"), std::string::npos);

    const test::OpenedFont font(bdf);
    ASSERT_NE(font.face(), nullptr);
    // FreeType returns 0 on success, so this proves that the font offers a Unicode map.
    EXPECT_EQ(FT_Select_Charmap(font.face(), FT_ENCODING_UNICODE), 0);
    for (FT_ULong cp : {0x20ACu, 0xA3u, 0x416u, 0x2500u})
        EXPECT_NE(FT_Get_Char_Index(font.face(), cp), 0u) << cp;

    // Back through the Unicode map: the same glyphs at the same codes.
    run = Run({"import", "--font", dir.File("shop.bdf"), "--chars", "€£Ж─", "--start", "A0", "-o",
               dir.File("back.cgh")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    // The blank codes are compared as well, so nothing may appear outside A0h to A3h on the way
    // through BDF.
    EXPECT_EQ(GlyphLines(dir.Read("back.cgh")), GlyphLines(dir.Read("shop.cgh")));

    // A damaged map is reported, and nothing is written.
    dir.Write("shop.map", "A0h  U+20AC\r\nA1h  pound\r\n");
    // Uses a new output name because shop.bdf is left from the first export, and the check below
    // could not tell that file from one written now.
    run = Run({"export", "--font-a", dir.File("shop.cgh"), "--bdf", dir.File("other.bdf")});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "quillet-cli: " + dir.File("shop.map") +
                           ": line 2 is not a code and a code point such as \"80h  U+20AC\"\n");
    EXPECT_FALSE(dir.Exists("other.bdf"));
}

// Returns a default image when the file cannot be opened or decoded, so callers check the size
// before they look at pixels.
GreyImage ReadPng(const std::string& path) {
    png_image info{};
    // libpng requires the version to be set before the read begins, with the rest of the structure
    // zeroed.
    info.version = PNG_IMAGE_VERSION;
    GreyImage image;
    if (!png_image_begin_read_from_file(&info, path.c_str()))
        return image;
    // Has to be set between the two libpng calls: PNG_IMAGE_SIZE works out the buffer from the
    // format, here one byte for each pixel.
    info.format = PNG_FORMAT_GRAY;
    image.width = static_cast<int>(info.width);
    image.height = static_cast<int>(info.height);
    image.pixels.resize(PNG_IMAGE_SIZE(info));
    if (!png_image_finish_read(&info, nullptr, image.pixels.data(), 0, nullptr))
        image = GreyImage{};
    return image;
}

TEST_F(ImportExportTest, PngSheetShowsTheGridAndTheDots) {
    Program p;
    test::StartOnStandard(p, host);
    p.FontData[0][1] = "100000000000" + std::string(12, '0');    // 80h: top left dot
    p.FontData[127][24] = "000000000001" + std::string(12, '0'); // FFh: bottom right dot
    dir.Write("a.cgh", FontFileText(p, ";"));
    // The first file is already written, so the program can be switched to Font-B and its dots
    // changed for the second one.
    SelectFont(p, host, 1);
    p.FontData[127][24] = std::string(12, '0') + "000000001000"; // FFh of Font-B: its last column
    dir.Write("b.cgh", FontFileText(p, ";"));

    CliRun run = Run({"export", "--font-a", dir.File("a.cgh"), "--png", dir.File("a.png")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.out, dir.File("a.png") + ": a sheet of 841 x 839 pixels\n");
    const GreyImage a = ReadPng(dir.File("a.png"));
    // A cell is 12 x 4 = 48 pixels and one line wide, 24 x 4 = 96 and one line high. Sixteen
    // columns of 49 from the line at 48 end with a line at 832, and eight rows of 97 from the line
    // at 54 end with one at 830. Eight pixels of margin beyond these make 841 x 839.
    ASSERT_EQ(a.width, 841);
    ASSERT_EQ(a.height, 839);
    // Dots are 4 x 4 pixels; the grid's first cell starts at 49, 55 inside its lines.
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(a.At(49 + d, 55 + d), kSheetInk);
        // FFh is the last of 16 columns and 8 rows, so its cell starts at 49 + 15 x 49 = 784 and
        // 55 + 7 x 97 = 734. Its last dot is 11 x 4 and 23 x 4 further on, at 828 and 826.
        EXPECT_EQ(a.At(828 + d, 826 + d), kSheetInk); // FFh, row 24, column 12
    }
    // The pixel straight after the first dot: dots are exactly four wide and must not run into the
    // next one.
    EXPECT_EQ(a.At(53, 55), kSheetPaper);
    EXPECT_EQ(a.At(48, 55), kSheetLine);
    EXPECT_EQ(a.At(832, 826), kSheetLine);
    EXPECT_EQ(a.At(827, 826), kSheetPaper);
    EXPECT_EQ(a.At(828, 830), kSheetLine); // the grid's bottom line
    // Labels: "80h" left of the first row, "0h" above the first column.
    const auto inkIn = [&a](int x0, int y0, int x1, int y1) {
        // Counts the ink pixels of an area whose right and lower limits are not included.
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += a.At(x, y) == kSheetInk;
        return count;
    };
    // The labels are checked by their amount of ink and not by shape, so a change of lettering
    // passes while a missing label does not.
    EXPECT_GT(inkIn(8, 55, 42, 152), 20);
    EXPECT_GT(inkIn(49, 34, 97, 48), 10);
    // The top eight rows of pixels are margin and must stay clear of labels.
    EXPECT_EQ(inkIn(0, 0, 841, 8), 0);

    run = Run({"export", "--font-a", dir.File("a.cgh"), "--font-b", dir.File("b.cgh"), "--png",
               dir.File("ab.png")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const GreyImage ab = ReadPng(dir.File("ab.png"));
    ASSERT_EQ(ab.width, 841);
    // Twice 839: the panel of Font-B goes below that of Font-A at the same size.
    ASSERT_EQ(ab.height, 1678);
    const SheetLayout layout = LayOutSheet(p, {0, 1});
    // Must be fatal, since the second panel is used by index on the next line.
    ASSERT_EQ(layout.panels.size(), 2u);
    const SheetPanel& b = layout.panels[1];
    EXPECT_EQ(b.DotY(127, 23), 826 + 839);
    // Column 8, counted from 0, is the last of Font-B's nine. Four pixels further right is already
    // the line that closes its narrower cell.
    EXPECT_EQ(ab.At(b.DotX(127, 8), b.DotY(127, 23)), kSheetInk);
    EXPECT_EQ(ab.At(b.DotX(127, 8) + 4, b.DotY(127, 23)), kSheetLine); // Font-B's cell ends
    EXPECT_EQ(ab.At(828, 826), kSheetInk);                             // Font-A's panel above
}

TEST_F(ImportExportTest, AnOutputThatCannotBeWrittenSaysWhy) {
    // A valid font file is made first, so that the export gets past its input and fails only at
    // the output.
    ASSERT_EQ(Run({"import", "--font", kKnownDots, "--chars", "A", "-o", dir.File("a.cgh")}).status,
              kExitDone);
    const std::string nowhere = dir.File("no-such-folder/out.png");
    const CliRun png = Run({"export", "--font-a", dir.File("a.cgh"), "--png", nowhere});
    EXPECT_EQ(png.status, kExitUsage);
    EXPECT_EQ(png.err,
              "quillet-cli: " + nowhere + ": cannot be written: No such file or directory\n");
    const std::string set = dir.File("no-such-folder/set.cgh");
    const CliRun import = Run({"import", "--font", kKnownDots, "--chars", "A", "-o", set});
    EXPECT_EQ(import.err,
              "quillet-cli: " + set + ": cannot be written: No such file or directory\n");
}

// The pictures diff mode shows: a line per row of the model's cell.
TEST_F(ImportExportTest, TextExportDrawsEachGlyphInDots) {
    Program p;
    test::StartOnStandard(p, host);
    p.FontData[0][1] = "100000000000" + std::string(12, '0');    // 80h: top left dot
    p.FontData[127][24] = "000000000001" + std::string(12, '0'); // FFh: bottom right dot
    dir.Write("a.cgh", FontFileText(p, ";"));
    SelectFont(p, host, 1);
    p.FontData[1][2] = std::string(12, '0') + "010000000000"; // 81h of Font-B
    dir.Write("b.cgh", FontFileText(p, ";"));

    // The "-" sends the pictures to standard output instead of a file, where run.out catches them.
    CliRun run = Run(
        {"export", "--font-a", dir.File("a.cgh"), "--font-b", dir.File("b.cgh"), "--text", "-"});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    const std::string blankA = std::string(12, '.') + "\n";
    std::string first = "Font-A 80h\n#...........\n";
    // Starts at 2 because row 1, with its dot, is already in the text.
    for (int row = 2; row <= 24; ++row)
        first += blankA;
    EXPECT_EQ(run.out.substr(0, first.size() + 1), first + "\n");
    // The dot closes FFh of Font-A, and a blank line then leads to Font-B: the fonts follow one
    // another and are not mixed code by code.
    EXPECT_NE(run.out.find(blankA + "...........#\n\nFont-B 80h\n"), std::string::npos);
    // Font-B's cell is its own: 9 x 24 dots on the Standard model.
    EXPECT_NE(run.out.find("Font-B 81h\n.........\n.#.......\n"), std::string::npos)
        << run.out.substr(run.out.find("Font-B 81h"), 60);
    // Two fonts of 128 glyphs, each with a title, 24 rows and a blank line, which makes 26 lines a
    // glyph.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 256 * 26);

    // A glyph of Font-A takes 324 characters, so the file has to equal the first 41472 characters
    // of the earlier output.
    CliRun file = Run({"export", "--font-a", dir.File("a.cgh"), "--text", dir.File("a.txt")});
    ASSERT_EQ(file.status, kExitDone) << file.err;
    // The same pictures in the file: Font-A's 128, "Font-A 80h" and 24 rows each.
    EXPECT_TRUE(dir.Read("a.txt") == run.out.substr(0, 128 * (11 + 24 * 13 + 1)));
}

TEST_F(ImportExportTest, ExportReportsBadInputFiles) {
    // The file can be read but holds no glyphs, which has to give a different message from a file
    // that is absent.
    dir.Write("notes.cgh", "; only comments\r\n");
    // The last case uses the file without glyph lines again but expects the complaint about
    // Font-B, so the model is checked before the file's content.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--font-a", dir.File("absent.cgh")},
         dir.File("absent.cgh") + ": cannot be read: No such file or directory"},
        {{"--font-a", dir.File("notes.cgh")},
         dir.File("notes.cgh") + " holds no glyph lines (\"HD ...\"): not a hex font file"},
        {{"--font-b", dir.File("notes.cgh"), "--model", "Small"},
         "the model \"Small\" has no Font-B"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export", "--png", dir.File("s.png")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.err, "quillet-cli: " + c.error + "\n");
        // An export that fails on its input must not leave an output file behind.
        EXPECT_FALSE(dir.Exists("s.png"));
    }
}

TEST(CliDispatchTest, ImportAndExportAreCommands) {
    // The fixture calls the two commands directly, so this is where their connection to RunCli is
    // checked: both are in the general help, and each name reaches its own command.
    std::ostringstream out, err;
    EXPECT_EQ(RunCli({{"--help"}, "."}, out, err), kExitDone);
    EXPECT_NE(out.str().find("  import --font FILE"), std::string::npos);
    EXPECT_NE(out.str().find("  export [--font-a A.cgh]"), std::string::npos);
    // Both runs write to the same message stream, so the final comparison also fixes that each
    // adds exactly one line.
    std::ostringstream none, message;
    EXPECT_EQ(RunCli({{"import"}, "."}, none, message), kExitUsage);
    EXPECT_EQ(RunCli({{"export"}, "."}, none, message), kExitUsage);
    EXPECT_EQ(message.str(), "quillet-cli: import: --font FILE is missing\n"
                             "quillet-cli: export: give --font-a A.cgh, --font-b B.cgh or both\n");
}

} // namespace
} // namespace quillet::cli
