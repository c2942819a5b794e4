// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PrinterLink.h"

#include "base/Program.h"
#include "base/Status.h"
#include "link/ComReceive.h"
#include "link/Common.h"
#include "link/LPTComm.h"
#include "link/SerialService.h"

#include <algorithm>
#include <optional>

namespace quillet {

namespace {

// No answer is longer than 5Fh, 255 bytes and 00h: a line that keeps giving
// more is looked at again on the next round.
constexpr size_t kTakeLimit = 258;

// A serial line, a device that is not a terminal, or a network printer.
class SerialLink final : public PrinterLink {
public:
    SerialLink(Program& p, Host& host) : p_(p), host_(host) {}
    ~SerialLink() override { End(); }

    std::string Device() const override { return SerialDeviceFor(&p_.COMDevice, p_.COMPort); }
    void Begin() override { ComBeginTransfer(p_); }
    void End() noexcept override {
        EndReading();
        try {
            ComEndTransfer(p_);
        } catch (...) {
            // A port that fails even to close is left to the service's own end.
        }
    }
    void Send(std::string_view hex) override {
        p_.TroubleSignals.clear();
        ComSendHex(p_, host_, hex);
    }
    bool Drain() override { return ComDrain(p_, host_); }
    void BeginReading() override {
        if (!raw_) {
            raw_.emplace(p_);
            raw_->Begin();
        }
    }
    void EndReading() noexcept override { raw_.reset(); }
    // Emptying the line costs nothing, so it is emptied before every command.
    void DiscardInput(bool) override { ComDiscardInput(p_); }
    void TakeInput(std::string& hex) override { ComTakeInput(p_, hex, kTakeLimit); }
    void AwaitInput(int ms) override {
        if (ms > 0)
            Comm(p_).WaitInput(ms);
    }
    Pauses DocumentedPauses() const override { return {400, 100}; }
    // A printer may take no faster than the line (8N1: ten bits a byte),
    // whatever the device in between accepted at once.
    int64_t TakingMs(size_t bytes) const override {
        const int64_t bitsPerSecond = std::max(p_.COMBaud, 1) * int64_t{100};
        return (static_cast<int64_t>(bytes) * 10 * 1000 + bitsPerSecond - 1) / bitsPerSecond;
    }
    std::string TroubleWord() const override { return "Error!!"; }

private:
    Program& p_;
    Host& host_;
    std::optional<RawReception> raw_;
};

// The parallel port, through the port library or the kernel's driver.
class ParallelLink final : public PrinterLink {
public:
    ParallelLink(Program& p, Host& host) : p_(p), host_(host) {}
    ~ParallelLink() override { End(); }

    std::string Device() const override { return "LPT" + std::to_string(p_.LPTPort); }
    void Begin() override { LptBeginTransfer(p_); }
    void End() noexcept override {
        try {
            LptEndTransfer(p_);
        } catch (...) {
            // Giving the port back never fails the transfer it ends.
        }
    }
    void Send(std::string_view hex) override {
        p_.TroubleSignals.clear();
        LptSendHex(p_, host_, hex);
    }
    bool Drain() override { return true; }
    // The reverse channel first gives up whatever the printer still had to say.
    void BeginReading() override {
        if (reading_)
            return;
        reading_ = true;
        LptReverseRead(p_, host_);
        WaitMs(host_, 500);
    }
    void EndReading() noexcept override { reading_ = false; }
    // Finding out whether the printer still has something to say takes a
    // nibble-mode negotiation and its pauses: done only when an answer may
    // still be owed.
    void DiscardInput(bool owed) override {
        if (owed)
            LptReverseRead(p_, host_);
    }
    // The reverse channel gives everything the printer offers at once, and
    // its negotiation takes its own pauses: there is nothing to wait for
    // in between.
    void TakeInput(std::string& hex) override { hex += LptReverseRead(p_, host_); }
    void AwaitInput(int) override {}
    Pauses DocumentedPauses() const override { return {300, 300}; }
    // Every byte was strobed into the printer under its handshake.
    int64_t TakingMs(size_t) const override { return 0; }
    std::string TroubleWord() const override { return "Signal Error!!"; }

private:
    Program& p_;
    Host& host_;
    bool reading_ = false;
};

} // namespace

std::unique_ptr<PrinterLink> MakePrinterLink(Program& program, Host& host) {
    if (program.Interface == kInterfaceParallel)
        return std::make_unique<ParallelLink>(program, host);
    return std::make_unique<SerialLink>(program, host);
}

} // namespace quillet
