// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PrinterLink.h"

#include "base/Program.h"
#include "base/Status.h"
#include "link/Common.h"
#include "link/LPTComm.h"
#include "link/SerialService.h"

#include <optional>

namespace quillet {

namespace {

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
    std::string Ask(std::string_view command, size_t frameBytes, AnswerPace pace) override {
        ComDiscardInput(p_);
        Send(command);
        if (p_.SendError || p_.StopRequested)
            return {};
        return ComReceiveAnswer(p_, host_, frameBytes, pace);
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
    std::string Ask(std::string_view command, size_t, AnswerPace pace) override {
        Send(command);
        if (p_.SendError || p_.StopRequested)
            return {};
        if (pace == AnswerPace::Documented) {
            WaitMs(host_, 300);
            std::string answer = LptReverseRead(p_, host_);
            WaitMs(host_, 300);
            return answer;
        }
        // The reverse channel reads everything the printer offers, so a late
        // answer comes out with the next one and the two are refused together.
        const int64_t deadline = host_.NowMs() + int64_t{p_.WaitTime} * 1000;
        std::string answer;
        do
            answer = LptReverseRead(p_, host_);
        while (answer.empty() && !p_.SendError && !p_.StopRequested && host_.NowMs() < deadline);
        return answer;
    }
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
