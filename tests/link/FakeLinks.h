// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scripted stand-ins for the port library and the serial service.
#include "base/Program.h"
#include "link/PortIo.h"
#include "link/SerialService.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quillet::test {

// Records every register access; status reads come from `status`.
class RecordingPorts final : public PortIo {
public:
    struct Access {
        char op; // 'i' or 'o'
        int port;
        int value;
        // Lets a test compare a whole log with a list of expected accesses.
        bool operator==(const Access&) const = default;
    };
    std::vector<Access> log;
    // Asked again at every read, whatever the port, so a test can replace it with a function whose
    // answer changes over time.
    std::function<int()> status = [] { return 0xDF; };
    std::vector<int> prepared;

    void Prepare(int base) override { prepared.push_back(base); }
    int InpB(int port) override {
        // Taken before the read is logged, so a status function that looks at the log sees only
        // earlier accesses.
        const int v = status();
        log.push_back({'i', port, v});
        return v;
    }
    void OutB(int port, int value) override { log.push_back({'o', port, value}); }
    // Keeps the order of the writes and drops the reads, so a test need not know how often the
    // status was polled.
    std::vector<Access> Writes() const {
        std::vector<Access> w;
        for (const Access& a : log)
            if (a.op == 'o')
                w.push_back(a);
        return w;
    }
};

class FakeSerial final : public SerialService {
public:
    int commPort = 1;
    std::string settings;
    int handshaking = 0;
    bool open = false;
    bool failOpen = false;
    int opens = 0;
    std::vector<int> openedPorts; // the port number of each open
    std::vector<uint8_t> sent;
    std::deque<uint8_t> received;
    // Called at each look at the queue, so it can depend on what was sent so far, or throw to play
    // a link that fails.
    std::function<int()> outQueue = [] { return 0; };
    std::function<bool()> dsr = [] { return true; };
    int dsrReads = 0;
    std::vector<std::string> calls;

    void SetCommPort(int port) override { commPort = port; }
    int CommPort() const override { return commPort; }
    void SetSettings(const std::string& s) override { settings = s; }
    std::string Settings() const override { return settings; }
    void SetHandshaking(int mode) override { handshaking = mode; }
    int Handshaking() const override { return handshaking; }
    bool PortOpen() const override { return open; }
    void SetPortOpen(bool o) override {
        // Recorded before the failure, so a refused open appears in calls but not in opens or
        // openedPorts, and open keeps its value.
        calls.push_back(o ? "open" : "close");
        if (o && failOpen)
            throw SerialPortError("busy");
        // Counts only a change from closed to open, so it must run before open is updated.
        // openedPorts gets an entry even when the port was open already.
        opens += o && !open;
        if (o)
            openedPorts.push_back(commPort);
        open = o;
    }
    int InBufferCount() override { return static_cast<int>(received.size()); }
    // The count passed in is ignored: any value empties the input.
    void SetInBufferCount(int) override {
        calls.push_back("in=0");
        received.clear();
    }
    int OutBufferCount() override { return outQueue(); }
    // Only noted; the queue length still comes from outQueue.
    void SetOutBufferCount(int) override { calls.push_back("out=0"); }
    int failOutputAt = 0; // the Output call that throws (1-based), 0 none
    int outputs = 0;
    void Output(std::span<const uint8_t> bytes) override {
        // The failing call adds nothing to sent. With failOutputAt at 3, two calls go through and
        // the third throws. The counter keeps running, so a test that scripts another failure
        // resets outputs first.
        if (++outputs == failOutputAt)
            throw SerialPortError("the device has gone");
        sent.insert(sent.end(), bytes.begin(), bytes.end());
    }
    // Bytes come back as 0 to 255, so -1 for an empty line cannot be mistaken for 0xFF.
    int Input() override {
        if (received.empty())
            return -1;
        const int b = received.front();
        received.pop_front();
        return b;
    }
    bool DSRHolding() override {
        ++dsrReads;
        return dsr();
    }
    void UseDevices(const std::array<std::string, 4>*) override {}
    int openTimeoutMs = -1;
    void SetOpenTimeout(int ms) override { openTimeoutMs = ms; }
    // Each sleep on the device, with the time asked; `onSleep` lets the test's
    // clock move as the sleep would.
    std::vector<int> inputSleeps, outputSleeps;
    std::function<void(int)> onSleep;
    // Bytes already waiting end the wait without moving the clock. The buffer is looked at again
    // afterwards because onSleep may have put bytes there.
    bool WaitInput(int ms) override {
        inputSleeps.push_back(ms);
        if (received.empty() && onSleep)
            onSleep(ms);
        return !received.empty();
    }
    // Unlike WaitInput it sleeps even when the queue is empty.
    void WaitOutput(int ms) override {
        outputSleeps.push_back(ms);
        if (onSleep)
            onSleep(ms);
    }
};

// A program whose two links are the scripted ones above.
struct FakeLinksFixture : ::testing::Test {
    // The program shares these objects with the test, so a script changed later in the test still
    // takes effect.
    void SetUp() override {
        program.MSComm = comm;
        program.PortLibrary = ports;
    }
    std::shared_ptr<FakeSerial> comm = std::make_shared<FakeSerial>();
    std::shared_ptr<RecordingPorts> ports = std::make_shared<RecordingPorts>();
    Program program;
    TestHost host;
};

} // namespace quillet::test
