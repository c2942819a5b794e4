// SPDX-License-Identifier: GPL-3.0-or-later
// quillet-cli's printer commands against the virtual printer: what reaches NV
// memory, what is read back, and how failures end.
#include "ParportStandIn.h"
#include "VirtualPrinterPort.h"
#include "VirtualPrinters.h"

#include "base/Program.h"
#include "cli/Cli.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "link/Parport.h"
#include "link/PortIo.h"
#include "nvmem/NvCommands.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

namespace quillet::test {
namespace {

constexpr uint32_t kStart = 0x6000;
constexpr int kGlyphA = 36, kGlyphB = 27;

// The dot at (row, column) of a slot's glyph in one font, 1-based; a pattern
// that differs from glyph to glyph and from font to font.
bool Dot(int slot, int font, int row, int column) {
    return (row * 7 + column * 3 + slot * 5 + font) % 11 < 4;
}

// The NV image of one glyph worked out by hand: column by column, each
// column's 24 dots in 8-dot bytes, the top dot in bit 7.
std::vector<uint8_t> ExpectedGlyph(int slot, int font) {
    const int columns = font == 0 ? 12 : 9;
    std::vector<uint8_t> bytes;
    for (int x = 1; x <= columns; ++x)
        for (int y = 0; y < 3; ++y) {
            uint8_t b = 0;
            for (int bit = 0; bit < 8; ++bit)
                if (Dot(slot, font, 8 * y + bit + 1, x))
                    b |= static_cast<uint8_t>(0x80 >> bit);
            bytes.push_back(b);
        }
    return bytes;
}

std::vector<uint8_t> ExpectedNv() {
    std::vector<uint8_t> nv;
    for (int font = 0; font < 2; ++font)
        for (int slot = 0; slot < 128; ++slot) {
            const auto glyph = ExpectedGlyph(slot, font);
            nv.insert(nv.end(), glyph.begin(), glyph.end());
        }
    return nv;
}

struct CliRun {
    int status;
    std::string out, err;
    std::vector<MessageBoxRequest> messages;
};

class CliTransfer : public ::testing::Test {
protected:
    CliTransfer() {
        folder.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
        Program p;
        TestHost host;
        StartOnStandard(p, host);
        for (int font = 0; font < 2; ++font) {
            SelectFont(p, host, font);
            for (int slot = 0; slot < 128; ++slot)
                for (int r = 1; r <= 24; ++r)
                    for (int c = 1; c <= 12; ++c)
                        p.FontData[slot][r][12 * font + c - 1] = Dot(slot, font, r, c) ? '1' : '0';
            folder.Write(font == 0 ? "A.cgh" : "B.cgh", FontFileText(p, "; test\r\n;"));
        }
    }

    CliRun Run(std::vector<std::string> args, std::function<void(Program&)> attach = nullptr,
               std::function<void()> onQuestion = nullptr, const char* typed = nullptr) {
        cli::Invocation invocation(std::move(args), folder.path());
        invocation.clock = [] { return std::make_unique<PauseSkippingClock>(); };
        // What a person types at the terminal, when one is there.
        std::istringstream input(typed ? typed : "");
        invocation.input = &input;
        invocation.inputIsTerminal = typed != nullptr;
        invocation.attach = std::move(attach);
        CliRun run;
        invocation.onMessage = [&run, onQuestion](const MessageBoxRequest& m) {
            run.messages.push_back(m);
            if (onQuestion)
                onQuestion();
        };
        std::ostringstream out, err;
        run.status = RunCli(invocation, out, err);
        run.out = out.str();
        run.err = err.str();
        return run;
    }

    TempDir folder;
};

class CliSerial : public CliTransfer {
protected:
    std::vector<std::string> Args(std::vector<std::string> args) {
        args.insert(args.end(), {"--port", printer.Device()});
        return args;
    }
    SerialPrinter printer;
};

TEST_F(CliSerial, WriteThenVerifyPutsBothFontsIntoNvMemoryByteForByte) {
    CliRun run = Run(Args(
        {"write", "--font-a", folder.File("A.cgh"), "--font-b", folder.File("B.cgh"), "--verify"}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    printer.Sync();
    EXPECT_EQ(Hex(printer.Nv(kStart, 128 * (kGlyphA + kGlyphB))), Hex(ExpectedNv()));
    EXPECT_NE(run.out.find("verified: 256 glyphs"), std::string::npos) << run.out;
}

// Progress is a bar redrawn in place when standard error is a terminal, and a
// line at each tenth otherwise, whatever clock the run keeps.
TEST_F(CliSerial, ProgressIsABarOnATerminalAndLinesOtherwise) {
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "terminal" : "not a terminal");
        cli::Invocation invocation(Args({"write", "--font-a", folder.File("A.cgh")}),
                                   folder.path());
        invocation.clock = [] { return std::make_unique<PauseSkippingClock>(); };
        invocation.errorIsTerminal = terminal;
        std::ostringstream out, err;
        ASSERT_EQ(RunCli(invocation, out, err), cli::kExitDone) << err.str();
        const std::string said = err.str();
        EXPECT_EQ(said.find("\rWriting [") != std::string::npos, terminal) << said;
        EXPECT_EQ(said.find('\r') != std::string::npos, terminal) << said;
        EXPECT_EQ(said.find("Writing 10%\n") != std::string::npos, !terminal) << said;
    }
}

TEST_F(CliSerial, AFontNotGivenIsSentAsBlankGlyphsWithBlankOther) {
    printer.LoadNv(kStart, std::vector<uint8_t>(128 * (kGlyphA + kGlyphB), 0xEE));
    CliRun run = Run(Args({"write", "--font-a", folder.File("A.cgh"), "--blank-other"}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    printer.Sync();
    const auto nv = printer.Nv(kStart, 128 * (kGlyphA + kGlyphB));
    const auto expected = ExpectedNv();
    EXPECT_EQ(Hex({nv.begin(), nv.begin() + 128 * kGlyphA}),
              Hex({expected.begin(), expected.begin() + 128 * kGlyphA}));
    EXPECT_EQ(Hex({nv.begin() + 128 * kGlyphA, nv.end()}),
              Hex(std::vector<uint8_t>(128 * kGlyphB, 0)));
}

// NV memory takes both fonts in one write: the one not given is read back
// first and goes out again unchanged.
TEST_F(CliSerial, WritingOneFontKeepsTheOtherAsThePrinterHadIt) {
    const auto expected = ExpectedNv();
    const auto sizeA = static_cast<std::ptrdiff_t>(128 * kGlyphA);
    struct Case {
        const char* option;
        const char* file;
        const char* kept;
    } cases[] = {{"--font-a", "A.cgh", "Font-B"}, {"--font-b", "B.cgh", "Font-A"}};
    for (const Case& c : cases) {
        // The printer holds the other font already; the given one is stale.
        std::vector<uint8_t> before(expected.size(), 0xEE);
        if (std::string(c.kept) == "Font-B")
            std::copy(expected.begin() + sizeA, expected.end(), before.begin() + sizeA);
        else
            std::copy(expected.begin(), expected.begin() + sizeA, before.begin());
        printer.LoadNv(kStart, before);
        CliRun run = Run(Args({"write", c.option, folder.File(c.file), "--verify"}));
        ASSERT_EQ(run.status, cli::kExitDone) << run.err;
        printer.Sync();
        EXPECT_EQ(Hex(printer.Nv(kStart, expected.size())), Hex(expected)) << c.option;
        EXPECT_NE(run.err.find(std::string(c.kept) + " read back from " + printer.Device() +
                               "; it is written again unchanged"),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.out.find("verified: 256 glyphs"), std::string::npos) << run.out;
    }
}

TEST_F(CliSerial, AnOtherFontThatCannotBeReadBackIsNotOverwritten) {
    const std::vector<uint8_t> before(128 * (kGlyphA + kGlyphB), 0xEE);
    printer.LoadNv(kStart, before);
    // Off line as far as answers go: read commands are taken, never answered.
    EXPECT_EQ(printer.Command("silent 1"), "ok");
    CliRun run =
        Run(Args({"write", "--font-a", folder.File("A.cgh"), "--wait-time", "3", "--json"}));
    EXPECT_EQ(run.status, cli::kExitPrinter) << run.err;
    EXPECT_NE(run.err.find(printer.Device() +
                           ": Font-B 80h was not read back; nothing written, so that Font-B is "
                           "not lost (--blank-other writes it blank)"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("\"outcome\":\"failed\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"unread\":[\"Font-B 80h\"]"), std::string::npos) << run.out;
    printer.Sync();
    EXPECT_EQ(printer.Counts().writes, 0);
    EXPECT_EQ(printer.Counts().reads, 1) << "the first glyph missing is enough";
    EXPECT_EQ(Hex(printer.Nv(kStart, before.size())), Hex(before));
}

TEST_F(CliSerial, VerifyReportsThePlantedDifferenceWithStatusOne) {
    printer.LoadNv(kStart, ExpectedNv());
    auto planted = ExpectedGlyph(0x05, 1);
    planted[4] ^= 0x10;
    printer.LoadNv(kStart + 128 * kGlyphA + 5 * kGlyphB, planted);
    CliRun run =
        Run(Args({"verify", "--font-a", folder.File("A.cgh"), "--font-b", folder.File("B.cgh")}));
    EXPECT_EQ(run.status, cli::kExitDifferences) << run.err;
    EXPECT_NE(run.out.find("Font-B 85h differs"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Font-A"), std::string::npos) << run.out;
}

TEST_F(CliSerial, ReadGivesFilesWithTheGlyphLinesThatWereWritten) {
    printer.LoadNv(kStart, ExpectedNv());
    CliRun run =
        Run(Args({"read", "--font-a", folder.File("RA.cgh"), "--font-b", folder.File("RB.cgh")}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_EQ(GlyphLines(folder.Read("RA.cgh")), GlyphLines(folder.Read("A.cgh")));
    EXPECT_EQ(GlyphLines(folder.Read("RB.cgh")), GlyphLines(folder.Read("B.cgh")));
    EXPECT_NE(folder.Read("RA.cgh").find(printer.Device()), std::string::npos)
        << "the header says where the glyphs were read";
}

TEST_F(CliSerial, ReadOfARangeKeepsTheOtherCodesBlank) {
    printer.LoadNv(kStart, ExpectedNv());
    CliRun run =
        Run(Args({"read", "--font-a", folder.File("RA.cgh"), "--from", "90", "--to", "91"}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    const auto read = GlyphLines(folder.Read("RA.cgh"));
    const auto written = GlyphLines(folder.Read("A.cgh"));
    ASSERT_EQ(read.size(), 128u);
    EXPECT_EQ(read[0x10], written[0x10]);
    EXPECT_EQ(read[0x11], written[0x11]);
    EXPECT_EQ(read[0x12], "HD " + std::string(72, '0') + "  ;92h");
    EXPECT_NE(run.err.find(folder.File("RA.cgh") +
                           " holds codes 90h to 91h as read; the other codes of Font-A are blank "
                           "in it"),
              std::string::npos)
        << run.err;
}

TEST_F(CliSerial, ClearEmptiesNvMemory) {
    printer.LoadNv(kStart, ExpectedNv());
    CliRun run = Run(Args({"clear", "--yes"}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    printer.Sync();
    EXPECT_EQ(Hex(printer.Nv(kStart, 64)), Hex(std::vector<uint8_t>(64, 0)));
}

TEST_F(CliSerial, InputFileErrorsNameFileAndLineAndSendNothing) {
    std::string text = folder.Read("A.cgh");
    const size_t third = text.find("HD ", text.find("HD ", text.find("HD ") + 1) + 1);
    text[third + 10] = 'Z';
    folder.Write("bad.cgh", text);
    CliRun bad = Run(Args({"write", "--font-a", folder.File("bad.cgh")}));
    EXPECT_EQ(bad.status, cli::kExitUsage);
    EXPECT_NE(bad.err.find(folder.File("bad.cgh") + ":"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("82h"), std::string::npos) << bad.err;

    CliRun missing = Run(Args({"write", "--font-a", folder.File("none.cgh")}));
    EXPECT_EQ(missing.status, cli::kExitUsage);
    EXPECT_NE(missing.err.find(folder.File("none.cgh")), std::string::npos) << missing.err;

    CliRun noFont = Run(Args({"write"}));
    EXPECT_EQ(noFont.status, cli::kExitUsage);
    printer.Sync();
    EXPECT_EQ(printer.Command("received"), "ok 0");
}

TEST_F(CliTransfer, AMissingDeviceIsAPrinterFailure) {
    CliRun run = Run({"clear", "--yes", "--port", folder.File("no-such-tty")});
    EXPECT_EQ(run.status, cli::kExitPrinter);
    EXPECT_NE(run.err.find(folder.File("no-such-tty")), std::string::npos) << run.err;
}

// Under Xon/Xoff, 11h and 13h in an answer are glyph bytes: no flow control
// while answers come, in the command line as in the window program. A lone 13h
// must not stop the PC's own output either: every later command still goes.
TEST_F(CliSerial, ReadKeeps11hAnd13hUnderXonXoff) {
    auto nv = ExpectedNv();
    nv[0] = 0x11;
    nv[1] = 0x13;
    nv[kGlyphA + 5] = 0x13;
    printer.LoadNv(kStart, nv);
    CliRun run = Run(Args({"read", "--flow", "xon", "--font-a", folder.File("RA.cgh")}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    Program p;
    TestHost host;
    StartOnStandard(p, host);
    ASSERT_EQ(StoreGlyphLines(p, folder.Read("RA.cgh")), 128);
    for (int slot = 0; slot < 128; ++slot)
        ASSERT_EQ(GlyphTransferImage(p, slot, 0),
                  Hex({nv.begin() + slot * kGlyphA, nv.begin() + (slot + 1) * kGlyphA}))
            << slot;
}

// A glyph whose answer is refused is never counted as equal to the file
// (write --verify ends in the same comparison).
TEST_F(CliSerial, AGlyphNotReadBackIsADifference) {
    printer.LoadNv(kStart, ExpectedNv());
    printer.SetAnswering(Answering::Unended); // 5F and the bytes, no 00
    CliRun run = Run(Args({"verify", "--font-a", folder.File("A.cgh")}));
    EXPECT_EQ(run.status, cli::kExitDifferences) << run.err;
    EXPECT_NE(run.out.find("Font-A 80h was not read back"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Font-A FFh was not read back"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("128 of 128 glyphs differ"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("verified"), std::string::npos) << run.out;
}

// A printer slower than the pseudo-terminal in front of it still holds glyph
// data when the write has left the PC: the verify that follows waits for it
// to be taken before it counts an answer as missing.
TEST_F(CliTransfer, WriteThenVerifyPassesOnAPrinterSlowerThanTheDevice) {
    SerialPrinter printer({"--baud", "9600"});
    CliRun run = Run({"write", "--port", printer.Device(), "--baud", "9600", "--font-a",
                      folder.File("A.cgh"), "--font-b", folder.File("B.cgh"), "--verify",
                      "--json"});
    ASSERT_EQ(run.status, cli::kExitDone) << run.out << run.err;
    // Every glyph sent came back whole and was compared.
    EXPECT_NE(run.out.find("\"written\":256,\"read\":256,\"compared\":256,"), std::string::npos)
        << run.out;
    printer.Sync();
    EXPECT_EQ(Hex(printer.Nv(kStart, 128 * (kGlyphA + kGlyphB))), Hex(ExpectedNv()));
}

// One run writes to a printer that takes its bytes at the line's pace; the
// next run, started at once, must not discard what is still on its way: the
// printer would take the read commands for the rest of its glyph data.
TEST_F(CliTransfer, AReadRightAfterAWriteFindsEveryGlyph) {
    SerialPrinter printer({"--baud", "38400"});
    CliRun write = Run({"write", "--port", printer.Device(), "--baud", "38400", "--font-a",
                        folder.File("A.cgh"), "--font-b", folder.File("B.cgh")});
    ASSERT_EQ(write.status, cli::kExitDone) << write.err;
    CliRun read = Run({"read", "--port", printer.Device(), "--baud", "38400", "--font-a",
                       folder.File("RA.cgh"), "--font-b", folder.File("RB.cgh")});
    ASSERT_EQ(read.status, cli::kExitDone) << read.err;
    EXPECT_EQ(GlyphLines(folder.Read("RA.cgh")), GlyphLines(folder.Read("A.cgh")));
    EXPECT_EQ(GlyphLines(folder.Read("RB.cgh")), GlyphLines(folder.Read("B.cgh")));
}

// Two printers at once, one of them off line with its buffer full: each gets
// its own link, the one on line is written in full, and the run ends with
// the worse status.
TEST_F(CliTransfer, SeveralPrintersAtOnceOneOffLineWithJson) {
    SerialPrinter online({"--tcp", "0"});
    SerialPrinter offline({"--tcp", "0", "--window", "2048", "--hold"});
    CliRun run =
        Run({"write", "--port", online.Device(), "--port", offline.Device(), "--font-a",
             folder.File("A.cgh"), "--font-b", folder.File("B.cgh"), "--wait-time", "3", "--json"});
    EXPECT_EQ(run.status, cli::kExitPrinter) << run.err;
    online.Sync();
    EXPECT_EQ(Hex(online.Nv(kStart, 128 * (kGlyphA + kGlyphB))), Hex(ExpectedNv()));
    EXPECT_EQ(offline.Command("received"), "ok 0");

    // One object for the run: both printers, in the order given.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    EXPECT_EQ(run.out.rfind("{\"command\":\"write\",\"outcome\":\"failed\",\"status\":3,"
                            "\"count\":2,\"outcomes\":{\"done\":1,\"differences\":0,"
                            "\"usage error\":0,\"failed\":1,\"stopped\":0},\"printers\":[",
                            0),
              0u)
        << run.out;
    const size_t first = run.out.find("{\"command\":\"write\",\"port\":\"" + online.Device() +
                                      "\",\"name\":\"\",\"model\":\"Standard\",\"outcome\":\"done\","
                                      "\"status\":0,\"message\":\"\",\"written\":256,");
    const size_t second = run.out.find("{\"command\":\"write\",\"port\":\"" + offline.Device() +
                                       "\",\"name\":\"\",\"model\":\"Standard\",\"outcome\":\"failed\","
                                       "\"status\":3,\"message\":\"" +
                                       offline.Device() + ": ");
    EXPECT_NE(first, std::string::npos) << run.out;
    EXPECT_NE(second, std::string::npos) << run.out;
    EXPECT_LT(first, second);
    // Nobody is there to answer a question: the printer off line is named with
    // what went wrong.
    EXPECT_NE(run.err.find(offline.Device() + ": the printer did not take the data in time"),
              std::string::npos)
        << run.err;
}

// A network printer takes the same device forms as the window program.
TEST_F(CliTransfer, WriteAndVerifyOverTheNetworkFront) {
    SerialPrinter printer({"--tcp", "0"});
    CliRun run = Run({"write", "--port", printer.Device(), "--font-a", folder.File("A.cgh"),
                      "--font-b", folder.File("B.cgh"), "--verify"});
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    printer.Sync();
    EXPECT_EQ(Hex(printer.Nv(kStart, 128 * (kGlyphA + kGlyphB))), Hex(ExpectedNv()));
}

class CliParallel : public CliTransfer {
protected:
    void Attach(Program& p) { printer.Attach(p); }
    ParallelPrinter printer;
};

TEST_F(CliParallel, ABusyPrinterStopsWithoutYesAndGoesOnWithIt) {
    printer.LoadNv(kStart, std::vector<uint8_t>(16, 0x77));
    printer.SetFaults(VPRINTER_BUSY);
    auto attach = [this](Program& p) { printer.Attach(p); };
    CliRun no = Run({"clear", "--lpt", "1", "--wait-time", "3"}, attach, nullptr, "y\n");
    EXPECT_EQ(no.status, cli::kExitPrinter) << no.err;
    ASSERT_EQ(no.messages.size(), 1u);
    EXPECT_EQ(no.messages[0].title, "Terminal Error!");
    EXPECT_NE(no.err.find("No (answer with --yes"), std::string::npos) << no.err;
    EXPECT_NE(no.err.find("LPT1: Busy  Signal Error!! (not continued)"), std::string::npos)
        << no.err;
    EXPECT_EQ(Hex(printer.Nv(kStart, 16)), Hex(std::vector<uint8_t>(16, 0x77)));

    // With --yes the program goes on waiting; the printer is ready by then.
    CliRun yes = Run({"clear", "--lpt", "1", "--wait-time", "3", "--yes"}, attach,
                     [this] { printer.SetFaults(0); });
    EXPECT_EQ(yes.status, cli::kExitDone) << yes.err;
    EXPECT_EQ(yes.messages.size(), 1u);
    EXPECT_EQ(Hex(printer.Nv(kStart, 16)), Hex(std::vector<uint8_t>(16, 0)));
}

TEST_F(CliParallel, WritingOneFontThroughTheParallelPortKeepsTheOther) {
    const auto expected = ExpectedNv();
    std::vector<uint8_t> before(expected.size(), 0xEE);
    std::copy(expected.begin(), expected.begin() + 128 * kGlyphA, before.begin());
    printer.LoadNv(kStart, before);
    CliRun run = Run({"write", "--lpt", "1", "--font-b", folder.File("B.cgh")},
                     [this](Program& p) { printer.Attach(p); });
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_EQ(Hex(printer.Nv(kStart, expected.size())), Hex(expected));
}

// The parallel port is named once, its address as the PC world writes it.
TEST_F(CliTransfer, AParallelPortTheKernelRefusesIsNamedWithItsAddress) {
    CliRun run = Run({"clear", "--lpt", "2", "--yes"}, [](Program& p) {
        p.PortLibrary =
            BindPortLibrary(VPRINTER_PORT_LIBRARY, [](unsigned long, unsigned long, bool) {
                errno = EPERM;
                return -1;
            });
    });
    EXPECT_EQ(run.status, cli::kExitPrinter);
    EXPECT_EQ(run.err,
              "quillet-cli: LPT2: no access to ports 278h-27Ah: Operation not permitted\n");
}

TEST_F(CliParallel, WriteThroughTheParallelPortPutsTheSameBytes) {
    CliRun run = Run({"write", "--lpt", "1", "--font-a", folder.File("A.cgh"), "--font-b",
                      folder.File("B.cgh"), "--verify"},
                     [this](Program& p) { printer.Attach(p); });
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_EQ(Hex(printer.Nv(kStart, 128 * (kGlyphA + kGlyphB))), Hex(ExpectedNv()));
}

// A user without direct port access: the kernel's driver, behind which the
// emulated port sits as parport0 at 378h.
class CliParportDevice : public CliParallel {
protected:
    // The older answer to the nibble-mode request saves the strict one's long
    // negotiation poll for every glyph read back.
    CliParportDevice() { printer.SetXFlag(true); }
    std::function<void(Program&)> AsNormalUser() {
        return [this](Program& p) {
            p.PortLibrary =
                WithoutDirectAccess(driver, std::string(QUILLET_TEST_DATA) + "/parport");
        };
    }
    std::shared_ptr<ParportStandIn> driver = std::make_shared<ParportStandIn>(
        printer, std::map<std::string, int>{{"/dev/parport0", 0x378}});
};

TEST_F(CliParportDevice, WriteAndVerifyThroughTheDeviceTheSettingsName) {
    folder.Write("Quillet.INI", "LPTDevice1 = /dev/parport0\r\n");
    CliRun run = Run({"write", "--lpt", "1", "--font-a", folder.File("A.cgh"), "--font-b",
                      folder.File("B.cgh"), "--verify"},
                     AsNormalUser());
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_EQ(Hex(printer.Nv(kStart, 128 * (kGlyphA + kGlyphB))), Hex(ExpectedNv()));
    // Write and read-back are one transfer: one claim, given back at the end.
    EXPECT_EQ(driver->claims, 1);
    EXPECT_FALSE(driver->AnyClaimed());
}

TEST_F(CliParportDevice, ADeviceGivenOnTheCommandLineThatMayNotBeOpenedSaysWhy) {
    printer.LoadNv(kStart, std::vector<uint8_t>(16, 0x77));
    driver->openErrno = EACCES;
    CliRun run = Run({"clear", "--lpt", "/dev/parport0", "--yes"}, AsNormalUser());
    EXPECT_EQ(run.status, cli::kExitPrinter);
    EXPECT_NE(run.err.find("cannot open /dev/parport0: " + std::string(std::strerror(EACCES)) +
                           "; membership of the lp group gives access to it"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Hex(printer.Nv(kStart, 16)), Hex(std::vector<uint8_t>(16, 0x77)));

    driver->openErrno = 0;
    run = Run({"clear", "--lpt", "/dev/parport0", "--yes"}, AsNormalUser());
    EXPECT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_EQ(Hex(printer.Nv(kStart, 16)), Hex(std::vector<uint8_t>(16, 0)));
}

// A Font-B that NV memory already holds: every glyph's ninth byte is 00h, so
// that an answer cut right after it still ends in 00h.
std::vector<uint8_t> HeldFontB() {
    std::vector<uint8_t> b(128 * kGlyphB);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = i % kGlyphB == 8 ? 0x00 : static_cast<uint8_t>(0x31 + i * 7 % 200);
    return b;
}

// write with one font keeps the other only if every glyph of it came back
// whole: a printer that answers 5F 00 must not get that font written back as
// blanks or cut glyphs.
TEST_F(CliSerial, WriteKeepsTheOtherFontOnlyWhenItCameBackWhole) {
    struct Case {
        const char* name;
        std::vector<std::string> commands;
    } cases[] = {
        {"answer empty", {"answer empty"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> before(128 * kGlyphA, 0xEE);
        const auto b = HeldFontB();
        before.insert(before.end(), b.begin(), b.end());
        printer.LoadNv(kStart, before);
        for (const std::string& command : c.commands)
            ASSERT_EQ(printer.Command(command), "ok");
        CliRun run = Run(Args({"write", "--font-a", folder.File("A.cgh"), "--json"}));
        EXPECT_EQ(run.status, cli::kExitPrinter) << run.err;
        EXPECT_NE(run.err.find(printer.Device() +
                               ": Font-B 80h was not read back; nothing written, so that "
                               "Font-B is not lost (--blank-other writes it blank)"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("written again unchanged"), std::string::npos) << run.err;
        EXPECT_NE(run.out.find("\"written\":0,"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"kept\":null,"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("\"unread\":[\"Font-B 80h\"]"), std::string::npos) << run.out;
        printer.Sync();
        EXPECT_EQ(printer.Counts().writes, 0);
        EXPECT_EQ(Hex(printer.Nv(kStart, before.size())), Hex(before));
        ASSERT_EQ(printer.Command("answer full"), "ok");
    }

    // Whole answers: the font is kept, and the report says which.
    const auto b = HeldFontB();
    printer.LoadNv(kStart + 128 * kGlyphA, b);
    CliRun run = Run(Args({"write", "--font-a", folder.File("A.cgh"), "--json"}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_NE(run.out.find("\"written\":256,\"read\":128,\"compared\":0,\"kept\":\"Font-B\","),
              std::string::npos)
        << run.out;
    printer.Sync();
    EXPECT_EQ(Hex(printer.Nv(kStart + 128 * kGlyphA, b.size())), Hex(b));
}

// An answer cut by a pause longer than the line's quiet is waited for to its
// end, within the wait time: taken whole, asked for once, over a real link.
TEST_F(CliSerial, AnAnswerCutByAPauseIsTakenWhole) {
    printer.LoadNv(kStart, ExpectedNv());
    ASSERT_EQ(printer.Command("pause 10 400"), "ok");
    CliRun run = Run(
        Args({"read", "--font-a", folder.File("RA.cgh"), "--from", "80", "--to", "80", "--json"}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    printer.Sync();
    EXPECT_EQ(printer.Counts().reads, 1);
    Program p;
    TestHost host;
    StartOnStandard(p, host);
    ASSERT_EQ(StoreGlyphLines(p, folder.Read("RA.cgh")), 128);
    EXPECT_EQ(GlyphTransferImage(p, 0, 0), Hex(ExpectedGlyph(0, 0)));
}

// The count of glyphs read is the count of codes asked for and taken.
TEST_F(CliSerial, ReadOfARangeCountsItsGlyphsInTheReport) {
    printer.LoadNv(kStart, ExpectedNv());
    CliRun run = Run(Args({"read", "--font-a", folder.File("RA.cgh"), "--font-b",
                           folder.File("RB.cgh"), "--from", "A0", "--to", "AF", "--json"}));
    ASSERT_EQ(run.status, cli::kExitDone) << run.err;
    EXPECT_NE(run.out.find("\"read\":32,"), std::string::npos) << run.out;
    printer.Sync();
    EXPECT_EQ(printer.Counts().reads, 32);
}

// A printer that answers nothing ends a verify after three codes, at the
// default wait time of 5 s (well within half a minute), instead of waiting
// it out for each of the 128 codes.
TEST_F(CliSerial, AVerifyThatHearsNothingEndsAfterThreeCodes) {
    EXPECT_EQ(printer.Command("silent 1"), "ok");
    CliRun run =
        Run(Args({"verify", "--font-a", folder.File("A.cgh"), "--wait-time", "5", "--json"}));
    EXPECT_EQ(run.status, cli::kExitPrinter) << run.err;
    EXPECT_NE(run.err.find(printer.Device() + ": no answer to 3 read commands in a row"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("\"unread\":[\"Font-A 80h\",\"Font-A 81h\",\"Font-A 82h\"]"),
              std::string::npos)
        << run.out;
    printer.Sync();
    EXPECT_EQ(printer.Counts().reads, 3);
}

// Verify counts only a whole frame as read back: a printer that answers
// 5F 00 has verified nothing, even against blank glyphs.
TEST_F(CliParallel, VerifyOfBlankGlyphsAgainstEmptyAnswersFindsNothingReadBack) {
    Program p;
    TestHost host;
    StartOnStandard(p, host);
    folder.Write("blank.cgh", FontFileText(p, "; blank\r\n;"));
    printer.SetAnswering(Answering::Empty);
    auto attach = [this](Program& p) { printer.Attach(p); };
    CliRun run =
        Run({"verify", "--lpt", "1", "--font-a", folder.File("blank.cgh"), "--json"}, attach);
    EXPECT_EQ(run.status, cli::kExitDifferences) << run.err;
    EXPECT_NE(run.out.find("\"compared\":128,"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"differ\":[],\"unread\":[\"Font-A 80h\",\"Font-A 81h\","),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("\"Font-A FEh\",\"Font-A FFh\"],"), std::string::npos) << run.out;
}

// The exit status of several printers is the worst of theirs, whichever of
// them ends last.
TEST_F(CliTransfer, SeveralPrintersEndWithTheWorstStatusWhicheverIsLast) {
    SerialPrinter offline({"--tcp", "0", "--window", "2048", "--hold"});
    SerialPrinter online({"--tcp", "0"});
    CliRun run = Run({"write", "--port", offline.Device(), "--port", online.Device(), "--jobs", "1",
                      "--font-a", folder.File("A.cgh"), "--font-b", folder.File("B.cgh"),
                      "--wait-time", "3"});
    EXPECT_EQ(run.status, cli::kExitPrinter) << run.out << run.err;
    EXPECT_NE(run.out.find("2 printers: 1 done, 1 failed"), std::string::npos) << run.out;
}

// "written" is said only once the device has sent every byte: a device that
// never gets them out fails the write.
TEST_F(CliSerial, WrittenIsReportedOnlyOnceTheDeviceHasSentEveryByte) {
    auto service = std::make_shared<DsrScript>(MakeSerialService());
    service->drains = false;
    CliRun run = Run(Args({"write", "--font-a", folder.File("A.cgh"), "--font-b",
                           folder.File("B.cgh"), "--wait-time", "3", "--json"}),
                     [service](Program& p) { p.MSComm = service; });
    EXPECT_EQ(run.status, cli::kExitPrinter) << run.err;
    EXPECT_NE(run.err.find(printer.Device() + ": the printer did not take the data in time"),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.out.find("\"written\":0,"), std::string::npos) << run.out;
}

} // namespace
} // namespace quillet::test
