// SPDX-License-Identifier: GPL-3.0-or-later
// The upload dialog's logic and the main window's side of it, over a
// scripted serial service that answers read commands from its own memory.
#include "nvmem/DlgRead.h"

#include "DialogScript.h"
#include "base/Program.h"
#include "fontcore/GlyphImage.h"
#include "link/Common.h"
#include "link/FakeLinks.h"
#include "nvmem/NvCommands.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

struct DlgReadTest : ::testing::Test {
    DlgReadTest() {
        StartOnStandard(p, host);
        p.MSComm = comm;
        p.COMComm = 1; // Xon/Xoff
        ApplyInterfaceConfig(p, host);
        for (size_t i = 0; i < nv.size(); ++i)
            nv[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        host.onDoEvents = [this] {
            host.now += 1;
            Answer();
        };
        script.Attach(host);
    }

    // A printer on the far side: each complete read command is answered at once.
    void Answer() {
        if (comm->sent.size() < answered + 10)
            return;
        const uint8_t* c = comm->sent.data() + answered;
        answered += 10;
        commands.push_back(HexText(c, 10));
        handshakingSeen.push_back(comm->handshaking);
        if (silent || c[0] != 0x1C || c[1] != 0x67)
            return;
        const uint32_t address = c[4] | c[5] << 8 | c[6] << 16 | uint32_t{c[7]} << 24;
        comm->received.push_back(0x5F);
        for (int i = 0; i < c[8]; ++i)
            comm->received.push_back(nv[(address + i) % nv.size()]);
        comm->received.push_back(0x00);
    }
    std::string Nv(uint32_t address, int count) const {
        return HexText(nv.data() + address, static_cast<size_t>(count));
    }

    Program p;
    TestHost host;
    std::shared_ptr<FakeSerial> comm = std::make_shared<FakeSerial>();
    std::vector<uint8_t> nv = std::vector<uint8_t>(0x10000);
    size_t answered = 0;
    bool silent = false;
    std::vector<std::string> commands;
    std::vector<int> handshakingSeen;
    DialogScript<DlgRead> script;
};

using Script = DialogScript<DlgRead>;

Script::Step Choose(int font, int from, int to) {
    return [=](DlgRead& d, Host&) {
        d.OptRecFont_Click(font);
        d.CboStartCode_Click(from);
        d.CboEndCode_Click(to);
    };
}

TEST_F(DlgReadTest, OpensWithBothFontsAndTheWholeRange) {
    script.steps = {
        [&](DlgRead& d, Host&) {
            EXPECT_EQ(d.Caption, "Reading the font data from flash memory in printer");
            EXPECT_EQ(d.LblReady.text, "Could the preparation of the printer get "
                                       "ready?\r\nPress the [START] button for loading.");
            EXPECT_TRUE(p.CancelFlag);
            EXPECT_EQ(d.chosenFont, DlgRead::kAllFonts);
            for (const DialogControl& o : d.OptRecFont)
                EXPECT_TRUE(o.enabled);
            ASSERT_EQ(d.CboStartCode.items.size(), 128u);
            EXPECT_EQ(d.CboStartCode.items.front(), " 80h");
            EXPECT_EQ(d.CboEndCode.items.back(), " FFh");
            EXPECT_EQ(d.CboStartCode.listIndex, 0);
            EXPECT_EQ(d.CboEndCode.listIndex, 127);
            EXPECT_FALSE(d.LblLoading.visible || d.LblFonts.visible || d.LblCode.visible);
            EXPECT_EQ(d.LblFonts.text, "Font-A:");
            EXPECT_EQ(d.LblCode.text, "80h");
            EXPECT_EQ(p.Main.LblMessage.text, " Reading the font from memory in printer.");
        },
        Script::Stop()};
    MnuFileRead_Click(p, host);
    EXPECT_TRUE(comm->sent.empty());
    EXPECT_TRUE(p.CancelFlag);
    EXPECT_EQ(p.Main.LblMessage.text, " End of font receive");

    // A model without Font-B offers Font-A alone.
    ApplyRecord(p, host, PatchedStandard({{37, std::string(24, '0')}, {69, "1200"}}));
    script.steps = {[&](DlgRead& d, Host&) {
                        EXPECT_EQ(d.chosenFont, DlgRead::kFontA);
                        EXPECT_FALSE(d.OptRecFont[DlgRead::kAllFonts].enabled);
                        EXPECT_FALSE(d.OptRecFont[DlgRead::kFontB].enabled);
                        d.OptRecFont_Click(DlgRead::kFontB); // disabled: no effect
                        EXPECT_EQ(d.chosenFont, DlgRead::kFontA);
                    },
                    Script::Stop()};
    MnuFileRead_Click(p, host);
    EXPECT_EQ(script.opened, 2);
}

TEST_F(DlgReadTest, AWholeUploadReadsEveryGlyphOfBothFontsAndConvertsIt) {
    p.Main.TmrIFSignal.Start(host);
    const int64_t waited = host.totalWaitedMs;
    MnuFileRead_Click(p, host);

    ASSERT_EQ(commands.size(), 256u);
    EXPECT_EQ(commands[0], "1C673400006000002400");
    EXPECT_EQ(commands[64], "1C673400006900002400"); // C0h: the low byte carries
    EXPECT_EQ(commands[128], "1C673400007200001B00");
    EXPECT_EQ(commands[255], "1C673400657F00001B00"); // 7200h + 127 x 27
    EXPECT_EQ(script.loadingTexts, (std::vector<std::string>{"Now Receiving...", "End of Receive",
                                                             "Now Converting..."}));
    for (int slot : {0, 64, 127}) {
        EXPECT_EQ(GlyphTransferImage(p, slot, 0), Nv(0x6000 + 36 * slot, 36));
        EXPECT_EQ(GlyphTransferImage(p, slot, 1), Nv(0x7200 + 27 * slot, 27));
        EXPECT_EQ(p.EditMark(slot, 0), '1');
        EXPECT_EQ(p.EditMark(slot, 1), '1');
    }
    EXPECT_FALSE(p.CancelFlag);
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_FALSE(p.Main.Menu("MnuSetModel").enabled);
    EXPECT_EQ(p.Main.LblMessage.text, " End of font receive");
    EXPECT_FALSE(p.Main.progressVisible);
    EXPECT_TRUE(p.Main.TmrIFSignal.enabled);
    // 400 + 100 a glyph; 500 at START, 2000 for the result, 500 + 500
    // converting, 300 for the grid's redraw.
    EXPECT_GE(host.totalWaitedMs - waited, 256 * 500 + 3800);
    EXPECT_LT(host.totalWaitedMs - waited, 256 * 500 + 3800 + 50);
    // Received bytes 11h and 13h are data: no Xon/Xoff while the answers come.
    for (int h : handshakingSeen)
        EXPECT_EQ(h, 0);
    EXPECT_EQ(comm->handshaking, 1);
    EXPECT_FALSE(comm->open);
}

TEST_F(DlgReadTest, ARangeOfOneFontReadsOnlyThoseCodesAndKeepsTheOthersDots) {
    p.FontData[0x20][5] = std::string(12, '1') + std::string(12, '0');
    p.SetEditMark(0x20, 0, '1');
    p.SetEditMark(0x20, 1, '1');
    script.steps = {Choose(DlgRead::kFontA, 0, 15), Script::Start()};
    MnuFileRead_Click(p, host);
    ASSERT_EQ(commands.size(), 16u);
    EXPECT_EQ(commands[15], "1C6734001C6200002400"); // 6000h + 15 x 36
    EXPECT_EQ(GlyphTransferImage(p, 15, 0), Nv(0x6000 + 36 * 15, 36));
    EXPECT_EQ(p.EditMark(15, 0), '1');
    EXPECT_EQ(p.EditMark(0x20, 0), '0');
    EXPECT_EQ(p.FontData[0x20][5], std::string(12, '1') + std::string(12, '0'));
    EXPECT_EQ(p.EditMark(0x20, 1), '1'); // Font-B was not part of the upload
}

TEST_F(DlgReadTest, FontBAloneStartsPastTheFontAGlyphs) {
    script.steps = {Choose(DlgRead::kFontB, 0, 127), [&](DlgRead& d, Host& host) {
                        d.CmdStart_Click(host);
                        EXPECT_FALSE(d.OptRecFont[DlgRead::kAllFonts].enabled);
                        EXPECT_FALSE(d.OptRecFont[DlgRead::kFontA].enabled);
                        EXPECT_TRUE(d.OptRecFont[DlgRead::kFontB].enabled);
                        EXPECT_FALSE(d.CboStartCode.enabled);
                        EXPECT_EQ(d.focus, "CmdStop");
                        EXPECT_EQ(d.CmdStop.text, "STOP");
                        EXPECT_EQ(d.LblFonts.text, "Font-B:");
                    }};
    MnuFileRead_Click(p, host);
    ASSERT_EQ(commands.size(), 128u);
    EXPECT_EQ(commands[0], "1C673400007200001B00");
    EXPECT_EQ(p.EditMark(0, 0), '0');
    EXPECT_EQ(p.EditMark(0, 1), '1');
}

TEST_F(DlgReadTest, StartWithTheRangeBackwardsDoesNothing) {
    script.steps = {Choose(DlgRead::kAllFonts, 10, 9), Script::Start(),
                    [&](DlgRead& d, Host&) {
                        EXPECT_FALSE(d.CloseRequested());
                        EXPECT_TRUE(d.CmdStart.visible);
                        EXPECT_TRUE(d.CboStartCode.enabled);
                    },
                    Script::Stop()};
    MnuFileRead_Click(p, host);
    EXPECT_TRUE(comm->sent.empty());
    EXPECT_TRUE(p.CancelFlag);
}

TEST_F(DlgReadTest, StopOrAFailureLeavesFontDataUntouched) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::function<bool(const DlgRead&)> stopWhen;
        const char* result;
    };
    const auto never = [](const DlgRead&) { return false; };
    const Case cases[] = {
        {"stop between glyphs", [] {}, [](const DlgRead& d) { return d.LblCode.text == "83h"; },
         "Receive Stop"},
        // A stop while a byte is still queued marks an error too.
        {"stop while a byte is queued", [] {},
         [&](const DlgRead&) { return comm->sent.size() == 35; }, "Terminal Error"},
        {"port cannot be opened", [&] { comm->failOpen = true; }, never, "Terminal Error"},
        {"serial error on the way",
         [&] {
             comm->dsr = [&]() -> bool {
                 if (comm->sent.size() >= 35)
                     throw SerialPortError("the adapter was unplugged");
                 return true;
             };
         },
         never, "Terminal Error"},
        {"no port library",
         [&] {
             p.Interface = kInterfaceParallel;
             p.ProgramFolder = "/nonexistent-quillet-folder";
         },
         never, "Terminal Error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        script.loadingTexts.clear();
        script.meanwhile = [&](DlgRead& d, Host& host) {
            if (c.stopWhen(d))
                d.CmdStop_Click(host);
        };
        const auto before = p.FontData;
        MnuFileRead_Click(p, host);
        EXPECT_EQ(script.loadingTexts.back(), c.result);
        EXPECT_EQ(p.FontData, before);
        EXPECT_TRUE(p.CancelFlag);
        EXPECT_FALSE(p.ModifiedFlag);
        EXPECT_FALSE(comm->open);
        EXPECT_EQ(comm->handshaking, 1);
        EXPECT_EQ(p.Main.LblMessage.text, " End of font receive");
        comm->dsr = [] { return true; };
        comm->failOpen = false;
        comm->sent.clear();
        answered = 0;
    }
}

// A printer that never stops talking is cut off at the longest answer; what
// it says beyond is dropped before the next command, which is answered clean.
TEST_F(DlgReadTest, AnAnswerIsCutOffAtTheLongestOneAPrinterCanGive) {
    host.onDoEvents = [&] {
        host.now += 1;
        const bool first = comm->sent.size() == 10 && answered == 0;
        Answer();
        if (first)
            comm->received.insert(comm->received.end(), 100000, 0x00);
    };
    script.steps = {Choose(DlgRead::kFontA, 0, 1), Script::Start()};
    MnuFileRead_Click(p, host);
    ASSERT_EQ(commands.size(), 2u);
    ASSERT_FALSE(script.after.empty());
    const auto& answers = script.after.back().Answers;
    // 5F, the 36 bytes, 00 and zeros up to 257 bytes: framed, so it is taken.
    EXPECT_EQ(answers[0], "5F" + Nv(0x6000, 36) + "00" + std::string(2 * 219, '0'));
    EXPECT_EQ(GlyphTransferImage(p, 0, 0), Nv(0x6000, 36));
    EXPECT_EQ(answers[1], "5F" + Nv(0x6024, 36) + "00");
    EXPECT_EQ(GlyphTransferImage(p, 1, 0), Nv(0x6024, 36));
    EXPECT_TRUE(comm->received.empty());
}

} // namespace
} // namespace quillet::test
