// SPDX-License-Identifier: GPL-3.0-or-later
// A printer that answers each read command 450 ms after its last byte, just
// past the window program's 400 ms, on the serial and the network fronts:
// at the documented pace every answer is late and refused, never given to the
// next code; the quick reader (Set > "&Quick Reading", and the command line)
// waits for each and reads every glyph.
#include "VirtualPrinters.h"

#include "base/Program.h"
#include "cli/Cli.h"
#include "fontcore/HexFontFile.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "nvmem/DialogScript.h"
#include "nvmem/DlgRead.h"
#include "nvmem/NvCommands.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillet::test {
namespace {

constexpr uint32_t kFontA = 0x6000;
constexpr int kGlyphA = 36;
constexpr int kCodes = 4; // 80h..83h

std::vector<uint8_t> Glyphs() {
    std::vector<uint8_t> nv;
    for (int i = 0; i < kCodes * kGlyphA; ++i)
        nv.push_back(static_cast<uint8_t>(i * 37 + 5));
    return nv;
}

class LateAnswers : public ::testing::TestWithParam<bool> {
protected:
    LateAnswers()
        : printer(GetParam() ? std::vector<std::string>{"--tcp", "0", "--answer-delay", "450"}
                             : std::vector<std::string>{"--answer-delay", "450"}) {
        printer.LoadNv(kFontA, Glyphs());
    }
    std::string Image(int slot) const {
        const auto nv = Glyphs();
        return Hex({nv.begin() + slot * kGlyphA, nv.begin() + (slot + 1) * kGlyphA});
    }
    SerialPrinter printer;
};

INSTANTIATE_TEST_SUITE_P(Fronts, LateAnswers, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Network" : "Serial";
                         });

TEST_P(LateAnswers, TheWindowProgramNeverGivesAnAnswerToTheNextCode) {
    Program p;
    TestHost host;
    StartOnStandard(p, host);
    p.COMDevice[0] = printer.Device();
    ApplyInterfaceConfig(p, host);
    for (int slot = 0; slot < kCodes; ++slot) {
        p.FontData[static_cast<size_t>(slot)][2] = std::string(24, '1');
        p.SetEditMark(slot, 0, '1');
    }
    const auto before = p.FontData;
    DialogScript<DlgRead> reading;
    reading.Attach(host);
    auto fourCodes = [](DlgRead& d, Host&) {
        d.OptRecFont_Click(DlgRead::kFontA);
        d.CboEndCode_Click(kCodes - 1);
    };

    // The documented pace, its pauses in real time: each answer comes after
    // the 400 ms window.
    host.realPauses = true;
    reading.steps = {fourCodes, DialogScript<DlgRead>::Start()};
    MnuFileRead_Click(p, host);
    EXPECT_EQ(reading.loadingTexts.back(), "Now Converting...");
    EXPECT_EQ(printer.Counts().reads, kCodes);
    for (int slot = 0; slot < kCodes; ++slot) {
        EXPECT_EQ(p.EditMark(slot, 0), '0') << slot;
        for (size_t row = 1; row <= 24; ++row)
            ASSERT_EQ(p.FontData[static_cast<size_t>(slot)][row],
                      before[static_cast<size_t>(slot)][row])
                << slot << " " << row;
    }

    // Quick Reading waits for each answer.
    host.realPauses = false;
    p.QuickReading = true;
    reading.steps = {fourCodes, DialogScript<DlgRead>::Start()};
    MnuFileRead_Click(p, host);
    for (int slot = 0; slot < kCodes; ++slot) {
        EXPECT_EQ(GlyphTransferImage(p, slot, 0), Image(slot)) << slot;
        EXPECT_EQ(p.EditMark(slot, 0), '1') << slot;
    }
}

TEST_P(LateAnswers, TheCommandLineReadsEveryGlyph) {
    TempDir folder;
    folder.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
    cli::Invocation invocation({"read", "--port", printer.Device(), "--font-a",
                                folder.File("RA.cgh"), "--from", "80", "--to", "83"},
                               folder.path());
    invocation.clock = [] { return std::make_unique<PauseSkippingClock>(); };
    std::ostringstream out, err;
    ASSERT_EQ(RunCli(invocation, out, err), cli::kExitDone) << err.str();
    Program p;
    TestHost host;
    StartOnStandard(p, host);
    ASSERT_EQ(StoreGlyphLines(p, folder.Read("RA.cgh")), 128);
    for (int slot = 0; slot < kCodes; ++slot)
        EXPECT_EQ(GlyphTransferImage(p, slot, 0), Image(slot)) << slot;
}

} // namespace
} // namespace quillet::test
