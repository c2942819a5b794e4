// SPDX-License-Identifier: GPL-3.0-or-later
// The serial reception both programs read answers with, and the waits of the
// serial link, against a scripted serial service.
#include "FakeLinks.h"

#include "base/Program.h"
#include "link/ComReceive.h"
#include "link/Common.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

struct Reception : ::testing::Test {
    void SetUp() override {
        program.MSComm = comm;
        host.onDoEvents = [this] { host.now += 1; };
        comm->onSleep = [this](int ms) { host.now += ms; };
    }
    void Arrive(std::initializer_list<uint8_t> bytes) {
        comm->received.insert(comm->received.end(), bytes.begin(), bytes.end());
    }
    std::shared_ptr<FakeSerial> comm = std::make_shared<FakeSerial>();
    Program program;
    TestHost host;
};

TEST_F(Reception, FlowControlIsOffWhileAnswersComeAndComesBackAfter) {
    comm->handshaking = 1;
    {
        RawReception raw(program);
        EXPECT_EQ(comm->handshaking, 1);
        raw.Begin();
        EXPECT_EQ(comm->handshaking, 0);
    }
    EXPECT_EQ(comm->handshaking, 1);
}

TEST_F(Reception, WhatWaitsOnTheLineIsDroppedBeforeAQuestion) {
    Arrive({0x5F, 0x01, 0x00});
    ComDiscardInput(program);
    EXPECT_TRUE(comm->received.empty());
}

// What waits on the line is taken as hex text, never more than the limit in
// one go; the rest stays for the next look.
TEST_F(Reception, WhatHasComeIsTakenUpToTheLimit) {
    std::string hex = "5F";
    Arrive({0x11, 0x13, 0x00, 0xAB});
    ComTakeInput(program, hex, 3);
    EXPECT_EQ(hex, "5F111300");
    ComTakeInput(program, hex, 3);
    EXPECT_EQ(hex, "5F111300AB");
    ComTakeInput(program, hex, 3);
    EXPECT_EQ(hex, "5F111300AB");
}

TEST_F(Reception, DrainWaitsForTheQueueAndGivesUpAfterTheWaitTime) {
    comm->open = true;
    int queued = 3;
    comm->outQueue = [&] { return queued; };
    host.onDoEvents = [&] {
        host.now += 1;
        if (host.now % 100 == 0 && queued > 0)
            --queued;
    };
    const int64_t t0 = host.now;
    EXPECT_TRUE(ComDrain(program, host));
    EXPECT_EQ(queued, 0);
    EXPECT_LT(host.now - t0, 1000);

    comm->outQueue = [] { return 1; };
    const int64_t t1 = host.now;
    EXPECT_FALSE(ComDrain(program, host));
    EXPECT_GE(host.now - t1, 5000);
    EXPECT_LT(host.now - t1, 5100);
}

} // namespace
} // namespace quillet::test
