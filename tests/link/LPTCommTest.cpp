// SPDX-License-Identifier: GPL-3.0-or-later
// Register sequences of the parallel link against a recording port.
#include "FakeLinks.h"

#include "base/Program.h"
#include "link/LPTComm.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

using Access = RecordingPorts::Access;

// Register writes land in the recorder's log instead of on hardware, and time is virtual: each
// DoEvents adds 1 ms to host.now. Tests that leave LptBase alone expect the ports from 0x378 on.
struct LptFixture : ::testing::Test {
    void SetUp() override {
        program.PortLibrary = ports;
        host.onDoEvents = [this] { host.now += 1; };
    }
    std::shared_ptr<RecordingPorts> ports = std::make_shared<RecordingPorts>();
    Program program;
    TestHost host;
};

using LptRegisters = LptFixture;

// The data byte must be on the port before bit 0 of the control register pulses the strobe. At
// base 0x378 that is CCh to 0x37A, 9Ah to 0x378, then CDh and CCh to 0x37A.
TEST_F(LptRegisters, ByteStrobeSequenceOnEachBase) {
    for (int base : {0x378, 0x278, 0x3BC}) {
        SCOPED_TRACE(base);
        program.LptBase = base;
        ports->log.clear();
        LptSendByte(program, host, 0x9A);
        const std::vector<Access> expected{
            {'o', base + 2, 0xCC}, {'o', base, 0x9A}, {'o', base + 2, 0xCD}, {'o', base + 2, 0xCC}};
        EXPECT_EQ(ports->Writes(), expected);
        // Reads are checked apart from the writes: their number is left open, but each must hit
        // the status register at base + 1.
        for (const Access& a : ports->log) {
            if (a.op == 'i') {
                EXPECT_EQ(a.port, base + 1);
            }
        }
        EXPECT_EQ(ports->prepared.back(), base);
    }
}

// Busy, not-selected and fault are signalled by a clear bit (7, 4 and 3), paper end by a set bit
// 5. So 0xB0, 1011 0000, reads as not busy, paper end, selected, fault.
TEST_F(LptRegisters, StatusReadUpdatesOnlyWatchedFlags) {
    struct Case {
        int status;
        bool busy, pe, fault, notSelect;
    };
    const Case cases[] = {
        {0xDF, false, false, false, false}, {0x00, true, false, true, true},
        {0x20, true, true, true, true},     {0x98, false, false, false, false},
        {0x58, true, false, false, false},  {0xB0, false, true, true, false},
    };
    for (const Case& c : cases) {
        for (bool watched : {true, false}) {
            SCOPED_TRACE(c.status * 2 + watched);
            program.BUSYSignal = program.PESignal = program.FAULTSignal = watched;
            program.SELECTSignal = watched;
            // The flags start true so that a wrongly updated unwatched flag shows: status 0xDF
            // would turn them all false.
            program.SigBusy = program.SigPE = program.SigFault = program.SigNotSelect = true;
            ports->status = [&] { return c.status; };
            LptReadStatus(program);
            EXPECT_EQ(program.SigBusy, watched ? c.busy : true);
            EXPECT_EQ(program.SigPE, watched ? c.pe : true);
            EXPECT_EQ(program.SigFault, watched ? c.fault : true);
            EXPECT_EQ(program.SigNotSelect, watched ? c.notSelect : true);
        }
    }
    ports->status = [] { return 0x7F; };
    EXPECT_TRUE(LptIsBusy(program));
    EXPECT_FALSE(LptIsAckLow(program));
    ports->status = [] { return 0xBF; };
    EXPECT_FALSE(LptIsBusy(program));
    EXPECT_TRUE(LptIsAckLow(program));
}

TEST_F(LptRegisters, TerminateReturnsToCompatibilityModeWithItsPauses) {
    for (bool ackLow : {false, true}) {
        SCOPED_TRACE(ackLow);
        ports->log.clear();
        // Bit 6 is the ack line: 0x9F holds it low, 0xDF high. Only the low case adds the C6h
        // write; the pauses total 250 ms either way.
        ports->status = [&] { return ackLow ? 0x9F : 0xDF; };
        const int64_t waited = host.totalWaitedMs;
        LptTerminateNibble(program, host);
        std::vector<Access> expected{{'o', 0x37A, 0xC4}};
        if (ackLow)
            expected.push_back({'o', 0x37A, 0xC6});
        expected.push_back({'o', 0x37A, 0xC4});
        expected.push_back({'o', 0x37A, 0xCC});
        EXPECT_EQ(ports->Writes(), expected);
        EXPECT_EQ(host.totalWaitedMs - waited, 250);
    }
}

TEST_F(LptRegisters, NegotiationThatSeesNoDataPatternStillDecidesOnAck) {
    // Answers event 1, but never shows the data-available pattern.
    int reads = 0;
    ports->status = [&] { return ++reads == 1 ? 0xBF : 0xDF; };
    EXPECT_TRUE(LptNegotiateNibble(program));
    // event 1, 3, 4 only: no event 7 without the pattern
    const std::vector<Access> expected{{'o', 0x37A, 0xCC},
                                       {'o', 0x378, 0x00},
                                       {'o', 0x37A, 0xC6},
                                       {'o', 0x37A, 0xC7},
                                       {'o', 0x37A, 0xC4}};
    EXPECT_EQ(ports->Writes(), expected);
    // One read answers event 1, 100 000 look for the pattern in vain, and one last read finds ack
    // high (bit 6 of 0xDF), which makes the result true.
    EXPECT_EQ(reads, 1 + 100000 + 1);

    // A printer that answers nothing fails after 100 000 reads.
    reads = 0;
    ports->status = [&] {
        ++reads;
        return 0xDF;
    };
    ports->log.clear();
    EXPECT_FALSE(LptNegotiateNibble(program));
    EXPECT_EQ(reads, 100000);
    // Without event 1 the strobe and the closing C4h are not reached: three writes, not five.
    EXPECT_EQ(ports->Writes().size(), 3u);
}

TEST_F(LptRegisters, NibbleLoopGivesUpAfterThirtyThousandPolls) {
    int reads = 0;
    ports->status = [&] {
        ++reads;
        return 0xDF; // nAck never goes low
    };
    // A silent printer gives an empty string after a fixed number of polls, one status read each.
    EXPECT_EQ(LptReadNibbleData(program), "");
    EXPECT_EQ(reads, 30000);
}

} // namespace
} // namespace quillet::test
