// SPDX-License-Identifier: GPL-3.0-or-later
// A printer whose answers stop for a while after their first ten bytes, as
// one behind a network or USB adapter may, with Font-B glyphs whose bytes
// make a misaligned window look whole: the tail of one answer and the head of
// the next are a frame's length, start with 5Fh and end with 00h. Whatever
// the link, no glyph is ever stored under, compared with or written back to
// another code.
#include "VirtualPrinters.h"

#include "base/Program.h"
#include "cli/Cli.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "nvmem/NvCommands.h"
#include "support/Clocks.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace quillet::test {
namespace {

constexpr uint32_t kStart = 0x6000;
constexpr int kGlyphA = 36, kGlyphB = 27;
constexpr uint32_t kFontB = kStart + 128 * kGlyphA;

// Byte 8 of each Font-B glyph is 00h and byte 9 is 5Fh: cut after ten bytes
// (5Fh and bytes 0..8), the tail of one answer (bytes 9..26 and 00h) and the
// head of the next make 29 bytes, 5Fh first and 00h last.
std::vector<uint8_t> TrickyFontB() {
    std::vector<uint8_t> b(128 * kGlyphB);
    for (size_t i = 0; i < b.size(); ++i) {
        const size_t at = i % kGlyphB;
        b[i] = at == 8 ? 0x00 : at == 9 ? 0x5F : static_cast<uint8_t>(0x31 + i * 7 % 200);
    }
    return b;
}

std::vector<uint8_t> FontAImage() {
    std::vector<uint8_t> a(128 * kGlyphA);
    for (size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<uint8_t>(i * 13 + 7);
    return a;
}

enum class Front { Serial, Network, Parallel };

class PausedAnswers : public ::testing::TestWithParam<Front> {
protected:
    PausedAnswers() {
        folder.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
        if (GetParam() == Front::Parallel)
            parallel = std::make_unique<ParallelPrinter>();
        else
            serial = std::make_unique<SerialPrinter>(GetParam() == Front::Network
                                                         ? std::vector<std::string>{"--tcp", "0"}
                                                         : std::vector<std::string>{});
        // The font files hold what the printer holds.
        Program p;
        TestHost host;
        StartOnStandard(p, host);
        const auto a = FontAImage(), b = TrickyFontB();
        for (int slot = 0; slot < 128; ++slot) {
            ConvertAnswer(
                p, slot, 0,
                "5F" + Hex({a.begin() + slot * kGlyphA, a.begin() + (slot + 1) * kGlyphA}) + "00");
            ConvertAnswer(
                p, slot, 1,
                "5F" + Hex({b.begin() + slot * kGlyphB, b.begin() + (slot + 1) * kGlyphB}) + "00");
        }
        for (int font = 0; font < 2; ++font) {
            SelectFont(p, host, font);
            folder.Write(font == 0 ? "A.cgh" : "B.cgh", FontFileText(p, "; held\r\n;"));
        }
        LoadNv(kStart, a);
        LoadNv(kFontB, b);
    }

    void LoadNv(uint32_t address, const std::vector<uint8_t>& bytes) {
        if (parallel)
            parallel->LoadNv(address, bytes);
        else
            serial->LoadNv(address, bytes);
    }
    std::vector<uint8_t> Nv(uint32_t address, size_t length) {
        if (parallel)
            return parallel->Nv(address, length);
        serial->Sync();
        return serial->Nv(address, length);
    }
    // Every answer stops for `ms` after its first ten bytes.
    void PauseAnswers(int ms) {
        if (parallel)
            parallel->SetAnswerTiming(0, 10, ms);
        else
            ASSERT_EQ(serial->Command("pause 10 " + std::to_string(ms)), "ok");
    }

    struct Run {
        int status;
        std::string out, err;
    };
    Run Cli(std::vector<std::string> args) {
        if (parallel)
            args.insert(args.end(), {"--lpt", "1"});
        else
            args.insert(args.end(), {"--port", serial->Device()});
        cli::Invocation invocation(std::move(args), folder.path());
        invocation.clock = [] { return std::make_unique<PauseSkippingClock>(); };
        if (parallel)
            invocation.attach = [this](Program& p) { parallel->Attach(p); };
        std::ostringstream out, err;
        Run run;
        run.status = RunCli(invocation, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    TempDir folder;
    std::unique_ptr<SerialPrinter> serial;
    std::unique_ptr<ParallelPrinter> parallel;
};

INSTANTIATE_TEST_SUITE_P(Fronts, PausedAnswers,
                         testing::Values(Front::Serial, Front::Network, Front::Parallel),
                         [](const testing::TestParamInfo<Front>& info) {
                             return info.param == Front::Serial    ? "Serial"
                                    : info.param == Front::Network ? "Network"
                                                                   : "Parallel";
                         });

TEST_P(PausedAnswers, AReadStoresEveryGlyphUnderItsOwnCode) {
    PauseAnswers(400);
    const Run run = Cli({"read", "--font-b", folder.File("RB.cgh"), "--from", "80", "--to", "87"});
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    Program p;
    TestHost host;
    StartOnStandard(p, host);
    SelectFont(p, host, 1);
    ASSERT_EQ(StoreGlyphLines(p, folder.Read("RB.cgh")), 128);
    const auto b = TrickyFontB();
    for (int slot = 0; slot < 8; ++slot)
        EXPECT_EQ(GlyphTransferImage(p, slot, 1),
                  Hex({b.begin() + slot * kGlyphB, b.begin() + (slot + 1) * kGlyphB}))
            << slot;
}

// Writing Font-A alone reads Font-B back first and writes it again: it must
// come back exactly as the printer held it.
TEST_P(PausedAnswers, KeepingTheOtherFontLeavesItAsItWas) {
    PauseAnswers(150);
    LoadNv(kStart, std::vector<uint8_t>(128 * kGlyphA, 0xEE));
    const Run run = Cli({"write", "--font-a", folder.File("A.cgh")});
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_NE(run.err.find("Font-B read back from"), std::string::npos) << run.err;
    EXPECT_EQ(Hex(Nv(kFontB, 128 * kGlyphB)), Hex(TrickyFontB()));
    EXPECT_EQ(Hex(Nv(kStart, 128 * kGlyphA)), Hex(FontAImage()));
}

// Verify compares each glyph with its own code: one changed in NV memory is
// the one named, and none of its neighbours.
TEST_P(PausedAnswers, VerifyNamesOnlyTheGlyphThatDiffers) {
    PauseAnswers(150);
    auto b = TrickyFontB();
    b[5 * kGlyphB + 3] ^= 0x10;
    LoadNv(kFontB, b);
    const Run run = Cli({"verify", "--font-b", folder.File("B.cgh")});
    EXPECT_EQ(run.status, cli::kExitDifferences) << run.err;
    EXPECT_EQ(run.out, "Font-B 85h differs\n1 of 128 glyphs differ\n");
}

} // namespace
} // namespace quillet::test
