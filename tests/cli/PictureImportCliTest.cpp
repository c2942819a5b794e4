// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-cli import --image and --sheet.
#include "base/Program.h"
#include "cli/Cli.h"
#include "cli/Help.h"
#include "cli/ImportExport.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontio/GlyphDots.h"
#include "fontio/PngSheet.h"
#include "support/Models.h"
#include "support/Pictures.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace quillet::cli {
namespace {

using test::GlyphLines;
using test::PatchedStandard;

// Two models that differ from the standard one in name and scan type only. The names are padded to
// ten characters because the scan type follows directly after them.
const std::string kRowMsb = PatchedStandard({{1, "RowMsb    "}, {11, "R"}});
const std::string kRowLsb = PatchedStandard({{1, "RowLsb    "}, {11, "RF"}});

using test::GreyPng;

// What one command left behind. Output and errors are kept apart so that a test can demand that a
// failed run prints no result.
struct CliRun {
    int status;
    std::string out, err;
};

// Runs import and export within the test process, against a folder whose model table holds the two
// row-scan models. Standard needs no record there.
struct PictureImportCliTest : ::testing::Test {
    test::TempDir dir;
    test::TestHost host;

    PictureImportCliTest() {
        dir.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n" +
                                    kRowMsb + "\r\n" + kRowLsb + "\r\n");
    }

    // The first argument must be present, as it picks the function: "import" runs RunImport,
    // anything else RunExport. It stays in the list, since both expect the command word in front.
    CliRun Run(std::vector<std::string> args) {
        std::ostringstream out, err;
        const int status =
            (args[0] == "import" ? RunImport : RunExport)(args, dir.path(), host, out, err);
        return {status, out.str(), err.str()};
    }

    // A font set of the model whose every glyph has dots of its own, saved
    // as a hex font file of the font.
    void WritePattern(const std::string& record, int font, const std::string& name) {
        Program p;
        // The standard model is always set up first and a record applied on top, so an empty
        // record means Standard.
        test::StartOnStandard(p, host);
        if (!record.empty())
            test::ApplyRecord(p, host, record);
        // The file text is made from the selected font, so Font-B must be selected before it is
        // written.
        if (font == 1)
            SelectFont(p, host, 1);
        // Dots in the cell only: outside it a glyph has none to show.
        const FontGeometry& g = p.Geometry(font);
        // Dot rows count from 1 and Font-B's columns start at 12. In Font-A, slot 0, row 1, column
        // 0 gives 2 % 7 = 2, a set dot, and column 1 gives 5, an empty one. Each slot shifts the
        // pattern by 5, so neighbouring glyphs differ, and the row factor is 2 for Font-A but 3
        // for Font-B, so swapped fonts are noticed.
        for (int slot = 0; slot < kGlyphCount; ++slot)
            for (int r = 1; r <= g.SizeH; ++r)
                for (int c = 0; c < g.SizeW; ++c)
                    p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(r)]
                              [static_cast<size_t>(12 * font + c)] =
                        (slot * 5 + r * (font + 2) + c * 3) % 7 < 3 ? '1' : '0';
        dir.Write(name, FontFileText(p, ";\r\n"));
    }
};

// Draws known glyphs to a PNG sheet, reads the sheet back and compares, for each model and each
// choice of fonts. A mistake in dot order, cell position or font half would change the glyph
// lines.
TEST_F(PictureImportCliTest, ExportedSheetComesBackExactlyInEveryScanType) {
    for (const char* model : {"Standard", "RowMsb", "RowLsb"}) {
        SCOPED_TRACE(model);
        const std::string record = std::string(model) == "RowMsb"   ? kRowMsb
                                   : std::string(model) == "RowLsb" ? kRowLsb
                                                                    : "";
        WritePattern(record, 0, "a.cgh");
        WritePattern(record, 1, "b.cgh");
        // A sheet of each font alone and one of both.
        for (const std::vector<std::string>& fonts :
             {std::vector<std::string>{"--font-a"}, {"--font-b"}, {"--font-a", "--font-b"}}) {
            std::vector<std::string> args = {"export", "--model", model, "--png",
                                             dir.File("sheet.png")};
            // Both fonts go into one export call, each with its own file, so the last round makes
            // a single sheet of two fonts.
            for (const std::string& f : fonts)
                args.insert(args.end(), {f, dir.File(f == "--font-a" ? "a.cgh" : "b.cgh")});
            const CliRun exported = Run(args);
            ASSERT_EQ(exported.status, kExitDone) << exported.err;
            // Import reads one font at a time, so a sheet of both is imported twice, each time
            // over the same back.cgh.
            for (const std::string& f : fonts) {
                SCOPED_TRACE(f);
                std::vector<std::string> in = {
                    "import", "--sheet", dir.File("sheet.png"), "--model",
                    model,    "-o",      dir.File("back.cgh")};
                // For export --font-b takes a file, but for import it is a bare flag that picks
                // the font; without it Font-A is read.
                if (f == "--font-b")
                    in.push_back("--font-b");
                const CliRun imported = Run(in);
                ASSERT_EQ(imported.status, kExitDone) << imported.err;
                // The report gives the full path of the file written but only the bare name of the
                // sheet.
                EXPECT_EQ(imported.out, dir.File("back.cgh") +
                                            ": the glyphs of sheet.png, codes "
                                            "80h to FFh of Font-" +
                                            (f == "--font-a" ? "A" : "B") + ", model " + model +
                                            "\n");
                // Only the glyph lines are compared, not the whole text of the two files.
                EXPECT_EQ(GlyphLines(dir.Read("back.cgh")),
                          GlyphLines(dir.Read(f == "--font-a" ? "a.cgh" : "b.cgh")));
            }
        }
    }
}

TEST_F(PictureImportCliTest, PictureGoesIntoTheCellsRowByRow) {
    // 24 x 48 pixels onto 2 x 2 cells of Font-B (9 x 24 dots): a black left
    // half and a dark grey right half, scaled to 18 x 36 and centred.
    dir.Write("logo.png", GreyPng(24, 48, [](int x, int) { return x < 12 ? 0 : 100; }));
    // Grey 100 of 255 is about 39 % bright: above a threshold of 30 %, so paper, but below 50 %,
    // so a dot. Inverted, black becomes 255 and grey 155, about 61 %, so at 70 % only the grey
    // half gives dots.
    struct Case {
        std::vector<std::string> options;
        bool blackBlack, greyBlack; // the halves' dots
        std::string said;
    } cases[] = {
        {{"--threshold", "30"}, true, false, "threshold 30 %"},
        {{"--threshold=50%"}, true, true, "threshold 50 %"},
        // Inverted, white and light grey: only the grey is darker than 70 %.
        {{"--threshold", "70", "--invert"}, false, true, "threshold 70 %"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.said);
        std::vector<std::string> args = {
            "import",  "--image", dir.File("logo.png"), "--cells", "2x2",
            "--start", "F0",      "--font-b",           "-o",      dir.File("logo.cgh")};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const CliRun run = Run(args);
        ASSERT_EQ(run.status, kExitDone) << run.err;
        // Two cells of 9 dots across and two of 24 down make 18 x 48 dots, and four cells from F0h
        // end at F3h.
        EXPECT_EQ(run.out, dir.File("logo.cgh") +
                               ": logo.png in 2 x 2 cells (18 x 48 dots), codes F0h to F3h of "
                               "Font-B, model Standard, " +
                               c.said + "\n");
        Program p;
        test::StartOnStandard(p, host);
        // Font-B has to be selected before the glyph lines are stored, because the dots are read
        // back from font 1.
        SelectFont(p, host, 1);
        // The file carries every glyph of the font, not just the four that were drawn.
        ASSERT_EQ(StoreGlyphLines(p, dir.Read("logo.cgh")), kGlyphCount);
        // 24 x 48 onto 18 x 48: scaled to 18 x 36, rows 6 to 41 of the block.
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 18; ++x) {
                // The width limits the scale: 18 / 24 is 0.75, which makes 48 rows into 36. The 12
                // rows left over are split into 6 above and 6 below.
                const bool inPicture = y >= 6 && y < 42;
                const bool black = inPicture && (x < 9 ? c.blackBlack : c.greyBlack);
                // Slots count from code 80h, so F0h is slot 0x70. Cells fill from left to right,
                // then down: dot 10,30 lies in slot 0x70 + 2 + 1 = 0x73, code F3h, at row 6 and
                // column 1 of its cell.
                const int slot = 0x70 + (y / 24) * 2 + x / 9;
                // Stops at the first wrong dot instead of reporting up to 864 of them.
                ASSERT_EQ(fontio::DotSet(p, slot, 1, y % 24, x % 9), black)
                    << "dot " << x << "," << y;
            }
        // The glyphs before the start code must stay empty.
        for (int slot = 0; slot < 0x70; ++slot)
            ASSERT_EQ(p.FontData[static_cast<size_t>(slot)][1], kEmptyDotRow) << slot;
    }
}

TEST_F(PictureImportCliTest, BadInputNamesTheFileAndWritesNothing) {
    const std::string good = GreyPng(20, 10, [](int x, int) { return x * 10; });
    dir.Write("good.png", good);
    // Loses its last 20 bytes but keeps its beginning, so it is still known as a PNG and has to be
    // refused as damaged, not as some other kind of file.
    dir.Write("cut.png", good.substr(0, good.size() - 20));
    dir.Write("text.png", "hello");
    // The claimed size must be refused for itself; the message speaks of the pixels claimed, not
    // of a picture cut short.
    dir.Write("huge.png", test::HeaderOnlyPng(60000, 60000));
    WritePattern("", 0, "a.cgh");
    // Makes a sheet with Font-A only. RowMsb differs from Standard just in scan type, so the sheet
    // fits that model in size and the refusal is about the missing Font-B.
    Run({"export", "--font-a", dir.File("a.cgh"), "--png", dir.File("sheet.png")});
    // With --start FC only the codes FC, FD, FE and FF are left, while 4 x 2 cells need 8.
    struct Case {
        std::vector<std::string> args;
        std::string message; // after "quillet-cli: "
    } cases[] = {
        {{"--image", dir.File("cut.png"), "--cells", "1x1"},
         dir.File("cut.png") + ": the picture is damaged or cut short"},
        {{"--image", dir.File("text.png"), "--cells", "1x1"},
         dir.File("text.png") + ": not a PNG picture"},
        {{"--image", dir.File("huge.png"), "--cells", "1x1"},
         dir.File("huge.png") + ": the picture claims 60000 x 60000 pixels"},
        {{"--image", dir.File("none.png"), "--cells", "1x1"}, dir.File("none.png") + ": "},
        {{"--image", dir.File("good.png"), "--cells", "4x2", "--start", "FC"},
         "import: 4 x 2 cells from code FCh on need 8 codes, but 4 are left up to FFh"},
        {{"--sheet", dir.File("good.png")},
         dir.File("good.png") + ": a sheet of 20 x 10 pixels is not one that export makes for "
                                "model Standard: those are 841 x 839 (Font-A), 649 x 839 "
                                "(Font-B) or 841 x 1678 (both fonts)"},
        {{"--sheet", dir.File("sheet.png"), "--model", "RowMsb", "--font-b"},
         dir.File("sheet.png") + ": the sheet holds Font-A only, not Font-B"},
        {{"--sheet", dir.File("cut.png")},
         dir.File("cut.png") + ": the picture is damaged or cut short"},
    };
    // An output file that already exists shows more than a missing one would: a failed import must
    // neither empty nor replace it.
    dir.Write("out.cgh", "untouched");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.insert(args.end(), {"-o", dir.File("out.cgh")});
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, kExitUsage);
        // Compares the beginning only, because the row for none.png leaves open the reason that
        // follows the file name.
        EXPECT_EQ(run.err.rfind("quillet-cli: " + c.message, 0), 0u) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(dir.Read("out.cgh"), "untouched");
    }
}

TEST_F(PictureImportCliTest, UsageErrorsNameTheOption) {
    // A sound picture, so that each refusal comes from the options and not from the file.
    dir.Write("p.png", GreyPng(4, 4, [](int, int) { return 0; }));
    const std::string p = dir.File("p.png"), o = dir.File("o.cgh");
    // Each row has one mistake: something missing, a value out of range, options that exclude each
    // other, or one meant for the other kind of import.
    struct Case {
        std::vector<std::string> args;
        std::string message;
    } cases[] = {
        {{"--image", p, "-o", o}, "import: --cells WxH is missing (such as 4x1)"},
        {{"--image", p, "--cells", "4", "-o", o},
         "import: --cells takes cells across and down such as 4x1, not \"4\""},
        {{"--image", p, "--cells", "1x1", "--threshold", "50", "--dither", "-o", o},
         "import: give either --threshold or --dither"},
        {{"--image", p, "--cells", "1x1", "--threshold", "120", "-o", o},
         "import: --threshold takes a percentage from 0 to 100, not \"120\""},
        {{"--image", p, "--sheet", p, "-o", o}, "import: give either --image or --sheet"},
        {{"--sheet", p, "--cells", "1x1", "-o", o}, "import: --cells is for --image, not --sheet"},
        {{"--sheet", p, "--invert", "-o", o}, "import: --invert is for --image, not --sheet"},
        {{"--image", p, "--cells", "1x1"}, "import: -o OUT.cgh is missing"},
        {{"--image", p, "--cells", "1x1", "-o", dir.File("o.png")},
         "import: -o must name a .cgh file, not \"" + dir.File("o.png") + "\""},
        {{"--image", p, "--cells", "1x1", "--size", "3", "-o", o},
         "import: unknown option \"--size\""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"import"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const CliRun run = Run(args);
        EXPECT_EQ(run.status, kExitUsage) << c.message;
        // Equality includes the line end, so the error must be exactly one line with no usage text
        // after it.
        EXPECT_EQ(run.err, "quillet-cli: " + c.message + "\n");
        // Checked after every run, so no row may create the output before its options are found
        // wrong.
        EXPECT_FALSE(dir.Exists("o.cgh"));
    }
    // The help names both.
    const std::string help = *CommandHelp("import");
    // These phrases are searched for letter by letter, so rewording the import help means changing
    // this list as well.
    for (const char* promise : {"--image PICTURE --cells WxH", "--sheet SHEET.png", "--dither",
                                "--threshold PERCENT", "transparent pixels are paper"})
        EXPECT_NE(help.find(promise), std::string::npos) << promise;
}

} // namespace
} // namespace quillet::cli
