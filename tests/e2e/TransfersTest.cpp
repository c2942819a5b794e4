// SPDX-License-Identifier: GPL-3.0-or-later
// Download, NV clear and upload from the File menu through the virtual
// printer's fronts: the serial one on a pseudo-terminal, the same printer on
// a loopback network port, and the parallel one behind emulated registers (nibble mode answered
// with XFlag low, as IEEE 1284 has it, and high, as some older printers do), reached directly or
// through the kernel's parport driver by a user without direct access. What reached or left
// NV memory is checked byte for byte against bytes worked out here.
#include "ParportStandIn.h"
#include "VirtualPrinterPort.h"
#include "VirtualPrinters.h"

#include "app/Settings.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/Parport.h"
#include "nvmem/DialogScript.h"
#include "nvmem/DlgRead.h"
#include "nvmem/DlgVerify.h"
#include "nvmem/DlgWrite.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>

namespace quillet::test {
namespace {

constexpr uint32_t kFontA = 0x6000, kFontB = 0x7200; // Standard: 128 x 36 bytes apart

// A printer on one front, as the tests drive it.
class Front {
public:
    virtual ~Front() = default;
    virtual void Attach(Program& p, Host& host) = 0;
    virtual std::vector<uint8_t> Nv(uint32_t address, size_t length) = 0;
    virtual void LoadNv(uint32_t address, const std::vector<uint8_t>& bytes) = 0;
    virtual PrinterCounts Counts() = 0;
    virtual void SetAnswering(Answering how) = 0;
    // The printer takes read commands and never answers them.
    virtual void Silent() = 0;
    virtual void ExpectClearBlock(const std::vector<uint8_t>& block) = 0;
    // The printer gets into trouble the program watches: DSR off, paper end.
    virtual void Trouble(bool on) = 0;
    // The program's link cannot be used: no serial device, no port library,
    // a parallel port device the user may not open.
    virtual void Unusable(Program& p) = 0;
    // Lets the printer take and answer what it was sent before the program
    // looks again (a child process on its own time); bounded.
    virtual void Settle(Program&) {}
};

// The serial link's printer: on a pseudo-terminal, or on the network front
// as a printer with a small input buffer, whose trouble is that it stops
// reading (its buffer then fills and the bytes stay unsent).
class SerialFront final : public Front {
public:
    explicit SerialFront(bool network = false)
        : network_(network),
          printer_(network ? std::vector<std::string>{"--tcp", "0", "--window", "2048"}
                           : std::vector<std::string>{}) {}
    void Attach(Program& p, Host& host) override {
        p.COMDevice[0] = printer_.Device();
        p.MSComm = service_;
        ApplyInterfaceConfig(p, host);
    }
    std::vector<uint8_t> Nv(uint32_t a, size_t n) override { return printer_.Nv(a, n); }
    void LoadNv(uint32_t a, const std::vector<uint8_t>& b) override { printer_.LoadNv(a, b); }
    PrinterCounts Counts() override { return printer_.Counts(); }
    void SetAnswering(Answering how) override { printer_.SetAnswering(how); }
    void Silent() override { ASSERT_EQ(printer_.Command("silent 1"), "ok"); }
    void ExpectClearBlock(const std::vector<uint8_t>& block) override {
        ASSERT_EQ(printer_.Command("clearblock " + Hex(block)), "ok");
    }
    void Trouble(bool on) override {
        if (!network_) {
            service_->dsr = [on] { return !on; };
        } else if (on != held_) {
            held_ = on;
            ASSERT_EQ(printer_.Command(on ? "hold 1" : "hold 0"), "ok");
        }
    }
    void Unusable(Program& p) override {
        p.COMDevice[0] =
            network_ ? "tcp:127.0.0.1:" + std::to_string(FreePort()) : "/dev/quillet-no-such-port";
    }
    void Settle(Program& p) override {
        if (service_->outputBytes != settled_) {
            settled_ = service_->outputBytes;
            // The line hands the printer what was written some time after the
            // write, later on a loaded machine; a held printer takes nothing.
            if (!held_)
                AwaitReal([&] { return printer_.Counts().received >= settled_; });
            const int64_t sent = printer_.AnswerBytesSent();
            fresh_ = sent - answered_;
            answered_ = sent;
        }
        // Bounded, for answers the program throws away unread.
        if (Comm(p).PortOpen())
            AwaitInput(Comm(p), fresh_);
        fresh_ = 0;
    }

private:
    bool network_;
    bool held_ = false;
    SerialPrinter printer_;
    std::shared_ptr<DsrScript> service_ = std::make_shared<DsrScript>(MakeSerialService());
    int64_t settled_ = 0, answered_ = 0, fresh_ = 0;
};

class ParallelFront final : public Front {
public:
    ParallelFront(bool xflagHigh, bool throughDriver)
        : xflagHigh_(xflagHigh), throughDriver_(throughDriver) {}
    void Attach(Program& p, Host& host) override {
        p.Interface = kInterfaceParallel;
        p.LPTBidirection = true;
        if (throughDriver_) {
            // A normal user: direct access refused, the kernel lists parport0 at 378h.
            p.PortLibrary =
                WithoutDirectAccess(driver_, std::string(QUILLET_TEST_DATA) + "/parport");
        } else {
            printer_.Attach(p);
        }
        printer_.SetXFlag(xflagHigh_);
        ApplyInterfaceConfig(p, host);
    }
    std::vector<uint8_t> Nv(uint32_t a, size_t n) override { return printer_.Nv(a, n); }
    void LoadNv(uint32_t a, const std::vector<uint8_t>& b) override { printer_.LoadNv(a, b); }
    PrinterCounts Counts() override { return printer_.Counts(); }
    void SetAnswering(Answering how) override { printer_.SetAnswering(how); }
    void Silent() override { printer_.SetFaults(VPRINTER_SILENT); }
    void ExpectClearBlock(const std::vector<uint8_t>& block) override {
        printer_.SetClearBlock(block);
    }
    void Trouble(bool on) override { printer_.SetFaults(on ? VPRINTER_PAPER_END : 0); }
    void Unusable(Program& p) override {
        if (throughDriver_) {
            driver_->openErrno = EACCES;
            return;
        }
        p.ProgramFolder = "/nonexistent-quillet-folder";
        p.PortLibrary.reset();
    }
    ParportStandIn* Driver() { return throughDriver_ ? driver_.get() : nullptr; }

private:
    ParallelPrinter printer_;
    bool xflagHigh_;
    bool throughDriver_;
    std::shared_ptr<ParportStandIn> driver_ = std::make_shared<ParportStandIn>(
        printer_, std::map<std::string, int>{{"/dev/parport0", 0x378}});
};

enum class FrontKind { Serial, Network, ParallelXFlagLow, ParallelXFlagHigh, ParallelDriver };

std::string FrontName(const testing::TestParamInfo<FrontKind>& info) {
    switch (info.param) {
    case FrontKind::Serial:
        return "Serial";
    case FrontKind::Network:
        return "Network";
    case FrontKind::ParallelXFlagLow:
        return "ParallelXFlagLow";
    case FrontKind::ParallelXFlagHigh:
        return "ParallelXFlagHigh";
    case FrontKind::ParallelDriver:
        return "ParallelDriver";
    }
    return "Unknown";
}

// Dots of a glyph that differ per slot, font, row and column; within the
// font's width only.
bool PatternDot(int slot, int font, int row, int col) {
    return (slot * 31 + row * 7 + col * 3 + font * 5) % 11 < 4;
}

class Transfers : public ::testing::TestWithParam<FrontKind> {
protected:
    void SetUp() override {
        if (GetParam() == FrontKind::Serial || GetParam() == FrontKind::Network)
            front = std::make_unique<SerialFront>(GetParam() == FrontKind::Network);
        else
            // Through the driver the printer answers nibble mode with XFlag high: the
            // strict answer's long negotiation poll adds only time (the traffic of both
            // answers through the driver is compared in ParportLinkTest).
            front = std::make_unique<ParallelFront>(GetParam() != FrontKind::ParallelXFlagLow,
                                                    GetParam() == FrontKind::ParallelDriver);
        StartOnStandard(p, host);
        front->Attach(p, host);
        // The printer is given its chance at every pause.
        host.settle = [this] { front->Settle(p); };
        host.onDoEvents = [this] {
            if (meanwhile)
                meanwhile();
        };
        writing.Attach(host);
    }

    void DrawPattern() {
        for (int slot = 0; slot < 128; ++slot)
            for (int font = 0; font < 2; ++font)
                for (int row = 1; row <= 24; ++row)
                    for (int col = 1; col <= (font == 0 ? 12 : 9); ++col)
                        p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row)]
                                  [static_cast<size_t>(12 * font + col - 1)] =
                            PatternDot(slot, font, row, col) ? '1' : '0';
    }

    // The NV image of the pattern, worked out here: column by column, three
    // bytes each, the upper dot in the high bit.
    static std::vector<uint8_t> PatternImage(int slot, int font) {
        std::vector<uint8_t> bytes;
        for (int col = 1; col <= (font == 0 ? 12 : 9); ++col)
            for (int byte = 0; byte < 3; ++byte) {
                uint8_t v = 0;
                for (int bit = 0; bit < 8; ++bit)
                    v = static_cast<uint8_t>(v << 1 |
                                             PatternDot(slot, font, 8 * byte + bit + 1, col));
                bytes.push_back(v);
            }
        return bytes;
    }
    static std::vector<uint8_t> PatternArea(int font) {
        std::vector<uint8_t> area;
        for (int slot = 0; slot < 128; ++slot) {
            const std::vector<uint8_t> g = PatternImage(slot, font);
            area.insert(area.end(), g.begin(), g.end());
        }
        return area;
    }
    std::string Dots(int slot, int font, int row) const {
        return p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row)].substr(
            static_cast<size_t>(12 * font), font == 0 ? 12 : 9);
    }
    std::string PatternDots(int slot, int font, int row) const {
        std::string dots;
        for (int col = 1; col <= (font == 0 ? 12 : 9); ++col)
            dots += PatternDot(slot, font, row, col) ? '1' : '0';
        return dots;
    }
    void UseReading() { reading.Attach(host); }

    std::unique_ptr<Front> front;
    Program p;
    TestHost host;
    std::function<void()> meanwhile;
    DialogScript<DlgWrite> writing;
    DialogScript<DlgRead> reading;
};

INSTANTIATE_TEST_SUITE_P(Fronts, Transfers,
                         testing::Values(FrontKind::Serial, FrontKind::Network,
                                         FrontKind::ParallelXFlagLow, FrontKind::ParallelXFlagHigh,
                                         FrontKind::ParallelDriver),
                         FrontName);

TEST_P(Transfers, AStandardDownloadLandsInNvMemoryByteForByte) {
    DrawPattern();
    for (int row = 1; row <= 24; ++row) {
        p.FontData[1][static_cast<size_t>(row)] = kEmptyDotRow;
    }
    p.FontData[1][1][0] = '1';   // 81h Font-A: top dot of column 1
    p.FontData[1][24][11] = '1'; // bottom dot of column 12
    p.FontData[1][9][12] = '1';  // Font-B: row 9 of column 1
    front->LoadNv(kFontA - 1, {0xEE});
    front->LoadNv(kFontA + 0x1F80, {0xEE});

    MnuFileWrite_Click(p, host);

    EXPECT_EQ(writing.loadingTexts.back(), "End of Loading");
    EXPECT_EQ(p.Main.LblMessage.text, " End of loading");
    // The worked example: 81h's glyphs as the printer holds them.
    std::vector<uint8_t> a81(36, 0), b81(27, 0);
    a81[0] = 0x80;
    a81[35] = 0x01;
    b81[1] = 0x80;
    EXPECT_EQ(front->Nv(kFontA + 36, 36), a81);
    EXPECT_EQ(front->Nv(kFontB + 27, 27), b81);
    // Every other glyph, and nothing outside the announced area.
    std::vector<uint8_t> areaA = PatternArea(0), areaB = PatternArea(1);
    std::copy(a81.begin(), a81.end(), areaA.begin() + 36);
    std::copy(b81.begin(), b81.end(), areaB.begin() + 27);
    EXPECT_EQ(front->Nv(kFontA, areaA.size()), areaA);
    EXPECT_EQ(front->Nv(kFontB, areaB.size()), areaB);
    EXPECT_EQ(front->Nv(kFontA - 1, 1), std::vector<uint8_t>{0xEE});
    EXPECT_EQ(front->Nv(kFontA + 0x1F80, 1), std::vector<uint8_t>{0xEE});
    const PrinterCounts c = front->Counts();
    EXPECT_EQ(c.received, 10 + 0x1F80);
    EXPECT_EQ(c.writes, 1);
    EXPECT_EQ(c.oldCommands, 0);
    EXPECT_EQ(c.lostBytes, 0);
}

TEST_P(Transfers, AModelWithoutFontBAndTheOldCommandPair) {
    ApplyRecord(p, host, PatchedStandard({{37, std::string(24, '0')}, {69, "1200"}}));
    ASSERT_FALSE(p.HasFontB);
    DrawPattern();
    p.CommandVariant = CommandPair::Old;
    front->LoadNv(kFontB, {0xEE});
    MnuFileWrite_Click(p, host);
    EXPECT_EQ(front->Nv(kFontA, 128 * 36), PatternArea(0));
    EXPECT_EQ(front->Nv(kFontB, 1), std::vector<uint8_t>{0xEE});
    const PrinterCounts c = front->Counts();
    EXPECT_EQ(c.received, 10 + 128 * 36);
    EXPECT_EQ(c.oldCommands, 1);
}

TEST_P(Transfers, NeverDrawnCellsAreSentAsZeroBytesAndALeftoverStagingOnce) {
    front->LoadNv(kFontA, std::vector<uint8_t>(0x1F80, 0xFF));
    // A staging left behind by a build that failed half way.
    for (int slot = 0; slot < 128; slot += 3)
        p.FontData[static_cast<size_t>(slot)][0] = "00" + std::string(40, '7');
    MnuFileWrite_Click(p, host);
    EXPECT_EQ(front->Nv(kFontA, 0x1F80), std::vector<uint8_t>(0x1F80, 0x00));
    EXPECT_EQ(front->Counts().received, 10 + 0x1F80);
    EXPECT_EQ(p.FontData[3][0], "00");
}

TEST_P(Transfers, ClearEmptiesNvMemoryOnlyForThePrintersBlock) {
    const std::vector<uint8_t> glyph{1, 2, 3, 4};
    for (bool old : {false, true}) {
        SCOPED_TRACE(old);
        front->LoadNv(kFontA, glyph);
        p.CommandVariant = old ? CommandPair::Old : CommandPair::Current;
        MnuFileFMemClear_Click(p, host);
        EXPECT_EQ(writing.loadingTexts.back(), "End of Loading");
        EXPECT_EQ(front->Nv(kFontA, 4), std::vector<uint8_t>(4, 0));
    }
    EXPECT_EQ(front->Counts().clears, 2);

    // A printer that checks another block refuses the program's and keeps
    // its memory; told the same block by the settings file, the clear goes ahead.
    const std::vector<uint8_t> other{0xC0, 0xFF, 0xEE, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07,
                                     0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11};
    front->ExpectClearBlock(other);
    front->LoadNv(kFontA, glyph);
    MnuFileFMemClear_Click(p, host);
    EXPECT_EQ(front->Nv(kFontA, 4), glyph);
    EXPECT_EQ(front->Counts().refusedClears, 1);
    ApplySettingsText(p, "NVClearParameter = C0FFEE0102030405060708090A0B0C0D0E0F1011\r\n");
    MnuFileFMemClear_Click(p, host);
    EXPECT_EQ(front->Nv(kFontA, 4), std::vector<uint8_t>(4, 0));
    EXPECT_EQ(front->Counts().clears, 3);
}

TEST_P(Transfers, CancelBeforeStartLeavesThePrinterUntouched) {
    writing.steps = {DialogScript<DlgWrite>::Stop()};
    MnuFileWrite_Click(p, host);
    MnuFileFMemClear_Click(p, host);
    EXPECT_EQ(front->Counts().received, 0);
    EXPECT_EQ(p.Main.LblMessage.text, " ");
}

TEST_P(Transfers, NoToASignalQuestionIsATernimalErrorAndEarlierGlyphsStayWritten) {
    if (GetParam() == FrontKind::Network)
        GTEST_SKIP() << "a network printer's trouble is a full buffer, and which byte stalls is "
                        "the kernel's choice (NetworkLinkTest covers it)";
    DrawPattern();
    front->LoadNv(kFontA + 5 * 36 + 1, {0xEE});
    // Trouble comes while the sixth glyph's first byte is being taken.
    meanwhile = [&] {
        if (p.Main.progressWidth == 5)
            front->Trouble(true);
    };
    host.answers = {MsgAnswer::No};
    MnuFileWrite_Click(p, host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].title, "Terminal Error!");
    EXPECT_EQ(writing.loadingTexts.back(), "Ternimal Error");
    EXPECT_EQ(p.Main.LblMessage.text, " End of loading");
    const std::vector<uint8_t> area = PatternArea(0);
    EXPECT_EQ(front->Nv(kFontA, 5 * 36), std::vector<uint8_t>(area.begin(), area.begin() + 5 * 36));
    EXPECT_EQ(front->Nv(kFontA + 5 * 36 + 1, 1), std::vector<uint8_t>{0xEE});
    EXPECT_EQ(front->Counts().received, 10 + 5 * 36 + 1);
}

TEST_P(Transfers, StopEndsTheDownloadWithLoadingStop) {
    DrawPattern();
    front->LoadNv(kFontA + 4 * 36, {0xEE});
    writing.meanwhile = [&](DlgWrite& d, Host& h) {
        if (p.Main.progressWidth == 3)
            d.CmdStop_Click(h);
    };
    MnuFileWrite_Click(p, host);
    EXPECT_EQ(writing.loadingTexts.back(), "Loading stop");
    EXPECT_EQ(front->Nv(kFontA + 4 * 36, 1), std::vector<uint8_t>{0xEE});
    EXPECT_LT(front->Counts().received, 10 + 4 * 36);
}

TEST_P(Transfers, ALinkThatCannotBeUsedIsATerminalError) {
    DrawPattern();
    front->Unusable(p);
    MnuFileWrite_Click(p, host);
    EXPECT_EQ(writing.loadingTexts.back(), "Ternimal Error");
    EXPECT_EQ(p.Main.LblMessage.text, " End of loading");
    UseReading();
    const auto before = p.FontData;
    MnuFileRead_Click(p, host);
    EXPECT_EQ(reading.loadingTexts.back(), "Terminal Error");
    EXPECT_EQ(p.FontData, before);
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(front->Counts().received, 0);
    if (GetParam() == FrontKind::ParallelDriver) {
        // Each transfer says which device and why, and who may use it.
        int told = 0;
        for (const MessageBoxRequest& m : host.messages)
            if (m.title == "Port Error!") {
                ++told;
                EXPECT_EQ(m.text,
                          "cannot open /dev/parport0: " + std::string(std::strerror(EACCES)) +
                              "; membership of the lp group gives access to it");
            }
        EXPECT_EQ(told, 2);
    }
}

// Through the kernel's driver the port is claimed once for a whole transfer
// and given back at its end.
TEST_P(Transfers, TheKernelDeviceIsHeldForAWholeTransferOnly) {
    auto* parallel = dynamic_cast<ParallelFront*>(front.get());
    if (!parallel || !parallel->Driver())
        GTEST_SKIP() << "direct access or a serial front";
    ParportStandIn& driver = *parallel->Driver();
    DrawPattern();
    const int claims = driver.claims;
    MnuFileWrite_Click(p, host);
    EXPECT_EQ(writing.loadingTexts.back(), "End of Loading");
    EXPECT_EQ(driver.claims, claims + 1);
    EXPECT_FALSE(driver.AnyClaimed());
    UseReading();
    MnuFileRead_Click(p, host);
    EXPECT_FALSE(p.CancelFlag); // received and converted
    EXPECT_EQ(driver.claims, claims + 2);
    EXPECT_FALSE(driver.AnyClaimed());
}

TEST_P(Transfers, AWholeUploadReadsBothFontsBackIntoTheGlyphs) {
    // 11h and 13h are glyph bytes: over Xon/Xoff they must arrive as data.
    p.COMComm = 1;
    ApplyInterfaceConfig(p, host);
    std::vector<uint8_t> areaA = PatternArea(0), areaB = PatternArea(1);
    const std::vector<uint8_t> c0{0x11, 0x13, 0x80, 0x13, 0x11, 0x01}; // C0h, at 6900h
    std::copy(c0.begin(), c0.end(), areaA.begin() + 64 * 36);
    front->LoadNv(kFontA, areaA);
    front->LoadNv(kFontB, areaB);
    UseReading();

    MnuFileRead_Click(p, host);

    EXPECT_EQ(reading.loadingTexts, (std::vector<std::string>{"Now Receiving...", "End of Receive",
                                                              "Now Converting..."}));
    EXPECT_EQ(front->Counts().reads, 256);
    // The worked example: C0h's first two columns from 11 13 80 and 13 11 01.
    struct Row {
        int row;
        const char* dots;
    };
    for (Row r : {Row{4, "11"}, Row{7, "01"}, Row{8, "11"}, Row{12, "11"}, Row{15, "10"},
                  Row{16, "11"}, Row{17, "10"}, Row{24, "01"}, Row{1, "00"}, Row{20, "00"}})
        EXPECT_EQ(Dots(64, 0, r.row).substr(0, 2), r.dots) << r.row;
    for (int slot = 0; slot < 128; ++slot)
        for (int row = 1; row <= 24; ++row) {
            if (slot == 64)
                ASSERT_EQ(Dots(slot, 0, row).substr(2), PatternDots(slot, 0, row).substr(2));
            else
                ASSERT_EQ(Dots(slot, 0, row), PatternDots(slot, 0, row)) << slot << " " << row;
            ASSERT_EQ(Dots(slot, 1, row), PatternDots(slot, 1, row)) << slot << " " << row;
        }
    EXPECT_EQ(p.EditMark(0, 0), '1');
    EXPECT_EQ(p.EditMark(127, 1), '1');
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_FALSE(p.CancelFlag);
    EXPECT_EQ(p.Main.LblMessage.text, " End of font receive");
    // The grid shows what was read: 80h's Font-A cell.
    EXPECT_EQ(p.Main.PicFont[0].picture.Pixel(1, 1) == colors::Red, PatternDot(0, 0, 1, 1));
}

TEST_P(Transfers, ARangeOfCodesReadsOnlyThoseAndKeepsTheOtherDots) {
    front->LoadNv(kFontA, PatternArea(0));
    DrawPattern();
    for (int row = 1; row <= 24; ++row)
        p.FontData[0x40][static_cast<size_t>(row)] = std::string(24, '1');
    for (int row = 1; row <= 24; ++row)
        p.FontData[0x05][static_cast<size_t>(row)] = kEmptyDotRow;
    p.SetEditMark(0x40, 0, '1');
    UseReading();
    reading.steps = {[](DlgRead& d, Host&) {
                         d.OptRecFont_Click(DlgRead::kFontA);
                         d.CboStartCode_Click(0);
                         d.CboEndCode_Click(15);
                     },
                     DialogScript<DlgRead>::Start()};
    MnuFileRead_Click(p, host);
    EXPECT_EQ(front->Counts().reads, 16);
    EXPECT_EQ(Dots(5, 0, 3), PatternDots(5, 0, 3));
    EXPECT_EQ(p.EditMark(5, 0), '1');
    EXPECT_EQ(Dots(0x40, 0, 3), std::string(12, '1'));
    EXPECT_EQ(p.EditMark(0x40, 0), '0');
}

TEST_P(Transfers, FontBAloneIsReadFromPastTheFontAGlyphs) {
    front->LoadNv(kFontA, std::vector<uint8_t>(128 * 36, 0xFF));
    front->LoadNv(kFontB, PatternArea(1));
    UseReading();
    reading.steps = {[](DlgRead& d, Host&) { d.OptRecFont_Click(DlgRead::kFontB); },
                     DialogScript<DlgRead>::Start()};
    MnuFileRead_Click(p, host);
    EXPECT_EQ(front->Counts().reads, 128);
    for (int slot : {0, 1, 77, 127})
        for (int row : {1, 12, 24})
            EXPECT_EQ(Dots(slot, 1, row), PatternDots(slot, 1, row));
    EXPECT_EQ(Dots(0, 0, 1), std::string(12, '0'));
    EXPECT_EQ(p.EditMark(0, 0), '0');
}

TEST_P(Transfers, AnEmptyAnswerIsABlankGlyphAndAnUnendedOneIsRejected) {
    front->LoadNv(kFontA, PatternArea(0));
    DrawPattern();
    UseReading();
    reading.steps = {[](DlgRead& d, Host&) {
                         d.OptRecFont_Click(DlgRead::kFontA);
                         d.CboEndCode_Click(0);
                     },
                     DialogScript<DlgRead>::Start()};
    front->SetAnswering(Answering::Empty); // 5F 00
    MnuFileRead_Click(p, host);
    EXPECT_EQ(Dots(0, 0, 1), std::string(12, '0'));
    EXPECT_EQ(Dots(0, 0, 24), std::string(12, '0'));
    EXPECT_EQ(p.EditMark(0, 0), '1');

    DrawPattern();
    front->SetAnswering(Answering::Unended); // 5F, the bytes, no 00
    MnuFileRead_Click(p, host);
    EXPECT_EQ(Dots(0, 0, 1), PatternDots(0, 0, 1));
    EXPECT_EQ(p.EditMark(0, 0), '0');
}

TEST_P(Transfers, AStoppedUploadLeavesTheGlyphsUntouched) {
    front->LoadNv(kFontA, PatternArea(0));
    UseReading();
    reading.meanwhile = [](DlgRead& d, Host& h) {
        if (d.LblCode.text == "84h")
            d.CmdStop_Click(h);
    };
    const auto before = p.FontData;
    MnuFileRead_Click(p, host);
    EXPECT_EQ(reading.loadingTexts.back(), "Receive Stop");
    EXPECT_EQ(p.FontData, before);
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(front->Counts().reads, 4);
}

// Set > "&Quick Reading": the same glyphs, each command sent as soon as the
// answer before it is in; 11h and 13h still arrive as data.
TEST_P(Transfers, QuickReadingReadsBothFontsBack) {
    p.COMComm = 1;
    ApplyInterfaceConfig(p, host);
    std::vector<uint8_t> areaA = PatternArea(0);
    areaA[5 * 36] = 0x11;
    areaA[5 * 36 + 1] = 0x13;
    front->LoadNv(kFontA, areaA);
    front->LoadNv(kFontB, PatternArea(1));
    p.QuickReading = true;
    UseReading();
    MnuFileRead_Click(p, host);
    EXPECT_EQ(reading.loadingTexts, (std::vector<std::string>{"Now Receiving...", "End of Receive",
                                                              "Now Converting..."}));
    EXPECT_EQ(front->Counts().reads, 256);
    for (int slot = 0; slot < 128; ++slot) {
        if (slot != 5) {
            ASSERT_EQ(Dots(slot, 0, 1), PatternDots(slot, 0, 1)) << slot;
        }
        ASSERT_EQ(Dots(slot, 1, 24), PatternDots(slot, 1, 24)) << slot;
        ASSERT_EQ(p.EditMark(slot, 0), '1') << slot;
        ASSERT_EQ(p.EditMark(slot, 1), '1') << slot;
    }
    // 85h's first column: 11h, 13h, then the pattern's third byte.
    EXPECT_EQ(Dots(5, 0, 4).substr(0, 1), "1");
    EXPECT_EQ(Dots(5, 0, 8).substr(0, 1), "1");
    EXPECT_EQ(Dots(5, 0, 12).substr(0, 1), "1");
    EXPECT_EQ(Dots(5, 0, 1).substr(0, 1), "0");
}

// Verify reads every glyph back and compares it with the cells, which it
// leaves as they are; what differs or was not read back is named and marked.
TEST_P(Transfers, VerifyNamesWhatDiffersAndWhatWasNotReadBack) {
    front->LoadNv(kFontA, PatternArea(0));
    front->LoadNv(kFontB, PatternArea(1));
    DrawPattern();
    std::string& row = p.FontData[3][2];
    row[0] = row[0] == '1' ? '0' : '1';
    const auto cells = p.FontData;
    UseReading();
    MnuFileVerify_Click(p, host);
    EXPECT_EQ(front->Counts().reads, 256);
    EXPECT_EQ(p.FontData, cells);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().text,
              "Font-A differs: 83h\r\n1 of 256 glyphs differ or were not read back; their cells "
              "are marked.");
    EXPECT_TRUE(p.VerifyMark[3][0]);
    EXPECT_FALSE(p.VerifyMark[4][0]);

    // A printer whose answers are refused: nothing counts as the same.
    front->SetAnswering(Answering::Unended);
    MnuFileVerify_Click(p, host);
    EXPECT_NE(host.messages.back().text.find("Font-A was not read back: 80h 81h"),
              std::string::npos)
        << host.messages.back().text;
    EXPECT_NE(host.messages.back().text.find("256 of 256 glyphs"), std::string::npos);
    EXPECT_EQ(p.FontData, cells);
}

// The old command pair (FS g 2) reads the same glyphs back.
TEST_P(Transfers, AnUploadWithTheOldCommandPair) {
    front->LoadNv(kFontA, PatternArea(0));
    front->LoadNv(kFontB, PatternArea(1));
    p.CommandVariant = CommandPair::Old;
    UseReading();
    MnuFileRead_Click(p, host);
    EXPECT_EQ(front->Counts().reads, 256);
    EXPECT_EQ(front->Counts().oldCommands, 256);
    for (int slot = 0; slot < 128; ++slot) {
        ASSERT_EQ(Dots(slot, 0, 9), PatternDots(slot, 0, 9)) << slot;
        ASSERT_EQ(Dots(slot, 1, 17), PatternDots(slot, 1, 17)) << slot;
    }
}

// Only a whole frame counts as read back: a printer that answers 5F 00 to
// every read command has verified nothing, even against blank cells.
TEST_P(Transfers, VerifyOfBlankCellsAgainstEmptyAnswersFindsNothingReadBack) {
    if (GetParam() != FrontKind::ParallelXFlagHigh)
        GTEST_SKIP() << "the first 5F 00 is waited out to the wait time and each after it "
                        "for the line's quiet, each a reverse read on the parallel port (with "
                        "XFlag low a whole pattern poll); one front shows the rule, and "
                        "DlgReadTest has the serial link on the virtual clock";
    front->SetAnswering(Answering::Empty);
    UseReading();
    MnuFileVerify_Click(p, host);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages.back().text.find("Font-A was not read back: 80h 81h"),
              std::string::npos)
        << host.messages.back().text;
    EXPECT_NE(host.messages.back().text.find("256 of 256 glyphs differ or were not read back"),
              std::string::npos)
        << host.messages.back().text;
    EXPECT_TRUE(p.VerifyMark[0][0]);
    EXPECT_TRUE(p.VerifyMark[127][1]);
}

// A printer that answers nothing ends a verify after three codes, at the
// default wait time of 5 s, instead of waiting it out for all 256.
TEST_P(Transfers, AVerifyThatHearsNothingEndsAfterThreeCodes) {
    if (GetParam() != FrontKind::Serial)
        GTEST_SKIP() << "the serial front in real time is enough; NvTransferTest and "
                        "DlgReadTest have the rule on the virtual clock";
    ASSERT_EQ(p.WaitTime, 5);
    front->Silent();
    UseReading();
    MnuFileVerify_Click(p, host);
    EXPECT_EQ(front->Counts().reads, 3);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().title, "Port Error!");
    EXPECT_EQ(p.Main.LblMessage.text, " Verify was not completed.");
}

} // namespace
} // namespace quillet::test
