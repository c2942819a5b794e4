// SPDX-License-Identifier: GPL-3.0-or-later
// File > Print font and View > Sample text in the main window's logic.
#include "app/MainForm.h"
#include "app/Settings.h"
#include "base/Files.h"
#include "base/Program.h"
#include "fontio/GlyphDots.h"
#include "fontio/SampleLine.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet {
namespace {

using test::TempDir;
using test::TestHost;

// Checks printing a proof sheet and the sample text line through the main form's menu handlers.
// For printing, host.onPrint stands in for the print dialog and printer: it receives the PrintJob
// during MenuClick, may lay out its pages, and returns the outcome from which the form writes its
// status line, message box and remembered option. It must be set before the menu item is clicked.
// For the sample line, the tests change dots in the program, refresh the line and read pixels of
// its canvas. What should outlast a run is carried through the settings text into a fresh Program.
struct ProofAndSampleTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    MainForm form{p, host};

    ProofAndSampleTest() {
        p.ProgramFolder = dir.path();
        test::StartOnStandard(p, host);
    }

    // The headers of the pages the job lays out.
    std::vector<std::string> Headers(const Document& document) {
        std::vector<std::string> titles;
        for (const Page& page : document.pages)
            titles.push_back(page.steps.front().text);
        return titles;
    }
};

TEST_F(ProofAndSampleTest, PrintFontIsOnAndPrintsBothFontsOfTheSet) {
    EXPECT_TRUE(form.MenuAvailable("MnuFilePrint"));
    EXPECT_EQ(p.Main.Menu("MnuFilePrint").shortcut, "Ctrl+P");
    dir.Write("set.cgh", "");
    // The map has the font file's base name and lies beside it. It gives code A5h the character
    // U+00D0, whose UTF-8 bytes C3 90 must turn up as a text of their own on the first page.
    dir.Write("set.map", "A5h  U+00D0  \xC3\x90\r\n");
    p.CurrentFilePath = dir.File("set.cgh");

    std::vector<PrintJob> jobs;
    // Runs once for each click on Print, inside MenuClick, so these checks apply to both prints
    // below.
    host.onPrint = [&](const PrintJob& job) {
        jobs.push_back(job);
        const Document document = job.layOut(kPaperLetter, true);
        EXPECT_EQ(document.paper.name, std::string("Letter"));
        const std::vector<std::string> headers = Headers(document);
        EXPECT_EQ(headers.front(), "Proof sheet of Font-A (12x24)");
        EXPECT_EQ(headers.back(), "Proof sheet of Font-B (9x24)");
        bool named = false, mapped = false;
        for (const PageStep& step : document.pages.front().steps) {
            named = named || step.text.find("File: set.cgh") == 0;
            mapped = mapped || step.text == "\xC3\x90";
        }
        EXPECT_TRUE(named && mapped);
        // The fourth value says that the true-size option was chosen. The first job was offered
        // with it off, so this is what turns it on for the second.
        return PrintOutcome{PrintResult::Printed, "office", static_cast<int>(headers.size()), true,
                            ""};
    };
    form.MenuClick("MnuFilePrint");
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, "Proof sheet of set.cgh");
    EXPECT_FALSE(jobs[0].trueSize);
    // Only the text around the page count is checked, since the number depends on the layout; the
    // next test checks exact counts.
    EXPECT_EQ(p.Main.LblMessage.text.find(" Proof sheet: "), 0u) << p.Main.LblMessage.text;
    EXPECT_NE(p.Main.LblMessage.text.find(" pages to office"), std::string::npos);
    // The option is kept for the next time, and in the settings.
    EXPECT_TRUE(p.ProofTrueSize);
    form.MenuClick("MnuFilePrint");
    EXPECT_TRUE(jobs[1].trueSize);
    Program again;
    // Goes through the settings text alone, without a file on disk.
    ApplySettingsText(again, SettingsText(p, host.localTime));
    EXPECT_TRUE(again.ProofTrueSize);
}

TEST_F(ProofAndSampleTest, TheJobAndTheStatusLineNameTheSetAndCountThePages) {
    struct Case {
        const char* file;
        int pages;
        const char* title;
        const char* status;
    } cases[] = {
        {"", 1, "Proof sheet of the font set", " Proof sheet: 1 page to office"},
        {"shop.cgh", 2, "Proof sheet of shop.cgh", " Proof sheet: 2 pages to office"},
        {"", 0, "Proof sheet of the font set", " Proof sheet: 0 pages to office"},
    };
    for (const Case& c : cases) {
        // An empty name stands for a set that has not been saved or opened, and the title then
        // speaks of the font set.
        p.CurrentFilePath = *c.file ? dir.File(c.file) : "";
        std::string title;
        host.onPrint = [&](const PrintJob& job) {
            title = job.title;
            // The page count of the status line comes from this outcome and not from the layout,
            // which is not asked for here. One page is singular; none and two are plural.
            return PrintOutcome{PrintResult::Printed, "office", c.pages, false, ""};
        };
        form.MenuClick("MnuFilePrint");
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(p.Main.LblMessage.text, c.status);
    }
}

TEST_F(ProofAndSampleTest, APrinterThatCannotPrintIsToldAndCancelIsQuiet) {
    host.onPrint = [](const PrintJob&) {
        return PrintOutcome{PrintResult::Failed, "shop", 0, false,
                            "The printer \"shop\" is stopped or not accepting jobs."};
    };
    form.MenuClick("MnuFilePrint");
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Print font");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(host.messages[0].text, "The printer \"shop\" is stopped or not accepting jobs.");

    // A default-made outcome is what a cancelled print returns. The message count stays at the one
    // from the failure before it.
    host.onPrint = [](const PrintJob&) { return PrintOutcome{}; };
    form.MenuClick("MnuFilePrint");
    EXPECT_EQ(host.messages.size(), 1u);
    EXPECT_FALSE(p.ProofTrueSize);
}

TEST_F(ProofAndSampleTest, APrinterWithoutFontBGetsFontAOnly) {
    test::ApplyRecord(p, host, test::PatchedStandard({{1, "NoB       "}, {37, "000"}}));
    // Makes sure the patched record really took Font-B away; otherwise the loop below would test
    // the wrong thing.
    ASSERT_FALSE(p.HasFontB);
    int pages = 0;
    host.onPrint = [&](const PrintJob& job) {
        for (const std::string& header : Headers(job.layOut(kPaperA4, false))) {
            EXPECT_EQ(header.find("Proof sheet of Font-A"), 0u);
            ++pages;
        }
        return PrintOutcome{};
    };
    form.MenuClick("MnuFilePrint");
    // Without this the test would pass if no page were laid out or the print hook were not called
    // at all.
    EXPECT_GT(pages, 0);
}

TEST_F(ProofAndSampleTest, TheSampleLineFollowsTheGlyphsAndIsKept) {
    form.MenuClick("MnuViewSample");
    EXPECT_TRUE(p.Main.Menu("MnuViewSample").checked);
    form.SpnSampleDot_Change(2);
    // The text is the four characters \xA5, an escape for code A5h, which is slot 25h (A5h - 80h).
    form.TxtSample_Change("\\xA5");
    // A reference and not a copy, so that the later pixel reads see the line as it was redrawn.
    const Canvas& line = p.Main.PicSample;
    EXPECT_EQ(line.Pixel(2, 2), colors::White);
    fontio::SetDot(p, 0x25, 0, 0, 0, true);
    // SetDot changes the font data and not the picture of the line, so the line has to be redrawn
    // before it is read.
    form.PicSample_Refresh();
    EXPECT_EQ(line.Pixel(2, 2), fontio::kSampleInk);
    // At two pixels a dot, x = 2 and x = 4 lie in neighbouring dots, and only the first of them
    // was set.
    EXPECT_EQ(line.Pixel(4, 2), colors::White);
    // Font-B's glyph of the code is another.
    form.MenuClick("MnuSetFontFont(1)");
    form.PicSample_Refresh();
    // The dot was set in Font-A, so the same code shown in Font-B is blank there.
    EXPECT_EQ(line.Pixel(2, 2), colors::White);

    Program again;
    ApplySettingsText(again, SettingsText(p, host.localTime));
    EXPECT_TRUE(again.SampleLineOn);
    EXPECT_EQ(again.SampleText, "\\xA5");
    EXPECT_EQ(again.SampleDotPixels, 2);
}

} // namespace
} // namespace quillet
