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

// Frame of 4 bytes: 5F, two glyph bytes, 00.
TEST_F(Reception, TheQuickReaderEndsAnAnswerAsSoonAsItCan) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string answer;
        int64_t took; // ms
    };
    const Case cases[] = {
        {"complete: at once", {0x5F, 0x11, 0x13, 0x00}, "5F111300", 0},
        {"5F 00 alone: after 100 ms of quiet", {0x5F, 0x00}, "5F00", 100},
        {"nothing: the wait time", {}, "", 5000},
        {"longer than the frame: one byte past it, the rest dropped",
         {0x5F, 1, 2, 0x00, 0x5F, 3, 4, 0x00},
         "5F010200"
         "5F",
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        comm->received.assign(c.bytes.begin(), c.bytes.end());
        comm->inputSleeps.clear();
        const int64_t t0 = host.now;
        EXPECT_EQ(ComReceiveAnswer(program, host, 4, AnswerPace::Quick), c.answer);
        EXPECT_GE(host.now - t0, c.took);
        EXPECT_LE(host.now - t0, c.took + 20);
        EXPECT_TRUE(comm->received.empty());
        // The wait sleeps on the device, a slice at a time, never spins.
        for (int ms : comm->inputSleeps) {
            EXPECT_GT(ms, 0);
            EXPECT_LE(ms, 10);
        }
        if (c.answer.empty()) {
            EXPECT_LE(comm->inputSleeps.size(), static_cast<size_t>(c.took / 10 + 2));
        }
    }
}

TEST_F(Reception, StopEndsTheQuickWait) {
    host.onDoEvents = [this] {
        host.now += 1;
        program.StopRequested = true;
    };
    const int64_t t0 = host.now;
    EXPECT_EQ(ComReceiveAnswer(program, host, 4, AnswerPace::Quick), "");
    EXPECT_LT(host.now - t0, 50);
}

// The documented pace: 400 ms, what has come, 100 ms; an answer that comes
// after the window is not part of this one.
TEST_F(Reception, TheDocumentedPaceTakesWhatCameWithinItsWindow) {
    const int64_t t0 = host.now;
    Arrive({0x5F, 0x00});
    EXPECT_EQ(ComReceiveAnswer(program, host, 4, AnswerPace::Documented), "5F00");
    EXPECT_EQ(host.totalWaitedMs, 500);
    EXPECT_GE(host.now - t0, 500);
    Arrive({0x5F, 1, 2, 0x00, 0x5F});
    EXPECT_EQ(ComReceiveAnswer(program, host, 4, AnswerPace::Documented), "5F0102005F");
    EXPECT_TRUE(comm->received.empty());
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

// Where nobody is asked whether to go on, a byte the printer did not take
// within the wait time ends the text then, not after a second wait.
TEST_F(Reception, ATimedOutByteEndsTheTextWhenNobodyIsAsked) {
    comm->outQueue = [&] { return comm->sent.size() == 1 ? 1 : 0; };
    program.TimeoutEndsText = true;
    const int64_t t0 = host.now;
    ComSendHex(program, host, "0102");
    EXPECT_EQ(comm->sent, (std::vector<uint8_t>{1}));
    EXPECT_TRUE(program.SendError);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_GE(host.now - t0, 5000);
    EXPECT_LT(host.now - t0, 5100);
    // The wait slept on the device.
    EXPECT_FALSE(comm->outputSleeps.empty());
    EXPECT_LE(comm->outputSleeps.size(), 5000u / 20 + 2);
}

} // namespace
} // namespace quillet::test
