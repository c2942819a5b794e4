// SPDX-License-Identifier: GPL-3.0-or-later
// The upload dialog's logic and the main window's side of it, over a
// scripted serial service that answers read commands from its own memory.
#include "nvmem/DlgRead.h"

#include "DialogScript.h"
#include "base/Cells.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/GlyphImage.h"
#include "link/Common.h"
#include "link/FakeLinks.h"
#include "link/InterfaceView.h"
#include "nvmem/DlgVerify.h"
#include "nvmem/NvCommands.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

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

    // A printer on the far side: each complete read command is answered
    // `answerDelay` ms later (at once by default).
    void Answer() {
        while (!late.empty() && late.front().first <= host.now) {
            comm->received.insert(comm->received.end(), late.front().second.begin(),
                                  late.front().second.end());
            late.pop_front();
        }
        if (comm->sent.size() < answered + 10)
            return;
        const uint8_t* c = comm->sent.data() + answered;
        answered += 10;
        commands.push_back(HexText(c, 10));
        commandTimes.push_back(host.now);
        handshakingSeen.push_back(comm->handshaking);
        if (silent || c[0] != 0x1C || c[1] != 0x67)
            return;
        const uint32_t address = c[4] | c[5] << 8 | c[6] << 16 | uint32_t{c[7]} << 24;
        std::vector<uint8_t> answer{0x5F};
        for (int i = 0; i < c[8]; ++i)
            answer.push_back(nv[(address + i) % nv.size()]);
        answer.push_back(0x00);
        if (answerDelay == 0)
            comm->received.insert(comm->received.end(), answer.begin(), answer.end());
        else
            late.emplace_back(host.now + answerDelay, answer);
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
    int64_t answerDelay = 0;
    std::deque<std::pair<int64_t, std::vector<uint8_t>>> late;
    std::vector<std::string> commands;
    std::vector<int64_t> commandTimes;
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
    // An upload does not disable the model choice.
    EXPECT_TRUE(p.Main.Menu("MnuSetModel").enabled);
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
        // A port library that cannot be loaded says so; the serial port is
        // never reached then.
        const bool portError =
            !host.messages.empty() && host.messages.back().title == "Port Error!";
        EXPECT_EQ(portError, std::string(c.name) == "no port library");
        if (portError) {
            EXPECT_TRUE(comm->sent.empty());
        }
        host.messages.clear();
        comm->dsr = [] { return true; };
        comm->failOpen = false;
        comm->sent.clear();
        answered = 0;
    }
}

// An answer longer than one frame (5Fh, G bytes, 00h) is refused, never
// cut to fit: it may be two answers, or one that came late. What is left of it
// is dropped before the next command, which is answered clean.
TEST_F(DlgReadTest, AnAnswerLongerThanOneFrameIsRefused) {
    for (const bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick" : "documented");
        p.QuickReading = quick;
        answered = 0;
        comm->sent.clear();
        commands.clear();
        script.after.clear();
        p.FontData[0][3] = std::string(24, '1');
        p.SetEditMark(0, 0, '1');
        host.onDoEvents = [&] {
            host.now += 1;
            const bool first = comm->sent.size() == 10 && answered == 0;
            Answer();
            if (first)
                comm->received.insert(comm->received.end(), 100000, 0x00);
        };
        script.Attach(host);
        script.steps = {Choose(DlgRead::kFontA, 0, 1), Script::Start()};
        MnuFileRead_Click(p, host);
        ASSERT_EQ(commands.size(), 2u);
        ASSERT_FALSE(script.after.empty());
        const auto& answers = script.after.back().Answers;
        // One byte past the frame says it is too long.
        EXPECT_EQ(answers[0], "5F" + Nv(0x6000, 36) + "0000");
        EXPECT_EQ(p.EditMark(0, 0), '0');
        EXPECT_EQ(p.FontData[0][3], std::string(24, '1'));
        EXPECT_EQ(answers[1], "5F" + Nv(0x6024, 36) + "00");
        EXPECT_EQ(GlyphTransferImage(p, 1, 0), Nv(0x6024, 36));
        EXPECT_TRUE(comm->received.empty());
    }
}

// A printer that answers 450 ms after each command, just past the 400 ms
// window: at the documented pace every answer is late, and each is refused
// rather than taken for the next code's glyph; the quick reader waits for it.
TEST_F(DlgReadTest, ALateAnswerIsNeverGivenToTheNextCode) {
    answerDelay = 450;
    for (int slot = 0; slot < 4; ++slot) {
        p.FontData[static_cast<size_t>(slot)][2] = std::string(24, '1');
        p.SetEditMark(slot, 0, '1');
    }
    const auto before = p.FontData;
    script.steps = {Choose(DlgRead::kFontA, 0, 3), Script::Start()};
    MnuFileRead_Click(p, host);
    ASSERT_EQ(commands.size(), 4u);
    EXPECT_EQ(script.loadingTexts.back(), "Now Converting...");
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(p.EditMark(slot, 0), '0') << slot;
        for (size_t row = 1; row <= 24; ++row)
            EXPECT_EQ(p.FontData[static_cast<size_t>(slot)][row],
                      before[static_cast<size_t>(slot)][row])
                << slot;
    }

    p.QuickReading = true;
    answered = 0;
    comm->sent.clear();
    commands.clear();
    commandTimes.clear();
    late.clear();
    script.steps = {Choose(DlgRead::kFontA, 0, 3), Script::Start()};
    MnuFileRead_Click(p, host);
    ASSERT_EQ(commands.size(), 4u);
    for (int slot = 0; slot < 4; ++slot) {
        EXPECT_EQ(GlyphTransferImage(p, slot, 0), Nv(0x6000 + 36 * static_cast<uint32_t>(slot), 36))
            << slot;
        EXPECT_EQ(p.EditMark(slot, 0), '1') << slot;
    }
    // Each command goes out as soon as the answer before it is complete.
    for (size_t i = 1; i < commandTimes.size(); ++i)
        EXPECT_LT(commandTimes[i] - commandTimes[i - 1], 450 + 40) << i;
}

// The quick reader: a complete answer ends at once; a short one, or none,
// at the wait time, since a pause inside an answer looks like its end ("5F 00"
// alone is still a blank glyph); the documented pauses are not used.
TEST_F(DlgReadTest, QuickReadingTakesEachAnswerAtThePrintersPace) {
    p.QuickReading = true;
    const int64_t waited = host.totalWaitedMs;
    const int64_t began = host.now;
    MnuFileRead_Click(p, host);
    ASSERT_EQ(commands.size(), 256u);
    EXPECT_EQ(GlyphTransferImage(p, 127, 1), Nv(0x7200 + 27 * 127, 27));
    // Only START's 500, the result's 2000, converting's 500 + 500 and the
    // redraw's 300 are waited; the answers take a few ms each.
    EXPECT_EQ(host.totalWaitedMs - waited, 3800);
    // Sending a command lets events run a few times, a virtual ms each.
    EXPECT_LT(host.now - began, 3800 + 256 * 40);
    for (int h : handshakingSeen)
        EXPECT_EQ(h, 0);

    struct Case {
        const char* name;
        std::vector<uint8_t> answer;
        char mark;
        int64_t atLeast, below; // ms from the command to the next one
    };
    const Case cases[] = {
        {"5F 00 alone: a blank glyph", {0x5F, 0x00}, '1', 5000, 5050},
        {"short, no 00: refused", {0x5F, 0x12, 0x34}, '0', 5000, 5050},
        {"nothing: the wait time", {}, '0', 5000, 5050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        silent = true;
        answered = 0;
        comm->sent.clear();
        commands.clear();
        commandTimes.clear();
        p.FontData[0][1] = std::string(24, '1');
        host.onDoEvents = [&] {
            host.now += 1;
            const size_t before = commands.size();
            Answer();
            if (commands.size() > before && commands.size() == 1)
                comm->received.insert(comm->received.end(), c.answer.begin(), c.answer.end());
        };
        script.Attach(host);
        script.steps = {Choose(DlgRead::kFontA, 0, 1), Script::Start()};
        MnuFileRead_Click(p, host);
        ASSERT_EQ(commandTimes.size(), 2u) << "each glyph asked for once";
        EXPECT_NE(commands[1], commands[0]);
        EXPECT_GE(commandTimes[1] - commandTimes[0], c.atLeast);
        EXPECT_LT(commandTimes[1] - commandTimes[0], c.below);
        EXPECT_EQ(p.EditMark(0, 0), c.mark);
        EXPECT_EQ(p.FontData[0][1], c.mark == '1' ? std::string(12, '0') + std::string(12, '1')
                                                  : std::string(24, '1'));
    }
}

TEST_F(DlgReadTest, QuickReadingIsATickOfTheSetMenu) {
    EXPECT_FALSE(p.QuickReading);
    EXPECT_FALSE(p.Main.Menu("MnuSetQuickRead").checked);
    EXPECT_EQ(p.Main.Menu("MnuSetQuickRead").caption, "&Quick Reading");
    EXPECT_EQ(p.Main.Menu("MnuSetQuickRead").parent, "MnuSet");
    MnuSetQuickRead_Click(p, host);
    EXPECT_TRUE(p.QuickReading);
    EXPECT_TRUE(p.Main.Menu("MnuSetQuickRead").checked);
    EXPECT_EQ(p.Main.LblMessage.text, " Quick reading was set.");
    MnuSetQuickRead_Click(p, host);
    EXPECT_FALSE(p.QuickReading);
    EXPECT_FALSE(p.Main.Menu("MnuSetQuickRead").checked);
    EXPECT_EQ(p.Main.LblMessage.text, " Quick reading was released.");
}

// The cells as the printer holds them, not marked as edited.
void CellsFromPrinter(Program& p, const std::vector<uint8_t>& nv) {
    for (int font = 0; font < 2; ++font)
        for (int slot = 0; slot < 128; ++slot) {
            const uint32_t at = font == 0 ? 0x6000u + 36u * static_cast<uint32_t>(slot)
                                          : 0x7200u + 27u * static_cast<uint32_t>(slot);
            const size_t n = font == 0 ? 36 : 27;
            ASSERT_TRUE(ConvertAnswer(p, slot, font, "5F" + HexText(nv.data() + at, n) + "00"));
            p.SetEditMark(slot, font, '0');
        }
    p.ModifiedFlag = false;
}

TEST_F(DlgReadTest, VerifyComparesEveryGlyphWithoutChangingTheCells) {
    CellsFromPrinter(p, nv);
    // Nothing differs: the result says so, at the printer's pace.
    p.Main.TmrIFSignal.Start(host);
    const int64_t began = host.now;
    MnuFileVerify_Click(p, host);
    ASSERT_EQ(commands.size(), 256u);
    EXPECT_EQ(script.loadingTexts,
              (std::vector<std::string>{"Now Verifying...", "End of Verify", "Now Comparing..."}));
    EXPECT_LT(host.now - began, 3000 + 256 * 40); // the quick reader, ticked or not
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().title, "Verify");
    EXPECT_EQ(host.messages.back().icon, MsgIcon::Information);
    EXPECT_EQ(host.messages.back().text,
              "Every glyph read back is the same as in its cell.\r\nverified: 256 glyphs");
    EXPECT_EQ(p.Main.LblMessage.text, " End of verify: 256 glyphs are the same");
    EXPECT_TRUE(p.Main.TmrIFSignal.enabled);
    EXPECT_FALSE(p.Main.progressVisible);

    // A cell that differs and a glyph that was not read back are named and
    // marked; the cells keep their dots and marks.
    p.FontData[1][4][0] = p.FontData[1][4][0] == '1' ? '0' : '1';
    p.SetEditMark(1, 0, '1');
    p.ModifiedFlag = true;
    const auto cells = p.FontData;
    answered = 0;
    comm->sent.clear();
    commands.clear();
    host.onDoEvents = [&] {
        host.now += 1;
        const size_t before = commands.size();
        silent = answered == 10 * (128 + 2); // Font-B 82h
        Answer();
        silent = false;
        (void)before;
    };
    script.Attach(host);
    script.loadingTexts.clear();
    script.steps = {Script::Start()};
    MnuFileVerify_Click(p, host);
    ASSERT_EQ(commands.size(), 256u);
    EXPECT_EQ(p.FontData, cells);
    EXPECT_TRUE(p.ModifiedFlag);
    EXPECT_EQ(host.messages.back().icon, MsgIcon::Warning);
    EXPECT_EQ(host.messages.back().text,
              "Font-A differs: 81h\r\nFont-B was not read back: 82h\r\n2 of 256 glyphs differ "
              "or were not read back; their cells are marked.");
    EXPECT_EQ(p.Main.LblMessage.text, " End of verify: 2 of 256 glyphs differ");
    for (int slot = 0; slot < 128; ++slot)
        for (int font = 0; font < 2; ++font)
            EXPECT_EQ(p.VerifyMark[static_cast<size_t>(slot)][static_cast<size_t>(font)],
                      (slot == 1 && font == 0) || (slot == 2 && font == 1))
                << slot << " " << font;
    // The current font (A) shows its mark; the selected cell stays yellow.
    EXPECT_EQ(CellBackground(p, 1), colors::Mismatch);
    EXPECT_EQ(p.Main.PicFont[1].picture.Background(), colors::Mismatch);
    EXPECT_EQ(CellBackground(p, 2), colors::White);
    p.SelectedIndex = 1;
    EXPECT_EQ(CellBackground(p, 1), colors::Yellow);
    p.SelectedIndex = kDummySlot;

    // An edit of the cell takes its mark away; a new font set takes them all.
    p.SetEditMark(1, 0, '1');
    EXPECT_FALSE(p.VerifyMark[1][0]);
    EXPECT_TRUE(p.VerifyMark[2][1]);
    host.answers.push_back(MsgAnswer::Yes);
    NewFontSet(p, host);
    EXPECT_FALSE(p.VerifyMark[2][1]);
}

TEST_F(DlgReadTest, VerifyIsOfferedWhereReadDataIs) {
    const MenuItem& verify = p.Main.Menu("MnuFileVerify");
    EXPECT_EQ(verify.caption, "&Verify data ...");
    // Right after Read data in the File menu.
    const auto& items = p.Main.MenuItems();
    const auto read = std::find_if(items.begin(), items.end(),
                                   [](const MenuItem& item) { return item.name == "MnuFileRead"; });
    ASSERT_NE(read, items.end());
    ASSERT_NE(read + 1, items.end());
    EXPECT_EQ((read + 1)->name, "MnuFileVerify");
    for (const bool bidirectional : {false, true}) {
        p.Interface = kInterfaceParallel;
        p.LPTBidirection = bidirectional;
        ApplyInterfaceConfig(p, host);
        EXPECT_EQ(p.Main.Menu("MnuFileVerify").enabled, bidirectional);
        EXPECT_EQ(p.Main.Menu("MnuFileRead").enabled, bidirectional);
    }
    p.Interface = kInterfaceSerial;
    ApplyInterfaceConfig(p, host);
    EXPECT_TRUE(p.Main.Menu("MnuFileVerify").enabled);

    // Cancel before START: nothing read, and no mark of an earlier verify
    // left beside "Verify was not completed.".
    p.VerifyMark[5][0] = true;
    script.steps = {Script::Stop()};
    MnuFileVerify_Click(p, host);
    EXPECT_TRUE(commands.empty());
    EXPECT_FALSE(p.VerifyMark[5][0]);
    EXPECT_EQ(p.Main.LblMessage.text, " Verify was not completed.");
}

// A printer that answers nothing ends a verify after three codes, well within
// half a minute at the default wait time, and says so.
TEST_F(DlgReadTest, AVerifyThatHearsNothingEndsAfterThreeCodes) {
    CellsFromPrinter(p, nv);
    ASSERT_EQ(p.WaitTime, 5);
    silent = true;
    const int64_t began = host.now;
    MnuFileVerify_Click(p, host);
    EXPECT_EQ(commands.size(), 3u);
    EXPECT_LT(host.now - began, 30000);
    ASSERT_FALSE(host.messages.empty());
    EXPECT_EQ(host.messages.back().title, "Port Error!");
    const std::string& said = host.messages.back().text;
    EXPECT_TRUE(said.starts_with("The printer gave no answer to 3 read commands in a row (") &&
                said.ends_with(").\r\nIs it on line, and does it answer read commands?"))
        << said;
    EXPECT_EQ(p.Main.LblMessage.text, " Verify was not completed.");
    EXPECT_EQ(script.loadingTexts,
              (std::vector<std::string>{"Now Verifying...", "Terminal Error"}));

    // The quick reader of Read data ends the same way; the documented pace
    // asks for every code as it always did.
    commands.clear();
    answered = 0;
    comm->sent.clear();
    p.QuickReading = true;
    MnuFileRead_Click(p, host);
    EXPECT_EQ(commands.size(), 3u);
    EXPECT_TRUE(p.CancelFlag);
    commands.clear();
    answered = 0;
    comm->sent.clear();
    p.QuickReading = false;
    script.steps = {Choose(DlgRead::kFontA, 0, 15), Script::Start()};
    MnuFileRead_Click(p, host);
    EXPECT_EQ(commands.size(), 16u);
}

// Only a whole frame counts as read back: a printer that answers 5F 00 to
// every command has verified nothing, even against blank cells.
TEST_F(DlgReadTest, AVerifyCountsOnlyWholeFramesAsReadBack) {
    host.onDoEvents = [this] {
        host.now += 1;
        if (comm->sent.size() >= answered + 10) {
            answered += 10;
            commands.push_back("read");
            comm->received.insert(comm->received.end(), {0x5F, 0x00});
        }
    };
    script.Attach(host);
    MnuFileVerify_Click(p, host);
    EXPECT_EQ(commands.size(), 256u) << "each glyph asked for once";
    ASSERT_FALSE(host.messages.empty());
    EXPECT_NE(host.messages.back().text.find("256 of 256 glyphs differ or were not read back"),
              std::string::npos)
        << host.messages.back().text;
    EXPECT_TRUE(p.VerifyMark[0][0]);
    EXPECT_TRUE(p.VerifyMark[127][1]);
}

// The marks of a verify last until the next verify starts, and a verify that
// does not end leaves none beside "Verify was not completed.".
TEST_F(DlgReadTest, VerifyMarksEndWhenAVerifyEndsWhateverItsResult) {
    CellsFromPrinter(p, nv);
    p.FontData[1][4][0] = p.FontData[1][4][0] == '1' ? '0' : '1';
    MnuFileVerify_Click(p, host);
    ASSERT_TRUE(p.VerifyMark[1][0]);
    ASSERT_EQ(CellBackground(p, 1), colors::Mismatch);

    // The next verify takes them away as it starts, before any answer.
    std::vector<bool> markedWhileReading;
    std::vector<Rgb> colourWhileReading;
    struct Case {
        const char* name;
        Script::Step step;
        bool silentPrinter, stop;
    } cases[] = {
        {"stopped", Script::Start(), false, true},
        {"failed: no answer", Script::Start(), true, false},
        {"cancelled before START", Script::Stop(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.VerifyMark[1][0] = true;
        DrawCell(p, 1, kFontRows);
        ASSERT_EQ(p.Main.PicFont[1].picture.Background(), colors::Mismatch);
        markedWhileReading.clear();
        colourWhileReading.clear();
        silent = c.silentPrinter;
        answered = comm->sent.size();
        script.steps = {c.step};
        // STOP pressed at the tenth code.
        script.meanwhile = [&](DlgRead& d, Host& h) {
            markedWhileReading.push_back(p.VerifyMark[1][0]);
            colourWhileReading.push_back(p.Main.PicFont[1].picture.Background());
            if (c.stop && d.LblCode.text == "89h")
                d.CmdStop_Click(h);
        };
        MnuFileVerify_Click(p, host);
        EXPECT_EQ(p.Main.LblMessage.text, " Verify was not completed.");
        EXPECT_FALSE(p.VerifyMark[1][0]);
        EXPECT_NE(p.Main.PicFont[1].picture.Background(), colors::Mismatch);
        for (size_t i = 0; i < markedWhileReading.size(); ++i) {
            EXPECT_FALSE(markedWhileReading[i]) << i;
            EXPECT_NE(colourWhileReading[i], colors::Mismatch) << i;
        }
    }
}

} // namespace
} // namespace quillet::test
