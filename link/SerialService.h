// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial port service the links talk to: the operations of a classic
// communications control, one port at a time. Failures raise SerialPortError.
#include "link/LinkFailure.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace quillet {

class SerialService {
public:
    virtual ~SerialService() = default;

    // Settings take effect at the next open (at once on an open port); a bad
    // value makes that open, or that change, throw.
    // Port number for the next open (1-based); another number is refused while
    // the port is open.
    virtual void SetCommPort(int port) = 0;
    virtual int CommPort() const = 0;
    // "bitrate,parity,databits,stopbits", parity one of n o e m s.
    virtual void SetSettings(const std::string& settings) = 0;
    virtual std::string Settings() const = 0;
    // 0 = none (the program watches DSR itself), 1 = Xon/Xoff by the service.
    virtual void SetHandshaking(int mode) = 0;
    virtual int Handshaking() const = 0;

    virtual bool PortOpen() const = 0;
    // Opening takes the port exclusively; a missing or busy port throws.
    virtual void SetPortOpen(bool open) = 0;

    // Received bytes waiting; writing 0 discards them.
    virtual int InBufferCount() = 0;
    virtual void SetInBufferCount(int count) = 0;
    // Bytes not yet sent out of the PC; writing 0 discards them.
    virtual int OutBufferCount() = 0;
    virtual void SetOutBufferCount(int count) = 0;

    // Queues the bytes for sending.
    virtual void Output(std::span<const uint8_t> bytes) = 0;
    // The next received byte, or -1 when none is waiting.
    virtual int Input() = 0;
    // True while the DSR line is active; a device without modem lines holds it,
    // one whose modem lines cannot be read does not.
    virtual bool DSRHolding() = 0;
    // DSR of the selected port, read without disturbing the device: a closed
    // port is opened only to read its modem lines, its line settings and
    // buffers left as they are, and closed again; an open port is read as it
    // stands. Throws SerialPortError when the port cannot be reached. The
    // default opens and closes the port as a transfer does.
    virtual bool SampleDSR();

    // The device of each port number (index = port - 1); numbers beyond the
    // table use /dev/ttyS<port-1>. The table is the program's, set before use.
    virtual void UseDevices(const std::array<std::string, 4>* devices) = 0;

    // How long an open may wait for a device that answers over a network;
    // a serial line opens at once and ignores it.
    virtual void SetOpenTimeout(int /*ms*/) {}

    // Sleeps on the device until a received byte is waiting or `timeoutMs`
    // has passed; returns whether one is waiting. The default does not sleep.
    virtual bool WaitInput(int /*timeoutMs*/) { return InBufferCount() != 0; }
    // Sleeps while the bytes queued for sending, or a printer that is not
    // ready (DSR off), hold the sending up; at most `timeoutMs`.
    virtual void WaitOutput(int /*timeoutMs*/) {}
    // Waits at most `timeoutMs` until the device has sent every byte given
    // to it (on a line: out of the line's own buffer too); returns whether
    // it has. The default looks once.
    virtual bool Drain(int /*timeoutMs*/) { return OutBufferCount() == 0; }
};

// The device path serial port `port` stands for.
std::string SerialDeviceFor(const std::array<std::string, 4>* devices, int port);

// The service over the system's ports: serial lines, and the devices and
// network printers a port number may stand for (link/PortKinds.h).
std::shared_ptr<SerialService> MakeSerialService();

// The service over serial lines alone.
std::shared_ptr<SerialService> MakeTerminalService();

// Sleeps until `fd` takes bytes again, at most `timeoutMs`; a descriptor that
// reports trouble at once costs the whole time, so a caller's loop never spins.
void AwaitWritable(int fd, int timeoutMs);

} // namespace quillet
