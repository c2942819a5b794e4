// SPDX-License-Identifier: GPL-3.0-or-later
// The proof sheet as quillet-cli writes it, read back through a real PDF reader.
#include "base/Program.h"
#include "cli/Cli.h"
#include "cli/ImportExport.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontio/ProofSheet.h"
#include "support/Models.h"
#include "support/PdfPages.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillet::cli {
namespace {

using namespace quillet::fontio;
using test::PdfRaster;

// A glyph that no shifted, mirrored or transposed drawing matches: an "F"
// with a lone dot in the bottom-right corner.
const std::vector<std::string> kKnownGlyph = {
    "111111111100", "110000000000", "110000000000", "111111100000", "110000000000", "110000000000",
    "110000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000",
    "000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000000",
    "000000000000", "000000000000", "000000000000", "000000000000", "000000000000", "000000000001"};
// Slots count from 80h, so 0x80 + 0x25 = 0xA5. The A5h line of a.map gives this same glyph its
// character.
constexpr int kKnownSlot = 0x25; // A5h

// Edits two fonts in memory, saves them as files for RunExport, and keeps the Program. A test can
// then lay out the same sheet itself with LayOutProof and learn where in the PDF a glyph has to
// be.
struct ProofExportTest : ::testing::Test {
    test::TempDir dir;
    test::TestHost host;
    Program p;

    ProofExportTest() {
        dir.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
        test::StartOnStandard(p, host);
        // Rows are stored from index 1, so row r of the glyph goes to r + 1. The 12 dots are
        // filled up with 12 zeros to a row of 24 characters.
        for (int r = 0; r < kFontRows; ++r)
            p.FontData[kKnownSlot][static_cast<size_t>(r) + 1] =
                kKnownGlyph[static_cast<size_t>(r)] + std::string(12, '0');
        dir.Write("a.cgh", FontFileText(p, ";"));
        // Gives two codes of Font-A their characters, which the sheet must then show. No map is
        // written for Font-B.
        dir.Write("a.map", "80h  U+20AC  \xE2\x82\xAC\r\nA5h  U+00D0  \xC3\x90\r\n");
        // From here on p.FontData and FontFileText mean Font-B, so a.cgh has to be written before
        // this line.
        SelectFont(p, host, 1);
        // One dot in the top row of code 80h is enough to make this font differ. The row has 12
        // zeros and then 9 characters, the first of them set.
        p.FontData[0][1] = std::string(12, '0') + "100000000";
        dir.Write("b.cgh", FontFileText(p, ";"));
    }

    // Calls the export command directly, with its name as the first argument. Both strings are
    // overwritten, so a caller may use them again for the next run.
    int Run(std::vector<std::string> args, std::string& out, std::string& err) {
        std::ostringstream o, e;
        const int status = RunExport(args, dir.path(), host, o, e);
        out = o.str();
        err = e.str();
        return status;
    }

    // Every dot of the known glyph's cell, sampled at its centre.
    void ExpectKnownGlyph(const std::string& pdf, const ProofEntry& at, double dot, int dpi,
                          bool trueSize) {
        // An entry has two places, one for the enlarged drawing and one for the glyph in its real
        // size. The caller says which one it wants and gives the dot size that goes with it.
        const double x = trueSize ? at.trueX : at.glyphX, y = trueSize ? at.trueY : at.glyphY;
        PdfRaster area;
        // Entries count their pages from 0, the PDF reader from 1. The area cut out is exactly the
        // cell of 12 by 24 dots.
        ASSERT_TRUE(test::RasterisePdf(pdf, at.page + 1, dpi, x, y, 12 * dot, 24 * dot, area));
        // PDF lengths are in points, 72 to the inch.
        const double scale = dpi / 72.0;
        for (int r = 0; r < 24; ++r)
            for (int c = 0; c < 12; ++c) {
                // The half moves the sample from the dot's edge to its centre. With ten pixels a
                // dot, column 0 is read at pixel 5 and column 11 at pixel 115, away from the
                // blurred borders between dots.
                const int px = static_cast<int>((c + 0.5) * dot * scale);
                const int py = static_cast<int>((r + 0.5) * dot * scale);
                // Stops before a pixel outside the picture is read, should the area come out
                // smaller than expected.
                ASSERT_LT(px, area.width);
                ASSERT_LT(py, area.height);
                const bool set = kKnownGlyph[static_cast<size_t>(r)][static_cast<size_t>(c)] == '1';
                // The limits leave a gap between 64 and 192, so a grey pixel counts neither as
                // black nor as white.
                if (set)
                    EXPECT_LT(area.At(px, py), 64) << "row " << r << ", column " << c;
                else
                    EXPECT_GT(area.At(px, py), 192) << "row " << r << ", column " << c;
            }
    }
};

TEST_F(ProofExportTest, EveryCodeAndTheHeaderAreOnTheSheetOfBothFonts) {
    std::string out, err;
    const std::string pdf = dir.File("proof.pdf");
    ASSERT_EQ(
        Run({"export", "--font-a", dir.File("a.cgh"), "--font-b", dir.File("b.cgh"), "--pdf", pdf},
            out, err),
        kExitDone)
        << err;
    EXPECT_EQ(err, "");
    EXPECT_NE(out.find(pdf + ": a proof sheet of "), std::string::npos) << out;
    const std::string text = test::PdfText(pdf);
    // Without text the loop below would report all 128 codes as absent and hide the real reason.
    ASSERT_FALSE(text.empty()) << "pdftotext read nothing";
    for (int slot = 0; slot < 128; ++slot) {
        size_t count = 0;
        // Going on from at + 1 finds later hits as well. The count must be exactly 2, so a code
        // that is drawn twice for one font fails as much as one left out.
        for (size_t at = text.find(CodeLabel(slot)); at != std::string::npos;
             at = text.find(CodeLabel(slot), at + 1))
            ++count;
        EXPECT_EQ(count, 2u) << CodeLabel(slot) << " once for each font";
    }
    // The last two are the characters from a.map. No option names that file, so the export has to
    // find it beside a.cgh by its name.
    for (const char* part :
         {"Proof sheet of Font-A (12x24)", "Proof sheet of Font-B (9x24)", "File: a.cgh",
          "File: b.cgh", "Model: Standard", "Page 1 of", "\xE2\x82\xAC", "\xC3\x90"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    // A4 is 210 by 297 mm; 210 / 25.4 * 72 = 595.276 points.
    EXPECT_NE(test::PdfInfo(pdf).find("595.276 x 841.89 pts (A4)"), std::string::npos);
}

TEST_F(ProofExportTest, TheKnownGlyphsDotsAreBlackAndTheRestWhite) {
    // Two runs cover both papers and both settings of --true-size without trying all four pairs.
    struct Case {
        const char* paper;
        bool trueSize;
    } cases[] = {{"a4", false}, {"letter", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paper);
        std::string out, err;
        const std::string pdf = dir.File(std::string(c.paper) + ".pdf");
        std::vector<std::string> args = {"export",  "--font-a", dir.File("a.cgh"), "--pdf", pdf,
                                         "--paper", c.paper};
        if (c.trueSize)
            args.push_back("--true-size");
        ASSERT_EQ(Run(args, out, err), kExitDone) << err;

        // Lays out the sheet again with the same choices as the command line. The expected
        // position comes from here, the dots from the PDF file.
        ProofRequest request;
        request.paper = c.trueSize ? kPaperLetter : kPaperA4;
        request.trueSize = c.trueSize;
        const Proof proof = LayOutProof(p, request);
        // The slot can serve as the index because the entries start with the first font in code
        // order; the line below makes sure of it.
        const ProofEntry& known = proof.entries[kKnownSlot];
        ASSERT_EQ(known.slot, kKnownSlot);
        // Checked in both cases, since the true size is drawn in addition to the enlarged glyph
        // and does not replace it. At 144 dpi a point is two pixels.
        ExpectKnownGlyph(pdf, known, kProofDot, 144, false);
        if (c.trueSize)
            // Ten pixels a printer's dot.
            ExpectKnownGlyph(pdf, known, TrueDotPoints(), 2030, true);
        EXPECT_NE(test::PdfInfo(pdf).find(c.trueSize ? "612 x 792 pts (letter)"
                                                     : "595.276 x 841.89 pts (A4)"),
                  std::string::npos);
        // The note about the printer's resolution belongs to the true-size drawings and must be
        // absent without them.
        EXPECT_EQ(test::PdfText(pdf).find("203 dpi") != std::string::npos, c.trueSize);
    }
}

TEST_F(ProofExportTest, EntriesStayOnTheirPageAndApart) {
    for (const PaperSize paper : {kPaperA4, kPaperLetter})
        for (const bool trueSize : {false, true}) {
            ProofRequest request;
            request.fonts = {0, 1};
            request.paper = paper;
            request.trueSize = trueSize;
            const Proof proof = LayOutProof(p, request);
            // Two fonts of 128 codes.
            ASSERT_EQ(proof.entries.size(), 256u);
            for (size_t i = 0; i < proof.entries.size(); ++i) {
                const ProofEntry& e = proof.entries[i];
                // Taken for each entry, because the fonts differ in width: 12 dots against 9.
                const FontGeometry& g = p.Geometry(e.font);
                // The right end of all that is drawn for the entry. With trueSize the real-size
                // glyph stands to the right of the enlarged one and sets the limit.
                const double right =
                    trueSize ? e.trueX + g.SizeW * TrueDotPoints() : e.glyphX + g.SizeW * kProofDot;
                // At least 30 points stay free at the edges of the paper.
                EXPECT_GT(e.glyphX, 30);
                EXPECT_LT(right, paper.width - 30) << CodeLabel(e.slot);
                EXPECT_LT(e.glyphY + g.SizeH * kProofDot, paper.height - 30) << CodeLabel(e.slot);
                // The same page and the same height mean neighbours in one row; the first entry of
                // a row has none to compare with.
                if (i > 0 && proof.entries[i - 1].page == e.page &&
                    proof.entries[i - 1].glyphY == e.glyphY) {
                    // The step from the neighbour must be larger than the space this entry takes,
                    // so that drawings of equal width cannot touch.
                    EXPECT_GT(e.glyphX - proof.entries[i - 1].glyphX, right - e.glyphX);
                }
            }
            // The last entry is on the last page, so the sheet does not end with an empty one.
            EXPECT_EQ(proof.entries.back().page + 1, static_cast<int>(proof.document.pages.size()));
        }
}

TEST_F(ProofExportTest, WrongPaperOrOptionsWithoutPdfAreRefused) {
    // A wrong value for --paper is refused even with --pdf. A correct value is refused with --png,
    // as is --true-size, since both belong to the PDF.
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--pdf", "x.pdf", "--paper", "a3"}, "export: --paper takes a4 or letter, not \"a3\""},
        {{"--png", "x.png", "--paper", "a4"}, "export: --paper is for --pdf"},
        {{"--png", "x.png", "--true-size"}, "export: --true-size is for --pdf"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export", "--font-a", dir.File("a.cgh")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string out, err;
        EXPECT_EQ(Run(args, out, err), kExitUsage);
        // Compared as a whole: one line, with the program's name before the command's.
        EXPECT_EQ(err, std::string("quillet-cli: ") + c.message + "\n");
        EXPECT_FALSE(dir.Exists("x.pdf") || dir.Exists("x.png"));
    }
}

} // namespace
} // namespace quillet::cli
