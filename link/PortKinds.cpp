// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortKinds.h"

#include "base/Tr.h"
#include "link/SerialService.h"
#include "link/StreamPort.h"

#include <cctype>
#include <chrono>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace quillet {

namespace {

// Finds out what stands behind a serial port number and sends the port's calls to the matching
// service. Classification looks at the text first, then at the file type, then at the kernel's
// subsystem link for a character device. Opening a port classifies its device afresh and either
// opens the serial line service or creates a byte stream. While a stream exists it answers for
// data, buffers and waiting; the port number, settings and handshaking stay with the line service
// throughout. The port number and device table are read at opening, so they have to be set before
// it.
constexpr std::string_view kNetworkPrefix = "tcp:";

// Letters, digits and the few marks of host names and addresses; nothing a
// resolver could take for anything else.
bool IsHostText(std::string_view host, bool bracketed) {
    // 253 characters is the longest name DNS allows. The empty test refuses a bare "tcp:".
    if (host.empty() || host.size() > 253)
        return false;
    for (char ch : host) {
        const auto c = static_cast<unsigned char>(ch);
        // Colons separate the port unless brackets enclose the host; the percent sign introduces
        // an IPv6 zone, as in fe80::1%eth0.
        const bool ok = std::isalnum(c) || ch == '-' || ch == '.' || ch == '_' ||
                        (bracketed && (ch == ':' || ch == '%'));
        if (!ok)
            return false;
    }
    // Brackets are for IPv6 alone, so "[printer]" is refused for lack of a colon.
    return bracketed ? host.find(':') != std::string_view::npos : true;
}

std::optional<int> PortNumber(std::string_view text) {
    // Five digits reach at most 99999, so the sum below cannot overflow. Leading zeros count as
    // digits: "00080" is 80, "009100" is refused.
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    int port = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return std::nullopt;
        port = port * 10 + (ch - '0');
    }
    if (port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

// Giving just a kind leaves listed true; the one case that clears it is a character device without
// a readable subsystem link.
struct Classified {
    DeviceKind kind;
    bool listed = true; // the kernel's device list said what it is
};

Classified Classify(const std::string& device) {
    // Tested before the file system is touched, so a file whose path begins with the prefix is not
    // looked up. A malformed address is NotADevice, not Missing.
    if (HasNetworkPrefix(device))
        return {ParseNetworkDevice(device) ? DeviceKind::Network : DeviceKind::NotADevice};
    // stat follows symbolic links, so a link to a device is judged by its target. Any failure
    // counts as Missing, a folder that may not be searched included.
    struct stat st {};
    if (device.empty() || stat(device.c_str(), &st) != 0)
        return {DeviceKind::Missing};
    if (S_ISFIFO(st.st_mode))
        return {DeviceKind::Fifo};
    if (S_ISSOCK(st.st_mode))
        return {DeviceKind::UnixSocket};
    if (!S_ISCHR(st.st_mode))
        return {DeviceKind::NotADevice};
    // A device numbered 188:0 is looked up as /sys/dev/char/188:0/subsystem, a link whose last
    // path component names the subsystem.
    const std::string link = "/sys/dev/char/" + std::to_string(major(st.st_rdev)) + ":" +
                             std::to_string(minor(st.st_rdev)) + "/subsystem";
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0)
        return {DeviceKind::Terminal, false};
    // readlink writes no end mark, so the length has to come from its result.
    std::string_view subsystem(target, static_cast<size_t>(n));
    // Without a slash rfind gives npos, and adding 1 wraps to 0, which keeps the whole text.
    subsystem.remove_prefix(subsystem.rfind('/') + 1);
    return {subsystem == "tty" ? DeviceKind::Terminal : DeviceKind::Device};
}

// The serial service of the program: a port whose device is a terminal goes
// to the serial line service; any other kind is a stream of bytes. What the
// device is, is decided each time the port opens.
class PortDispatcher final : public SerialService {
public:
    explicit PortDispatcher(std::shared_ptr<SerialService> terminal)
        : terminal_(std::move(terminal)) {}

    void SetCommPort(int port) override {
        // The stream was opened for the old number; changing it now would make CommPort name a
        // device other than the one in use.
        if (stream_)
            throw SerialPortError(Tr("port number changed while the port is open"));
        terminal_->SetCommPort(port);
    }
    int CommPort() const override { return terminal_->CommPort(); }
    // Kept for the next serial line; a port without a line never applies them.
    void SetSettings(const std::string& settings) override { terminal_->SetSettings(settings); }
    std::string Settings() const override { return terminal_->Settings(); }
    void SetHandshaking(int mode) override { terminal_->SetHandshaking(mode); }
    int Handshaking() const override { return terminal_->Handshaking(); }

    bool PortOpen() const override { return stream_ != nullptr || terminal_->PortOpen(); }

    void SetPortOpen(bool open) override {
        // Closing reaches both services whichever was in use, and may be repeated. Opening an open
        // port does nothing.
        if (!open) {
            stream_.reset();
            terminal_->SetPortOpen(false);
        } else if (!PortOpen()) {
            Open();
        }
    }

    int InBufferCount() override {
        return stream_ ? stream_->InBufferCount() : terminal_->InBufferCount();
    }
    void SetInBufferCount(int count) override {
        if (!stream_)
            return terminal_->SetInBufferCount(count);
        if (count != 0)
            throw SerialPortError(Tr("the input buffer can only be emptied"));
        stream_->DiscardInput();
    }
    int OutBufferCount() override {
        return stream_ ? stream_->OutBufferCount() : terminal_->OutBufferCount();
    }
    void SetOutBufferCount(int count) override {
        if (!stream_)
            return terminal_->SetOutBufferCount(count);
        if (count != 0)
            throw SerialPortError(Tr("the output buffer can only be emptied"));
        stream_->DiscardOutput();
    }
    void Output(std::span<const uint8_t> bytes) override {
        if (stream_)
            stream_->Output(bytes);
        else
            terminal_->Output(bytes);
    }
    int Input() override { return stream_ ? stream_->Input() : terminal_->Input(); }
    // A port without modem lines holds DSR.
    bool DSRHolding() override { return stream_ ? true : terminal_->DSRHolding(); }
    // Read without touching a device that has no modem lines.
    bool SampleDSR() override {
        // With no stream open, the device is classified again at each sample, so one plugged in or
        // replaced meanwhile is noticed.
        if (stream_ || !HasModemLines(SerialDeviceFor(devices_, terminal_->CommPort())))
            return true;
        return terminal_->SampleDSR();
    }

    void UseDevices(const std::array<std::string, 4>* devices) override {
        // Only the pointer is kept: the array must outlive its use here, and later edits to it
        // count at the next opening.
        devices_ = devices;
        terminal_->UseDevices(devices);
    }
    // Used for streams opened from now on; the line service is not told of it.
    void SetOpenTimeout(int ms) override { timeoutMs_ = ms; }
    bool WaitInput(int timeoutMs) override {
        return stream_ ? stream_->WaitInput(timeoutMs) : terminal_->WaitInput(timeoutMs);
    }
    void WaitOutput(int timeoutMs) override {
        if (stream_)
            stream_->WaitOutput(timeoutMs);
        else
            terminal_->WaitOutput(timeoutMs);
    }
    bool Drain(int timeoutMs) override {
        if (!stream_)
            return terminal_->Drain(timeoutMs);
        // One deadline covers all rounds, so a printer that acknowledges slowly cannot stretch the
        // wait. The count is tested before the time, so a timeout of 0 still succeeds when nothing
        // is outstanding.
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // Drained means taken by the printer: a network printer has
        // acknowledged every byte.
        while (stream_->Unacknowledged() != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            // The rest is cut to whole milliseconds: 0.6 ms left counts as none.
            if (left <= 0)
                return false;
            stream_->WaitOutput(static_cast<int>(left));
        }
        return true;
    }

private:
    void Open() {
        const int port = terminal_->CommPort();
        if (port < 1)
            throw SerialPortError(Fmt(Tr("invalid port number %1"), Num(port)));
        const std::string device = SerialDeviceFor(devices_, port);
        const Classified c = Classify(device);
        switch (c.kind) {
        case DeviceKind::Terminal:
            // An unlisted device that proves to be a terminal, or cannot be opened, goes on to the
            // serial line service below.
            if (!c.listed && OpenIfNotATerminal(device))
                return;
            [[fallthrough]];
        case DeviceKind::Missing:
            terminal_->SetPortOpen(true);
            return;
        case DeviceKind::NotADevice:
            throw SerialPortError(Fmt(HasNetworkPrefix(device)
                                          // TRANSLATORS: %1 is what the user named as a printer.
                                          ? Tr("'%1' is not a network printer address")
                                          : Tr("%1 is not a device"),
                                      device));
        default:
            // Character devices that are not terminals, FIFOs, sockets and network printers come
            // here. If opening throws, stream_ stays empty and the port still counts as closed.
            stream_ = StreamPort::Open(device, c.kind, timeoutMs_);
        }
    }

    // A character device the kernel does not list is asked whether it is a
    // terminal; one that is not stays open as a stream.
    bool OpenIfNotATerminal(const std::string& device) {
        // O_NOCTTY keeps a terminal from becoming the process's controlling one, and O_NONBLOCK
        // keeps the open from waiting for a carrier on a serial line.
        const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return false; // the serial line service reports why
        if (isatty(fd)) {
            // Closed before returning, since the line service then opens the device itself.
            close(fd);
            return false;
        }
        // The descriptor is passed on rather than closed and reopened, so the stream uses the very
        // device that was just asked.
        stream_ = StreamPort::Adopt(fd, device, timeoutMs_);
        return true;
    }

    std::shared_ptr<SerialService> terminal_;
    // Set only while a stream is open; empty means that the line service answers.
    std::unique_ptr<StreamPort> stream_;
    const std::array<std::string, 4>* devices_ = nullptr;
    int timeoutMs_ = 5000;
};

} // namespace

bool HasNetworkPrefix(std::string_view device) {
    if (device.size() < kNetworkPrefix.size())
        return false;
    // Only the device's side is lowered, so kNetworkPrefix itself must stay in lower case.
    for (size_t i = 0; i < kNetworkPrefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(device[i])) != kNetworkPrefix[i])
            return false;
    return true;
}

// "tcp:[fe80::1]:9101" gives host fe80::1 and leaves ":9101"; "tcp:printer" gives host printer and
// leaves nothing, so the port keeps its default of 9100.
std::optional<NetworkAddress> ParseNetworkDevice(std::string_view device) {
    if (!HasNetworkPrefix(device))
        return std::nullopt;
    std::string_view rest = device.substr(kNetworkPrefix.size());
    NetworkAddress address;
    std::string_view host;
    bool bracketed = false;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = rest.substr(1, close - 1);
        rest.remove_prefix(close + 1);
        bracketed = true;
    } else {
        // The first colon ends the host, so IPv6 without brackets fails: "fe80::1" splits into
        // "fe80" and "::1", and ":1" is no port number.
        const size_t colon = rest.find(':');
        host = rest.substr(0, colon);
        rest.remove_prefix(colon == std::string_view::npos ? rest.size() : colon);
    }
    if (!IsHostText(host, bracketed))
        return std::nullopt;
    if (!rest.empty()) {
        // Text straight after the bracket, as in "[::1]9100", is refused; so is a colon with no
        // digits after it.
        if (rest.front() != ':')
            return std::nullopt;
        const auto port = PortNumber(rest.substr(1));
        if (!port)
            return std::nullopt;
        address.port = *port;
    }
    address.host = std::string(host);
    return address;
}

DeviceKind KindOfDevice(const std::string& device) {
    // Drops the listed mark, so callers cannot tell an unlisted character device from a known
    // terminal.
    return Classify(device).kind;
}

bool HasModemLines(const std::string& device) {
    return HasLineSettings(KindOfDevice(device));
}

std::shared_ptr<SerialService> MakeSerialService() {
    return std::make_shared<PortDispatcher>(MakeTerminalService());
}

} // namespace quillet
