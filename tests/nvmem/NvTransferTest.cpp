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
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <deque>

namespace quillet::test {
namespace {

// A link that answers from a script and logs what it is asked to do.
class ScriptedLink final : public PrinterLink {
public:
    explicit ScriptedLink(Program& p) : p_(p) {}
    std::vector<std::string>* log = nullptr;
    std::deque<std::string>* answers = nullptr;
    bool drains = true;

    std::string Device() const override { return "/dev/ttyTest"; }
    void Begin() override { log->push_back("begin"); }
    void End() noexcept override { log->push_back("end"); }
    void Send(std::string_view hex) override { log->push_back("send " + std::string(hex)); }
    bool Drain() override { return drains; }
    void BeginReading() override { log->push_back("reading"); }
    void EndReading() noexcept override { log->push_back("flow"); }
    std::string Ask(std::string_view command, size_t frameBytes, AnswerPace pace) override {
        log->push_back("ask " + std::string(command) + " " + std::to_string(frameBytes) +
                       (pace == AnswerPace::Quick ? " quick" : " documented"));
        if (answers->empty())
            return {};
        std::string a = answers->front();
        answers->pop_front();
        return a;
    }
    std::string TroubleWord() const override { return "Error!!"; }

private:
    Program& p_;
};

struct NvTransferTest : ::testing::Test {
    NvTransferTest() {
        StartOnStandard(p, host);
        auto scripted = std::make_unique<ScriptedLink>(p);
        scripted->log = &log;
        scripted->answers = &answers;
        link = scripted.get();
        transfer = std::make_unique<NvTransfer>(p, host, std::move(scripted));
    }
    // The log without the ask lines' commands.
    int Asks() const {
        int n = 0;
        for (const std::string& line : log)
            n += line.rfind("ask ", 0) == 0;
        return n;
    }

    Program p;
    TestHost host;
    std::vector<std::string> log;
    std::deque<std::string> answers;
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
    answers = {kBlankFrameA};
    transfer->Ask(0x40, 0, AnswerPace::Documented);
    EXPECT_EQ(log.back(), "ask 1C673400006900002400 38 documented");
    p.CommandVariant = CommandPair::Old;
    transfer->Ask(1, 1, AnswerPace::Quick);
    EXPECT_EQ(log.back(), "ask 1C6732001B7200001B00 29 quick");
}

TEST_F(NvTransferTest, AShortAnswerIsAskedForOnceMoreAtTheQuickPaceOnly) {
    struct Case {
        const char* name;
        std::deque<std::string> answers;
        AnswerPace pace;
        int asks;
        std::string taken;
    } cases[] = {
        {"whole at once", {kBlankFrameA}, AnswerPace::Quick, 1, kBlankFrameA},
        {"cut, then whole", {"5F0000", kBlankFrameA}, AnswerPace::Quick, 2, kBlankFrameA},
        {"cut twice: the second", {"5F0000", "5F00"}, AnswerPace::Quick, 2, "5F00"},
        {"cut, then nothing: the first", {"5F0000", ""}, AnswerPace::Quick, 2, "5F0000"},
        {"longer than a frame: refused as it is",
         {kBlankFrameA + "5F"},
         AnswerPace::Quick,
         1,
         kBlankFrameA + "5F"},
        {"cut at the documented pace: taken",
         {"5F00", kBlankFrameA},
         AnswerPace::Documented,
         1,
         "5F00"},
    };
    for (const Case& c : cases) {
        log.clear();
        answers = c.answers;
        EXPECT_EQ(transfer->Ask(0, 0, c.pace), c.taken) << c.name;
        EXPECT_EQ(Asks(), c.asks) << c.name;
    }
}

TEST_F(NvTransferTest, ThreeCodesWithoutAByteEndAQuickRead) {
    answers = {"", "", kBlankFrameA, "", "", ""};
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
    answers = {kBlankFrameA};
    transfer->Ask(0, 1, AnswerPace::Quick);
    transfer->SendHeader();
    transfer->SendGlyph(0, 0);
    transfer->End();
    ASSERT_EQ(log.size(), 8u);
    EXPECT_EQ(log[0], "begin");
    EXPECT_EQ(log[1], "reading");
    EXPECT_EQ(log[3], "flow");
    EXPECT_EQ(log[4], "send 1C67330000600000801F");
    EXPECT_EQ(log[5], "send " + GlyphTransferImage(p, 0, 0));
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
    transfer.SendHeader();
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
