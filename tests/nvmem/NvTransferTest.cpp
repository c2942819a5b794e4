// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer core both programs stand on: what counts as read back, the
// second chance of a short answer, the end of a read that hears nothing, the
// faults it reports, and its links over scripted ports.
#include "nvmem/NvTransfer.h"

#include "base/Program.h"
#include "fontcore/GlyphImage.h"
#include "link/Common.h"
#include "link/FakeLinks.h"
#include "link/InterfaceView.h"
#include "nvmem/NvCommands.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <deque>

namespace quillet::test {
namespace {

// A link that answers from a script and logs what it is asked to do: each
// read command is answered by the next scripted answer, given in pieces that
// arrive at their time (ms after the command) on the test's clock.
class ScriptedLink final : public PrinterLink {
public:
    struct Piece {
        int64_t at;
        std::string hex;
    };
    using Answer = std::vector<Piece>;
    ScriptedLink(Program& p, TestHost& host) : p_(p), host_(host) {}
    std::vector<std::string>* log = nullptr;
    std::deque<Answer>* answers = nullptr;
    bool drains = true;
    int64_t takingMs = 0;

    std::string Device() const override { return "/dev/ttyTest"; }
    void Begin() override { log->push_back("begin"); }
    void End() noexcept override { log->push_back("end"); }
    void Send(std::string_view hex) override {
        log->push_back("send " + std::string(hex));
        if (hex.substr(0, 4) != "1C67" || hex.size() != 20 || (hex[5] != '4' && hex[5] != '2'))
            return;
        if (answers->empty())
            return;
        for (const Piece& piece : answers->front())
            arriving_.push_back({host_.now + piece.at, piece.hex});
        answers->pop_front();
    }
    bool Drain() override { return drains; }
    void BeginReading() override { log->push_back("reading"); }
    void EndReading() noexcept override { log->push_back("flow"); }
    void DiscardInput(bool owed) override {
        log->push_back(owed ? "discard owed" : "discard");
        while (!arriving_.empty() && arriving_.front().at <= host_.now)
            arriving_.pop_front();
    }
    void TakeInput(std::string& hex) override {
        while (!arriving_.empty() && arriving_.front().at <= host_.now) {
            hex += arriving_.front().hex;
            arriving_.pop_front();
        }
    }
    void AwaitInput(int ms) override { host_.now += ms; }
    Pauses DocumentedPauses() const override { return {400, 100}; }
    int64_t TakingMs(size_t) const override { return takingMs; }
    std::string TroubleWord() const override { return "Error!!"; }

private:
    Program& p_;
    TestHost& host_;
    std::deque<Piece> arriving_;
};

struct NvTransferTest : ::testing::Test {
    NvTransferTest() {
        StartOnStandard(p, host);
        auto scripted = std::make_unique<ScriptedLink>(p, host);
        scripted->log = &log;
        scripted->answers = &answers;
        link = scripted.get();
        transfer = std::make_unique<NvTransfer>(p, host, std::move(scripted));
        host.onDoEvents = [this] { host.now += 1; };
    }
    // The read commands sent.
    int Asks() const {
        int n = 0;
        for (const std::string& line : log)
            n += line.rfind("send 1C673", 0) == 0 && line.size() == 25;
        return n;
    }

    Program p;
    TestHost host;
    std::vector<std::string> log;
    std::deque<ScriptedLink::Answer> answers;
    ScriptedLink* link = nullptr;
    std::unique_ptr<NvTransfer> transfer;
};

// Font-A of the Standard model: 36 bytes a glyph, a frame of 38.
const std::string kBlankFrameA = "5F" + std::string(72, '0') + "00";

TEST_F(NvTransferTest, WhatCountsAsReadBackDependsOnThePurpose) {
    // Cell 80h of Font-A is blank; cell 81h has one dot.
    p.FontData[1][1][0] = '1';
    struct Case {
        const char* name;
        std::string answer;
        int slot;
        ReadBack read, verify;
    } cases[] = {
        {"a whole frame of the cell's bytes", kBlankFrameA, 0, ReadBack::Same, ReadBack::Same},
        {"a whole frame of other bytes", kBlankFrameA, 1, ReadBack::Differs, ReadBack::Differs},
        {"5F 00 alone", "5F00", 0, ReadBack::Same, ReadBack::NotRead},
        {"a frame cut short after a 00h", "5F" + std::string(40, '0') + "00", 0, ReadBack::Same,
         ReadBack::NotRead},
        {"without its closing 00h", "5F" + std::string(72, '1'), 0, ReadBack::NotRead,
         ReadBack::NotRead},
        {"a frame's length, its last byte not 00h", "5F" + std::string(72, '0') + "01", 0,
         ReadBack::NotRead, ReadBack::NotRead},
        {"one data byte short, 5Fh first and 00h last", "5F" + std::string(70, '0') + "00", 0,
         ReadBack::Same, ReadBack::NotRead},
        {"a frame's length, its first byte not 5Fh", "5E" + std::string(72, '0') + "00", 0,
         ReadBack::NotRead, ReadBack::NotRead},
        {"one byte longer", "5F" + std::string(74, '0') + "00", 0, ReadBack::NotRead,
         ReadBack::NotRead},
        {"nothing", "", 0, ReadBack::NotRead, ReadBack::NotRead},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JudgeAnswer(p, c.slot, 0, c.answer, ReadPurpose::Read), c.read) << c.name;
        EXPECT_EQ(JudgeAnswer(p, c.slot, 0, c.answer, ReadPurpose::Verify), c.verify) << c.name;
        EXPECT_EQ(JudgeAnswer(p, c.slot, 0, c.answer, ReadPurpose::Keep), c.verify) << c.name;
    }
    // Verify compares the bytes NV memory holds, padding bits included.
    EXPECT_EQ(JudgeAnswer(p, 0, 0, "5F01" + std::string(70, '0') + "00", ReadPurpose::Verify),
              ReadBack::Differs);

    // Keeping the other font takes only a whole frame into the cell.
    p.FontData[2][1][0] = '1';
    p.SetEditMark(2, 0, '1');
    EXPECT_FALSE(TakeAnswer(p, 2, 0, "5F00", ReadPurpose::Keep));
    EXPECT_EQ(p.FontData[2][1][0], '1');
    EXPECT_EQ(p.EditMark(2, 0), '0');
    EXPECT_TRUE(TakeAnswer(p, 2, 0, kBlankFrameA, ReadPurpose::Keep));
    EXPECT_EQ(p.FontData[2][1][0], '0');
    EXPECT_TRUE(TakeAnswer(p, 3, 0, "5F00", ReadPurpose::Read));
}

TEST_F(NvTransferTest, ReadCommandsAddressEachGlyphFromTheModelsStart) {
    EXPECT_EQ(transfer->AddressOf(0, 0), 0x6000u);
    EXPECT_EQ(transfer->AddressOf(0x40, 0), 0x6900u); // C0h: the low byte carries
    EXPECT_EQ(transfer->AddressOf(0, 1), 0x7200u);    // Font-B after 128 x 36 bytes
    EXPECT_EQ(transfer->AddressOf(2, 1), 0x7200u + 54);
    answers = {{{0, kBlankFrameA}}};
    transfer->Ask(0x40, 0, AnswerPace::Documented);
    EXPECT_EQ(log.back(), "send 1C673400006900002400");
    p.CommandVariant = CommandPair::Old;
    transfer->Ask(1, 1, AnswerPace::Quick);
    EXPECT_EQ(log.back(), "send 1C6732001B7200001B00");
}

// An answer is over when it has its frame's length, or at the wait time: a
// pause inside it looks like its end. Frames of 38 bytes (Font-A).
TEST_F(NvTransferTest, AnAnswerIsFramedByItsLengthAndTheWaitTime) {
    const std::string head = kBlankFrameA.substr(0, 20), tail = kBlankFrameA.substr(20);
    struct Case {
        const char* name;
        ScriptedLink::Answer answer;
        AnswerPace pace;
        std::string taken;
        int64_t atLeast, below; // ms the answer took
    } cases[] = {
        {"whole at once", {{0, kBlankFrameA}}, AnswerPace::Quick, kBlankFrameA, 0, 30},
        {"a pause of 400 ms inside",
         {{0, head}, {400, tail}},
         AnswerPace::Quick,
         kBlankFrameA,
         400,
         430},
        {"a pause of 4.9 s inside",
         {{0, head}, {4900, tail}},
         AnswerPace::Quick,
         kBlankFrameA,
         4900,
         4930},
        {"nothing: the wait time", {}, AnswerPace::Quick, "", 5000, 5030},
        {"5F 00 alone: the wait time, since more could come",
         {{0, "5F00"}},
         AnswerPace::Quick,
         "5F00",
         5000,
         5030},
        {"longer than a frame: one byte more, so that it is refused",
         {{0, kBlankFrameA + "5F0000"}},
         AnswerPace::Quick,
         kBlankFrameA + "5F",
         0,
         30},
        {"documented, whole: its pauses",
         {{0, kBlankFrameA}},
         AnswerPace::Documented,
         kBlankFrameA,
         500,
         530},
        {"documented, its rest after the look",
         {{0, head}, {700, tail}},
         AnswerPace::Documented,
         kBlankFrameA,
         800,
         830},
        {"documented, nothing at the look",
         {{600, kBlankFrameA}},
         AnswerPace::Documented,
         "",
         500,
         530},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        transfer->End();
        transfer->Begin();
        answers = {c.answer};
        const int64_t t0 = host.now;
        EXPECT_EQ(transfer->Ask(0, 0, c.pace), c.taken);
        EXPECT_GE(host.now - t0, c.atLeast);
        EXPECT_LT(host.now - t0, c.below);
        EXPECT_EQ(Asks(), 1) << "never asked for twice";
        log.clear();
        host.now += 10000; // what the scripted printer still owed is gone
    }
}

// Anything but one whole frame may have more behind it: the line is emptied
// before the next command, by a link that must ask for it too.
TEST_F(NvTransferTest, TheLineIsEmptiedBeforeACommandThatMayFindALateAnswer) {
    transfer->Begin();
    answers = {{{0, kBlankFrameA}}, {}, {{0, kBlankFrameA}}};
    transfer->Ask(0, 0, AnswerPace::Quick);
    transfer->Ask(1, 0, AnswerPace::Quick);
    transfer->Ask(2, 0, AnswerPace::Quick);
    std::vector<std::string> discards;
    for (const std::string& line : log)
        if (line.rfind("discard", 0) == 0)
            discards.push_back(line);
    EXPECT_EQ(discards, (std::vector<std::string>{"discard", "discard", "discard owed"}));
}

// A printer whose answers really are short: the first is waited out to the
// wait time; the next of the same length ends once the line is quiet.
TEST_F(NvTransferTest, APrintersShortAnswersCostTheWaitTimeOnce) {
    transfer->Begin();
    answers = {{{0, "5F00"}}, {{0, "5F00"}}, {{0, "5F1200"}}};
    int64_t t0 = host.now;
    EXPECT_EQ(transfer->Ask(0, 0, AnswerPace::Quick), "5F00");
    EXPECT_GE(host.now - t0, 5000);
    t0 = host.now;
    EXPECT_EQ(transfer->Ask(1, 0, AnswerPace::Quick), "5F00");
    EXPECT_GE(host.now - t0, 100);
    EXPECT_LT(host.now - t0, 150);
    // Another length proves nothing: waited out again.
    t0 = host.now;
    EXPECT_EQ(transfer->Ask(2, 0, AnswerPace::Quick), "5F1200");
    EXPECT_GE(host.now - t0, 5000);
}

// Right after a write, the printer may still be taking it at the line's
// pace: the first answer is waited for that much longer.
TEST_F(NvTransferTest, AReadAfterAWriteWaitsForThePrinterToTakeIt) {
    link->takingMs = 9000;
    TransferWatch none;
    transfer->RunWrite([](int, int) { return std::string("00"); }, none);
    ASSERT_FALSE(p.SendError);
    answers = {{{9000 + 4000, kBlankFrameA}}};
    EXPECT_EQ(transfer->Ask(0, 0, AnswerPace::Quick), kBlankFrameA);
    // Later, the wait time alone.
    host.now += 20000;
    answers = {{{6000, kBlankFrameA}}};
    EXPECT_EQ(transfer->Ask(1, 0, AnswerPace::Quick), "");
}

TEST_F(NvTransferTest, ThreeCodesWithoutAByteEndAQuickRead) {
    answers = {{}, {}, {{0, kBlankFrameA}}, {}, {}, {}};
    for (int i = 0; i < 5; ++i) {
        transfer->Ask(i, 0, AnswerPace::Quick);
        EXPECT_FALSE(transfer->Silenced()) << i;
        EXPECT_FALSE(transfer->Ended()) << i;
    }
    transfer->Ask(5, 0, AnswerPace::Quick);
    EXPECT_TRUE(transfer->Silenced());
    EXPECT_TRUE(transfer->Ended());
    EXPECT_EQ(transfer->Fault().kind, LinkFault::Kind::Silent);
    EXPECT_EQ(transfer->Fault().device, "/dev/ttyTest");

    // The documented pace keeps going whatever the printer says.
    transfer->End();
    transfer->Begin();
    answers.clear();
    for (int i = 0; i < 10; ++i)
        transfer->Ask(i, 0, AnswerPace::Documented);
    EXPECT_FALSE(transfer->Silenced());
}

TEST_F(NvTransferTest, WritingAfterReadingPutsTheFlowControlBackFirst) {
    transfer->Begin();
    answers = {{{0, kBlankFrameA}}};
    transfer->Ask(0, 1, AnswerPace::Quick);
    TransferWatch none;
    transfer->RunWrite([this](int slot, int font) { return GlyphTransferImage(p, slot, font); },
                       none);
    transfer->End();
    ASSERT_EQ(log.size(), 4u + 2 + 256 + 2);
    EXPECT_EQ(log[0], "begin");
    EXPECT_EQ(log[1], "reading");
    EXPECT_EQ(log[2], "discard");
    EXPECT_EQ(log[4], "flow");
    EXPECT_EQ(log[5], "send 1C67330000600000801F");
    EXPECT_EQ(log[6], "send " + GlyphTransferImage(p, 0, 0));
    EXPECT_EQ(log.back(), "end");
}

TEST_F(NvTransferTest, FaultsSayWhatStoppedTheLink) {
    EXPECT_EQ(transfer->Fault().kind, LinkFault::Kind::None);
    p.SendError = true;
    EXPECT_EQ(transfer->Fault().kind, LinkFault::Kind::Timeout);
    p.TroubleSignals = {"Busy(DTR)", "Offline"};
    LinkFault signal = transfer->Fault();
    EXPECT_EQ(signal.kind, LinkFault::Kind::Signal);
    EXPECT_EQ(signal.signalNames, (std::vector<std::string>{"Busy(DTR)", "Offline"}));
    EXPECT_EQ(signal.trouble, "Error!!");
    p.StopRequested = true;
    EXPECT_EQ(transfer->Fault().kind, LinkFault::Kind::Stopped);

    const LinkFault unusable = transfer->FaultOf(SerialPortError("cannot open it: Busy"));
    EXPECT_EQ(unusable.kind, LinkFault::Kind::Unusable);
    EXPECT_EQ(unusable.reason, "cannot open it: Busy");

    // Bytes that do not leave within the wait time fail the write.
    p.SendError = p.StopRequested = false;
    link->drains = false;
    EXPECT_FALSE(transfer->Drain());
    EXPECT_TRUE(p.SendError);
}

// The real links over scripted ports.
struct CoreOverLinks : FakeLinksFixture {
    void SetUp() override {
        FakeLinksFixture::SetUp();
        StartOnStandard(program, host);
        program.MSComm = comm;
        program.PortLibrary = ports;
        host.onDoEvents = [this] { host.now += 1; };
        comm->onSleep = [this](int ms) {
            host.now += ms;
            if (onSleep)
                onSleep();
        };
    }
    std::function<void()> onSleep;
};

TEST_F(CoreOverLinks, TheSerialLinkEmptiesTheLineAndReadsWithoutFlowControl) {
    program.COMComm = 1; // Xon/Xoff
    ApplyInterfaceConfig(program, host);
    ASSERT_EQ(comm->handshaking, 1);
    NvTransfer transfer(program, host);
    transfer.Begin();
    // An answer that came after its wait time is still on the line.
    comm->received = {0x5F, 0xAA, 0x00};
    std::vector<int> seen;
    onSleep = [&] {
        seen.push_back(comm->handshaking);
        if (comm->sent.size() == 10 && comm->received.empty())
            for (int i = 0; i < 38; ++i)
                comm->received.push_back(i == 0 ? 0x5F : 0x00);
    };
    EXPECT_EQ(transfer.Ask(0, 0, AnswerPace::Quick), kBlankFrameA);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    // The write that follows has Xoff obeyed again.
    transfer.Send(WriteHeader(program));
    EXPECT_EQ(comm->handshaking, 1);
    transfer.End();
    EXPECT_FALSE(comm->open);
}

// An answer that trickles in, a byte every 60 ms, is waited for to its end:
// the quiet that ends a short answer counts from its last byte.
TEST_F(CoreOverLinks, AnAnswerThatTricklesInIsTakenWhole) {
    ApplyInterfaceConfig(program, host);
    NvTransfer transfer(program, host);
    transfer.Begin();
    std::deque<uint8_t> frame(38, 0x11);
    frame.front() = 0x5F;
    frame.back() = 0x00;
    int64_t next = -1;
    onSleep = [&] {
        if (comm->sent.size() < 10 || frame.empty())
            return;
        if (next < 0)
            next = host.now;
        if (host.now >= next) {
            comm->received.push_back(frame.front());
            frame.pop_front();
            next = host.now + 60;
        }
    };
    const std::string answer = transfer.Ask(0, 0, AnswerPace::Quick);
    EXPECT_EQ(answer.size(), 76u) << answer;
    EXPECT_TRUE(WholeFrame(answer, 36));
    EXPECT_EQ(comm->sent.size(), 10u) << "asked once: the answer was never short";
}

// STOP while the quick reader waits on the parallel port's reverse channel
// ends the wait at once.
TEST_F(CoreOverLinks, StopEndsAQuickWaitOnTheParallelPort) {
    program.Interface = kInterfaceParallel;
    program.LPTBidirection = true;
    program.BUSYSignal = program.PESignal = program.FAULTSignal = false;
    ApplyInterfaceConfig(program, host);
    ports->status = [] { return 0x40 | 0x80; }; // never answers nibble mode
    NvTransfer transfer(program, host);
    transfer.Begin();
    int doEvents = 0;
    int64_t stoppedAt = 0;
    host.onDoEvents = [&] {
        host.now += 1;
        if (++doEvents == 40) {
            program.StopRequested = true;
            stoppedAt = host.now;
        }
    };
    const int64_t began = host.now;
    EXPECT_EQ(transfer.Ask(0, 0, AnswerPace::Quick), "");
    ASSERT_TRUE(program.StopRequested);
    // At most the reverse read under way is finished (its pauses: 250 ms).
    EXPECT_LT(host.now - stoppedAt, 300);
    EXPECT_LT(host.now - began, 5000) << "the wait time is 5 s";
    EXPECT_EQ(transfer.Fault().kind, LinkFault::Kind::Stopped);
    EXPECT_FALSE(transfer.Silenced());
}

} // namespace
} // namespace quillet::test
