// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An open port to a printer that is not on a serial line: a character device
// that is not a terminal, a FIFO, a Unix socket or a TCP connection. Bytes go
// out and answers come in as they are; there are no line settings and no
// modem lines. Failures raise SerialPortError.
#include "link/PortKinds.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string>

namespace quillet {

class StreamPort {
public:
    // Opens `device` of the given kind (Device, Fifo, UnixSocket or Network).
    // A network printer that has not answered within `timeoutMs` (name lookup
    // and connection together) fails the open.
    static std::unique_ptr<StreamPort> Open(const std::string& device, DeviceKind kind,
                                            int timeoutMs);
    // Takes over an open character device that is not a terminal.
    static std::unique_ptr<StreamPort> Adopt(int fd, const std::string& device, int timeoutMs);

    ~StreamPort();
    StreamPort(const StreamPort&) = delete;
    StreamPort& operator=(const StreamPort&) = delete;

    DeviceKind Kind() const { return kind_; }

    // Received bytes waiting; Discard empties them.
    int InBufferCount();
    void DiscardInput();
    // Bytes not yet taken: those the device refused so far, plus for a socket
    // those the kernel has not yet sent and for a FIFO those not yet read.
    // Throws once the printer is gone (connection reset, device removed).
    int OutBufferCount();
    // Bytes a network printer has not yet acknowledged, sent or not; for
    // other devices, OutBufferCount(). A printer that acknowledged a byte
    // has it, whatever became of the PC's copy.
    int Unacknowledged();
    // Forgets the bytes still waiting here; what the kernel holds goes out.
    void DiscardOutput();
    void Output(std::span<const uint8_t> bytes);
    int Input();
    // Sleeps until a byte has come or `timeoutMs` has passed.
    bool WaitInput(int timeoutMs);
    // Sleeps until the device can take more, at most `timeoutMs`.
    void WaitOutput(int timeoutMs);

private:
    StreamPort(int fd, DeviceKind kind, std::string device);
    bool IsSocket() const {
        return kind_ == DeviceKind::UnixSocket || kind_ == DeviceKind::Network;
    }
    void Push();
    void Receive();
    void CheckAlive();
    [[noreturn]] void Gone(int error);

    int fd_;
    DeviceKind kind_;
    std::string device_;
    std::deque<uint8_t> pending_;  // taken from the program, not yet by the kernel
    std::deque<uint8_t> received_; // read from the device, not yet by the program
    bool ended_ = false;           // the far end has closed its side
    size_t lastWrite_ = 0;         // the device's last write, maybe not yet taken
    int timeoutMs_ = 0;            // how long a closing device may finish its last write
};

} // namespace quillet
