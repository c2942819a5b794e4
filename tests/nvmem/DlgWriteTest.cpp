// SPDX-License-Identifier: GPL-3.0-or-later
// The download and clear dialog's logic and the main window's side of it,
// over a scripted serial service (the bytes through real printers are the
// end-to-end tests').
#include "nvmem/DlgWrite.h"

#include "DialogScript.h"
#include "base/Program.h"
#include "fontcore/GlyphImage.h"
#include "link/Common.h"
#include "link/FakeLinks.h"
#include "link/InterfaceView.h"
#include "nvmem/NvCommands.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// 10 header bytes, then 128 glyph slots with 36 bytes of Font-A (12 x 24 dots) and 27 bytes of
// Font-B (9 x 24 dots) each: 10 + 128 * 63 = 8074. The 8064 bytes after the header are 1F80h,
// which is why the header checked below ends in 801F, low byte first.
constexpr size_t kStandardDownload = 10 + 128 * (36 + 27);

// Each test clicks a main-window menu handler and lets the script press the dialog's buttons. What
// the click did is then read from three places: the bytes in the fake serial port, the label texts
// the script gathered, and the state left in the program and host.
struct DlgWriteTest : ::testing::Test {
    DlgWriteTest() {
        StartOnStandard(p, host);
        p.MSComm = comm;
        ApplyInterfaceConfig(p, host);
        // Moves the clock one step at each event pump, so time passes even while the code under
        // test only polls. A test that installs its own handler must advance the clock itself.
        host.onDoEvents = [this] { host.now += 1; };
        script.Attach(host);
        p.Main.TmrIFSignal.Start(host);
    }
    // Two hex digits per byte, so byte n of the stream starts at character 2 * n; the substr
    // offsets in the tests count digits, not bytes.
    std::string Sent() const { return HexText(comm->sent.data(), comm->sent.size()); }

    Program p;
    TestHost host;
    // Shared with the program, so the recorded bytes and calls can still be read here after the
    // transfer has closed the port.
    std::shared_ptr<FakeSerial> comm = std::make_shared<FakeSerial>();
    DialogScript<DlgWrite> script;
};

TEST_F(DlgWriteTest, DownloadFromTheMenuToTheLastGlyph) {
    // Rows 1 to 24 of a slot hold the dots as characters: the first 12 columns are Font-A and the
    // next 9 are Font-B, so index 20 is Font-B's last column. Row 0 is not dots but the staging
    // string.
    p.FontData[0][1][0] = '1';     // 80h Font-A, top-left dot
    p.FontData[127][24][20] = '1'; // FFh Font-B, bottom row, column 9
    std::vector<std::string> statuses;
    std::vector<int> widths;
    bool timerOffDuringTransfer = true;
    script.meanwhile = [&](DlgWrite&, Host&) {
        if (statuses.empty() || statuses.back() != p.Main.LblMessage.text)
            statuses.push_back(p.Main.LblMessage.text);
        // A width is recorded only when it differs from the last one, and only once bytes have
        // gone out, so bar values from before the transfer stay out of the list.
        if (!comm->sent.empty() && (widths.empty() || widths.back() != p.Main.progressWidth))
            widths.push_back(p.Main.progressWidth);
        if (!comm->sent.empty())
            timerOffDuringTransfer = timerOffDuringTransfer && !p.Main.TmrIFSignal.enabled;
    };
    const int64_t waited = host.totalWaitedMs;
    p.Main.LblMessage.text.clear();

    MnuFileWrite_Click(p, host);

    ASSERT_EQ(comm->sent.size(), kStandardDownload);
    const std::string sent = Sent();
    EXPECT_EQ(sent.substr(0, 20), "1C67330000600000801F");
    EXPECT_EQ(sent.substr(20, 72), "80" + std::string(70, '0'));
    // The last 27 bytes are FFh's Font-B image. Columns go out left to right, three bytes each
    // with the top dot in the highest bit, so the bottom dot of column 9 is the lowest bit of the
    // very last byte.
    EXPECT_EQ(sent.substr(sent.size() - 54), std::string(52, '0') + "01");
    EXPECT_EQ(script.loadingTexts, (std::vector<std::string>{"Now Loading...", "End of Loading"}));
    ASSERT_EQ(script.after.size(), 1u);
    EXPECT_FALSE(script.after[0].CmdStart.visible);
    EXPECT_FALSE(script.after[0].LblReady.visible);
    EXPECT_EQ(script.after[0].CmdStop.text, "STOP");
    EXPECT_FALSE(script.after[0].CmdStop.enabled);
    EXPECT_TRUE(script.after[0].CloseRequested());
    // The progress bar counts glyphs: 0..127 for Font-A, 128..255 for Font-B.
    EXPECT_EQ(widths.front(), 0);
    EXPECT_EQ(widths.back(), 255);
    EXPECT_TRUE(std::is_sorted(widths.begin(), widths.end()));
    // Neighbouring entries differ and the list is sorted, so 256 entries from 0 to 255 mean that
    // the bar took every value exactly once.
    EXPECT_EQ(widths.size(), 256u);
    EXPECT_TRUE(timerOffDuringTransfer);
    // 500 + 300 building, 500 at START, 1000 after the header, 2000 showing the result.
    EXPECT_GE(host.totalWaitedMs - waited, 4300);
    EXPECT_LT(host.totalWaitedMs - waited, 4300 + 50);
    EXPECT_EQ(p.Main.LblMessage.text, " End of loading");
    EXPECT_FALSE(p.Main.progressVisible);
    EXPECT_TRUE(p.Main.TmrIFSignal.enabled); // "Interface Signal" is ticked
    // Staging appends the hex images to a two-character prefix in row 0; after the download only
    // that prefix may remain.
    for (int slot = 0; slot < 128; ++slot)
        EXPECT_EQ(p.FontData[static_cast<size_t>(slot)][0].size(), 2u);
    EXPECT_FALSE(comm->open);
    EXPECT_EQ(comm->calls.back(), "close");
    EXPECT_EQ(host.hourglassHistory, (std::vector<bool>{true, false}));
}

// The one-second pause lies between the header and the first glyph byte,
// nowhere else in the stream.
TEST_F(DlgWriteTest, TheSecondAfterTheHeaderComesBeforeTheFirstGlyph) {
    std::vector<int64_t> waitedAt; // the pauses waited when byte i had been sent
    host.onDoEvents = [&] {
        host.now += 1;
        // Several bytes may have gone out since the last pump; each of them gets the current
        // total, so the index in waitedAt stays equal to the byte number.
        while (waitedAt.size() < comm->sent.size())
            waitedAt.push_back(host.totalWaitedMs);
    };
    MnuFileWrite_Click(p, host);
    ASSERT_EQ(waitedAt.size(), kStandardDownload);
    // Bytes 0 to 9 are the header, so byte 10 is the first glyph byte and the only one whose total
    // may jump.
    for (size_t i = 1; i < waitedAt.size(); ++i)
        EXPECT_EQ(waitedAt[i] - waitedAt[i - 1], i == 10 ? 1000 : 0) << "before byte " << i;
}

TEST_F(DlgWriteTest, TheDialogOpensOnTheStagedImagesAndReadsItsMode) {
    p.FontData[5][3][1] = '1';
    p.FontData[5][0] = "10" + std::string(30, 'X'); // a staging left over by a failed build
    script.steps = {[&](DlgWrite& d, Host& host) {
        EXPECT_EQ(d.Caption, "Loading the font data to flash memory in printer");
        EXPECT_EQ(d.LblReady.text,
                  "Was the printer prepared?\r\nPress the [START] button for the loading.");
        EXPECT_TRUE(d.CmdStart.visible);
        EXPECT_EQ(d.CmdStop.text, "Cancel");
        EXPECT_FALSE(d.LblLoading.visible);
        EXPECT_EQ(d.LblLoading.text, "Now Loading...");
        EXPECT_EQ(p.Main.LblMessage.text, " Loading the font to memory in printer.");
        // The "10" prefix survives the rebuild, while the stale X characters are replaced instead
        // of being appended to.
        EXPECT_EQ(p.FontData[5][0],
                  "10" + GlyphTransferImage(p, 5, 0) + GlyphTransferImage(p, 5, 1));
        // The dot is in row 3 of the second column. Column one gives 000000; in column two, rows
        // 1, 2 and 3 are bits 80h, 40h and 20h, hence 20 as the fourth byte. The other 32 bytes
        // are zero, making 72 digits in all.
        EXPECT_EQ(StagedImage(p, 5, 0), "000000" + std::string("20") + std::string(64, '0'));
        EXPECT_EQ(StagedImage(p, 5, 1), std::string(54, '0'));
        d.CmdStart_Click(host);
    }};
    MnuFileWrite_Click(p, host);
    ASSERT_EQ(comm->sent.size(), kStandardDownload);
    // All Font-A images precede the Font-B ones, so slot 5 starts after the 20 header digits and
    // five images of 72 digits, at digit 380.
    EXPECT_EQ(Sent().substr(20 + 5 * 72, 72), "000000" + std::string("20") + std::string(64, '0'));
    EXPECT_EQ(p.FontData[5][0], "10");
}

TEST_F(DlgWriteTest, AModelWithoutFontBAndTheOldCommandPair) {
    // Font-B fields empty, 128 x 36 = 4608 = 1200h bytes.
    ApplyRecord(p, host, PatchedStandard({{37, std::string(24, '0')}, {69, "1200"}}));
    ASSERT_FALSE(p.HasFontB);
    MnuSetOldVer_Click(p, host);
    EXPECT_EQ(p.Main.LblMessage.text, " Command was set to 'FS+g1/g2'");
    MnuFileWrite_Click(p, host);
    ASSERT_EQ(comm->sent.size(), 10u + 128 * 36);
    EXPECT_EQ(Sent().substr(0, 20), "1C673100006000000012");
    // The menu item is a toggle: a second click brings back the current pair and removes the tick.
    MnuSetOldVer_Click(p, host);
    EXPECT_EQ(p.Main.LblMessage.text, " Command was set to 'FS+g3/g4'");
    EXPECT_FALSE(p.Main.Menu("MnuSetOldVer").checked);
}

TEST_F(DlgWriteTest, ClearSendsEscZWithTheBlockInForceWhicheverCommandPair) {
    for (bool old : {false, true}) {
        SCOPED_TRACE(old);
        comm->sent.clear();
        p.CommandVariant = old ? CommandPair::Old : CommandPair::Current;
        script.steps = {[&](DlgWrite& d, Host& host) {
            EXPECT_EQ(d.Caption, "Clear of the NV memory data");
            EXPECT_EQ(p.Main.LblMessage.text, " NV Memory Clear");
            d.CmdStart_Click(host);
        }};
        script.loadingTexts.clear();
        MnuFileFMemClear_Click(p, host);
        // Two command bytes followed by the 20-byte clear parameter, with no length field and no
        // glyph data.
        EXPECT_EQ(Sent(), "1B5A4E56555345522D434C45415200010000A55AC33C");
        EXPECT_EQ(script.loadingTexts.back(), "End of Loading");
        EXPECT_EQ(p.Main.LblMessage.text, " ");
    }
    p.NvClearParameter = *ParseClearParameter("FFEEDDCCBBAA99887766554433221100A1B2C3D4");
    comm->sent.clear();
    script.steps = {DialogScript<DlgWrite>::Start()};
    MnuFileFMemClear_Click(p, host);
    EXPECT_EQ(Sent(), "1B5AFFEEDDCCBBAA99887766554433221100A1B2C3D4");
}

TEST_F(DlgWriteTest, CancelBeforeStartSendsNothing) {
    p.SignalMonitorOn = false;
    p.Main.TmrIFSignal.Stop();
    script.steps = {DialogScript<DlgWrite>::Stop()};
    MnuFileWrite_Click(p, host);
    EXPECT_TRUE(comm->sent.empty());
    // The port is opened only after START, so cancelling must not touch it at all.
    EXPECT_EQ(std::count(comm->calls.begin(), comm->calls.end(), "open"), 0);
    EXPECT_EQ(p.Main.LblMessage.text, " End of loading");
    EXPECT_FALSE(p.Main.TmrIFSignal.enabled); // the display is not ticked
    // The images are staged before the dialog opens, so a cancel has to strip them too.
    EXPECT_EQ(p.FontData[0][0], "00");
    MnuFileFMemClear_Click(p, host);
    EXPECT_TRUE(comm->sent.empty());
    EXPECT_EQ(p.Main.LblMessage.text, " ");
    EXPECT_EQ(script.opened, 2);
}

TEST_F(DlgWriteTest, StopDuringTheGlyphsEndsWithLoadingStop) {
    script.meanwhile = [&](DlgWrite& d, Host& host) {
        // Stops once three whole glyphs are out, at 118 bytes. The check below allows part of a
        // fourth glyph but not all of it, which would make 154.
        if (comm->sent.size() == 10 + 36 * 3)
            d.CmdStop_Click(host);
    };
    MnuFileWrite_Click(p, host);
    EXPECT_LT(comm->sent.size(), 10u + 36 * 4);
    EXPECT_EQ(script.loadingTexts.back(), "Loading stop");
    EXPECT_EQ(p.Main.LblMessage.text, " End of loading");
    EXPECT_FALSE(comm->open);
}

TEST_F(DlgWriteTest, NoToASignalQuestionEndsWithTernimalError) {
    // The printer drops DSR before the sixth glyph; the question is answered No.
    comm->dsr = [&] { return p.Main.progressWidth < 5; };
    host.answers = {MsgAnswer::No};
    MnuFileWrite_Click(p, host);
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Busy(DTR)  Error!!\r\nContinue the print?");
    EXPECT_EQ(comm->sent.size(), 10u + 5 * 36);
    EXPECT_EQ(script.loadingTexts.back(), "Ternimal Error");
    EXPECT_EQ(p.Main.LblMessage.text, " End of loading");
}

// Failures the link raises instead of marking them are terminal errors, not
// a success, and the port is closed however the dialog ends.
TEST_F(DlgWriteTest, ALinkFailureIsATerminalErrorAndThePortIsClosed) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        size_t sent;
    };
    const Case cases[] = {
        {"port cannot be opened", [&] { comm->failOpen = true; }, 0},
        {"serial error on the way",
         [&] {
             comm->dsr = [&]() -> bool {
                 // The count is not cleared between the two commands. The download fails at 20
                 // bytes, and the clear then fails at its first DSR check without adding any, so
                 // the total stays 20.
                 if (comm->sent.size() >= 20)
                     throw SerialPortError("the adapter was unplugged");
                 return true;
             };
         },
         20},
        {"no port library",
         [&] {
             p.Interface = kInterfaceParallel;
             p.ProgramFolder = "/nonexistent-quillet-folder";
             p.PortLibrary.reset();
         },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm->sent.clear();
        comm->calls.clear();
        // Defaults are restored before arrange() so that one case's failure does not leak into the
        // next. ProgramFolder and PortLibrary are not restored, so a case placed after the last
        // one would start with them changed.
        comm->failOpen = false;
        comm->dsr = [] { return true; };
        p.Interface = kInterfaceSerial;
        c.arrange();
        script.loadingTexts.clear();
        const int64_t waited = host.totalWaitedMs;
        for (const bool clear : {false, true}) {
            if (clear)
                MnuFileFMemClear_Click(p, host);
            else
                MnuFileWrite_Click(p, host);
            EXPECT_EQ(script.loadingTexts.back(), "Ternimal Error");
            EXPECT_EQ(p.Main.LblMessage.text, clear ? " " : " End of loading");
            EXPECT_FALSE(comm->open);
        }
        EXPECT_EQ(comm->sent.size(), c.sent);
        // Both commands run within this span, and each shows its result for 2000 ms.
        EXPECT_GE(host.totalWaitedMs - waited, 2 * 2000); // the result is shown, then it closes
        // The parallel path never reaches the serial port: what shows its
        // failure is the port library's own message, once for each command.
        size_t portErrors = 0;
        for (const auto& m : host.messages)
            portErrors += m.title == "Port Error!";
        // Matches the case by its name, so renaming that table entry means changing this string as
        // well.
        EXPECT_EQ(portErrors, std::string(c.name) == "no port library" ? 2u : 0u);
        host.messages.clear();
    }
}

TEST_F(DlgWriteTest, AnUnwatchedDsrLeftBusyByTheMonitorDoesNotHoldTheDownload) {
    p.DTRSignal = false;
    p.SigDtrBusy = true; // as a failed monitor tick leaves it
    // DSR never becomes ready, so consulting it even once would raise the busy question or stall
    // the transfer.
    comm->dsr = [] { return false; };
    const int64_t t0 = host.now;
    MnuFileWrite_Click(p, host);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(comm->sent.size(), kStandardDownload);
    EXPECT_EQ(script.loadingTexts.back(), "End of Loading");
    // The fixed pauses plus at most three clock steps per byte, 28522 in all; a wait on the stale
    // busy flag would overrun this.
    EXPECT_LT(host.now - t0, 4300 + 3 * static_cast<int64_t>(kStandardDownload));
}

} // namespace
} // namespace quillet::test
