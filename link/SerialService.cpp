// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SerialService.h"

#include "base/Tr.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <libserialport.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace quillet {

// Only ports 1 to 4 can have a table entry. A null table, an empty entry or a higher number gives
// the system's own name counted from zero, so port 2 without an entry becomes /dev/ttyS1.
std::string SerialDeviceFor(const std::array<std::string, 4>* devices, int port) {
    if (devices && port >= 1 && port <= 4 && !(*devices)[port - 1].empty())
        return (*devices)[port - 1];
    return "/dev/ttyS" + std::to_string(port - 1);
}

// An open port is only read and stays open. A closed one is opened, read and closed again on both
// the normal and the throwing path, so the caller finds it in the state it left it.
bool SerialService::SampleDSR() {
    if (PortOpen())
        return DSRHolding();
    // This stands outside the try block because an open that throws leaves nothing to close.
    SetPortOpen(true);
    try {
        const bool dsr = DSRHolding();
        SetPortOpen(false);
        return dsr;
    } catch (...) {
        SetPortOpen(false);
        throw;
    }
}

namespace {

struct LineSettings {
    int baud = 9600;
    char parity = 'n';
    int dataBits = 8;
    int stopBits = 1;
};

LineSettings ParseSettings(const std::string& text) {
    LineSettings s;
    char parity = 0;
    char tail = 0;
    int consumed = 0;
    // The count must be exactly 4: %n is not counted, and a character after the stop bits is
    // stored in tail and makes it 5. For "9600,n,8,1" consumed is 10, the whole length; comparing
    // it with size() also refuses a text with a null character inside, where sscanf stops early.
    if (std::sscanf(text.c_str(), "%d,%c,%d,%d%n%c", &s.baud, &parity, &s.dataBits, &s.stopBits,
                    &consumed, &tail) != 4 ||
        static_cast<size_t>(consumed) != text.size())
        throw SerialPortError(Fmt(Tr("invalid line settings '%1'"), text));
    // Setting bit 0x20 turns an upper-case letter into lower case, 'N' (0x4E) into 'n' (0x6E). It
    // also keeps the value from being zero, which strchr below would otherwise find as the end of
    // its list.
    s.parity = static_cast<char>(parity | 0x20);
    if (s.baud <= 0 || std::strchr("noems", s.parity) == nullptr || s.dataBits < 5 ||
        s.dataBits > 8 || (s.stopBits != 1 && s.stopBits != 2))
        throw SerialPortError(Fmt(Tr("invalid line settings '%1'"), text));
    return s;
}

// Needed by the termios path alone, since libserialport takes the rate as a plain number. A rate
// such as 300 passes ParseSettings and is refused here, when the line is configured.
speed_t SpeedOf(int baud) {
    switch (baud) {
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        throw SerialPortError(Fmt(Tr("unsupported bit rate %1"), Num(baud)));
    }
}

// The default stands for 'n': ParseSettings has already refused letters outside its list.
sp_parity SpParity(char p) {
    switch (p) {
    case 'o':
        return SP_PARITY_ODD;
    case 'e':
        return SP_PARITY_EVEN;
    case 'm':
        return SP_PARITY_MARK;
    case 's':
        return SP_PARITY_SPACE;
    default:
        return SP_PARITY_NONE;
    }
}

// The library allocates the message, so it is copied before being handed back to be freed. Call
// this right after the failed call, because later system calls may replace the error it reports.
std::string LastError() {
    char* msg = sp_last_error_message();
    std::string text = msg ? msg : "";
    sp_free_error_message(msg);
    return text;
}

// libserialport drives the real ports; a device it does not list (a
// pseudo-terminal, for one) is driven through termios directly.
class SystemSerial final : public SerialService {
public:
    ~SystemSerial() override { Close(); }

    // Values are taken as given and checked when they come into force (at the
    // next open, or at once on an open port): a bad stored setting then makes
    // the port fail to open instead of failing whoever configured it.
    void SetCommPort(int port) override {
        // Setting the same number again on an open port is accepted, so callers may repeat their
        // configuration.
        if (fd_ >= 0 && port != commPort_)
            throw SerialPortError(Tr("port number changed while the port is open"));
        commPort_ = port;
    }
    int CommPort() const override { return commPort_; }

    void SetSettings(const std::string& settings) override {
        settingsText_ = settings;
        if (fd_ >= 0)
            Configure();
    }
    std::string Settings() const override { return settingsText_; }

    void SetHandshaking(int mode) override {
        handshaking_ = mode;
        if (fd_ >= 0)
            Configure();
    }
    int Handshaking() const override { return handshaking_; }

    bool PortOpen() const override { return fd_ >= 0; }

    // Opening an open port or closing a closed one does nothing, so a repeated open neither
    // flushes input nor resets wrote_.
    void SetPortOpen(bool open) override {
        if (open && fd_ < 0)
            Open();
        else if (!open)
            Close();
    }

    int InBufferCount() override {
        if (fd_ < 0)
            return 0;
        int n = 0;
        if (sp_)
            n = sp_input_waiting(sp_);
        else if (ioctl(fd_, FIONREAD, &n) != 0)
            n = 0;
        // libserialport reports failure as a negative count, which is taken here as nothing
        // waiting.
        return n < 0 ? 0 : n;
    }

    void SetInBufferCount(int count) override {
        if (count != 0)
            throw SerialPortError(Tr("the input buffer can only be emptied"));
        if (fd_ < 0)
            return;
        if (sp_)
            sp_flush(sp_, SP_BUF_INPUT);
        else
            tcflush(fd_, TCIFLUSH);
    }

    int OutBufferCount() override {
        if (fd_ < 0)
            return 0;
        // Counting also moves the queue on: each call first offers pending_ to the kernel, so a
        // caller that polls this count keeps the bytes flowing.
        Push();
        int n = 0;
        if (sp_)
            n = sp_output_waiting(sp_);
        else if (ioctl(fd_, TIOCOUTQ, &n) != 0)
            n = 0;
        // Both stages count. If 300 bytes were given and the kernel took 200, of which 50 have
        // left, the result is 150 + 100 = 250.
        return (n < 0 ? 0 : n) + static_cast<int>(pending_.size());
    }

    // Only what this opening of the port has queued is discarded: bytes
    // another run (or an earlier opening) wrote are still on their way to the
    // printer, which would take what follows them as the rest of its data.
    void SetOutBufferCount(int count) override {
        if (count != 0)
            throw SerialPortError(Tr("the output buffer can only be emptied"));
        pending_.clear();
        if (fd_ < 0 || !wrote_)
            return;
        if (sp_)
            sp_flush(sp_, SP_BUF_OUTPUT);
        else
            tcflush(fd_, TCOFLUSH);
    }

    void Output(std::span<const uint8_t> bytes) override {
        if (fd_ < 0)
            throw SerialPortError(Tr("output on a closed port"));
        pending_.insert(pending_.end(), bytes.begin(), bytes.end());
        // Stays set until the next Open, even once the bytes have gone. An empty span does not set
        // it, so a later discard still leaves the kernel's queue alone.
        wrote_ = wrote_ || !bytes.empty();
        Push();
    }

    int Input() override {
        if (fd_ < 0)
            throw SerialPortError(Tr("input from a closed port"));
        uint8_t byte = 0;
        const ssize_t got =
            sp_ ? static_cast<ssize_t>(sp_nonblocking_read(sp_, &byte, 1)) : read(fd_, &byte, 1);
        // A received zero byte returns 0; only an empty buffer or a failed read returns -1.
        return got == 1 ? byte : -1;
    }

    bool DSRHolding() override {
        if (fd_ < 0)
            throw SerialPortError(Tr("modem lines of a closed port"));
        // A line whose modem lines cannot be read (unplugged, hung up) is not
        // ready; only a device without modem lines (a pseudo-terminal) holds DSR.
        if (sp_) {
            sp_signal signals{};
            return sp_get_signals(sp_, &signals) == SP_OK && (signals & SP_SIG_DSR) != 0;
        }
        int lines = 0;
        if (ioctl(fd_, TIOCMGET, &lines) != 0)
            return errno == ENOTTY || errno == EINVAL;
        return (lines & TIOCM_DSR) != 0;
    }

    // Only the pointer is kept, so the table must outlive its use here. A change in it is seen at
    // the next open or sample.
    void UseDevices(const std::array<std::string, 4>* devices) override { devices_ = devices; }

    bool WaitInput(int timeoutMs) override {
        if (fd_ < 0)
            return false;
        if (InBufferCount() != 0)
            return true;
        if (timeoutMs <= 0)
            return false;
        pollfd p{fd_, POLLIN, 0};
        const int ready = poll(&p, 1, timeoutMs);
        // A hung-up line reports at once and for ever: sleep the time instead.
        if (ready > 0 && !(p.revents & POLLIN))
            std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        // Counted again rather than trusting poll, which may also have ended by timeout, signal or
        // hang-up.
        return InBufferCount() != 0;
    }

    void WaitOutput(int timeoutMs) override {
        if (fd_ < 0 || timeoutMs <= 0)
            return;
        Push();
        // Bytes left after Push mean the kernel would not take them, so room in its buffer is the
        // event to wait for.
        if (!pending_.empty()) {
            AwaitWritable(fd_, timeoutMs);
            return;
        }
        // The line's own buffer gives no sign when it empties: sleep about as
        // long as its bytes take on the line, never longer than asked.
        const int queued = OutBufferCount();
        // Nothing is queued, so only the printer can be holding things up. While DSR is off a nap
        // of at most 5 ms keeps the caller's loop from spinning; with DSR on it returns at once.
        if (queued == 0) {
            if (!DSRHolding())
                std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 5)));
            return;
        }
        // The floor of 300 limits the estimate at very low rates.
        const int baud = std::max(ParseSettingsQuietly().baud, 300);
        // A byte is reckoned as 10 bits on the line, hence 10,000,000 / baud microseconds each: 96
        // bytes at 9600 give 100,000 µs, or 0.1 s. The 64-bit product matters, as 215 bytes would
        // already overflow 32 bits. timeoutMs is at least 1 here, so the upper limit stays above
        // the lower one of 100.
        const int64_t us = std::clamp<int64_t>(int64_t{queued} * 10'000'000 / baud, 100,
                                               int64_t{timeoutMs} * 1000);
        std::this_thread::sleep_for(std::chrono::microseconds(us));
    }

    bool Drain(int timeoutMs) override {
        if (fd_ < 0)
            return true;
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        // The count is taken before the deadline is looked at, so a timeout of 0 still succeeds
        // when the queue is already empty.
        while (OutBufferCount() != 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  deadline - std::chrono::steady_clock::now())
                                  .count();
            if (left <= 0)
                return false;
            WaitOutput(static_cast<int>(left));
        }
        // Out of the kernel's queue; the line's hardware buffer is next.
        tcdrain(fd_);
        return true;
    }

    // A plain read-only open: no line settings are written and nothing is
    // flushed, so a port that is in use as a console stays as it is.
    bool SampleDSR() override {
        if (fd_ >= 0)
            return DSRHolding();
        const std::string device = SerialDeviceFor(devices_, commPort_);
        // The descriptor is local and fd_ stays -1, so PortOpen remains false during the sample.
        // O_NONBLOCK keeps the open from waiting for a carrier, and O_NOCTTY keeps the line from
        // becoming the program's controlling terminal.
        const int fd = open(device.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            throw SerialPortError(Fmt(Tr("cannot open %1: %2"), device, std::strerror(errno)));
        // Closes the descriptor on every way out, the throws included, which also drops the shared
        // lock taken below.
        struct Closer {
            int fd;
            ~Closer() { close(fd); }
        } closer{fd};
        termios t{};
        if (tcgetattr(fd, &t) != 0)
            throw SerialPortError(Fmt(Tr("%1 is not a serial port"), device));
        // A transfer of another program holds the port exclusively.
        if (flock(fd, LOCK_SH | LOCK_NB) != 0)
            throw SerialPortError(Fmt(Tr("%1 is already in use"), device));
        int lines = 0;
        if (ioctl(fd, TIOCMGET, &lines) != 0) {
            if (errno == ENOTTY || errno == EINVAL)
                return true; // no modem lines
            throw SerialPortError(
                Fmt(Tr("cannot read the modem lines of %1: %2"), device, std::strerror(errno)));
        }
        return (lines & TIOCM_DSR) != 0;
    }

private:
    void Open() {
        if (commPort_ < 1)
            throw SerialPortError(Fmt(Tr("invalid port number %1"), Num(commPort_)));
        // The result is dropped: this only makes a bad text fail before any device is touched.
        // Configure parses it again.
        ParseSettings(settingsText_);
        const std::string device = SerialDeviceFor(devices_, commPort_);
        sp_port* port = nullptr;
        if (sp_get_port_by_name(device.c_str(), &port) == SP_OK) {
            if (sp_open(port, SP_MODE_READ_WRITE) != SP_OK) {
                // The reason is fetched before the port is freed, since freeing could disturb the
                // stored error.
                const std::string why = LastError();
                sp_free_port(port);
                throw SerialPortError(Fmt(Tr("cannot open %1: %2"), device, why));
            }
            sp_ = port;
            // The descriptor still belongs to sp_ and is borrowed for locking, polling and ioctl
            // calls. Release must therefore close it through the library, never directly.
            sp_get_port_handle(sp_, &fd_);
        } else {
            fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
            if (fd_ < 0)
                throw SerialPortError(Fmt(Tr("cannot open %1: %2"), device, std::strerror(errno)));
            termios t{};
            if (tcgetattr(fd_, &t) != 0) {
                Release();
                throw SerialPortError(Fmt(Tr("%1 is not a serial port"), device));
            }
        }
        // Another program that holds the port keeps it: advisory lock for
        // those that lock, exclusive mode against the rest.
        if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            // Release, not Close: Close would also end exclusive mode on the terminal, which here
            // may be the one set by the program that holds the port.
            Release();
            throw SerialPortError(Fmt(Tr("%1 is already in use"), device));
        }
        ioctl(fd_, TIOCEXCL);
        try {
            Configure();
        } catch (...) {
            // From here on the lock and exclusive mode are ours, so the full Close has to undo
            // them.
            Close();
            throw;
        }
        // Answers an earlier opening left unread go; bytes still on their way
        // to the printer do not.
        wrote_ = false;
        pending_.clear();
        SetInBufferCount(0);
    }

    // The stored text can be bad even on an open port, because SetSettings keeps it before
    // Configure checks it. WaitOutput needs just an estimate, so it gets the defaults, 9600 baud,
    // instead of an exception.
    LineSettings ParseSettingsQuietly() const {
        try {
            return ParseSettings(settingsText_);
        } catch (const SerialPortError&) {
            return {};
        }
    }

    void Configure() {
        // Text and handshaking are both checked before the device is touched, so a value refused
        // here leaves an open line as it was.
        const LineSettings line = ParseSettings(settingsText_);
        if (handshaking_ != 0 && handshaking_ != 1)
            throw SerialPortError(Fmt(Tr("unsupported handshaking %1"), Num(handshaking_)));
        if (sp_) {
            sp_port_config* config = nullptr;
            if (sp_new_config(&config) != SP_OK)
                throw SerialPortError(Tr("no memory for the port configuration"));
            sp_set_config_baudrate(config, line.baud);
            sp_set_config_bits(config, line.dataBits);
            sp_set_config_parity(config, SpParity(line.parity));
            sp_set_config_stopbits(config, line.stopBits);
            sp_set_config_flowcontrol(config, handshaking_ == 1 ? SP_FLOWCONTROL_XONXOFF
                                                                : SP_FLOWCONTROL_NONE);
            const sp_return r = sp_set_config(sp_, config);
            // Freed before the result is looked at, so that success and failure both release it.
            sp_free_config(config);
            if (r != SP_OK)
                throw SerialPortError(Fmt(Tr("cannot set the line: %1"), LastError()));
            return;
        }
        termios t{};
        if (tcgetattr(fd_, &t) != 0)
            throw SerialPortError(Tr("cannot read the line settings"));
        // Raw mode turns off echo, line editing and character translation, so printer data passes
        // byte for byte.
        cfmakeraw(&t);
        const speed_t speed = SpeedOf(line.baud);
        cfsetispeed(&t, speed);
        cfsetospeed(&t, speed);
        // The old bits must go before new ones are added: the size is a field of several bits, and
        // adding CS7 to a leftover CS8 would still read as CS8.
        t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
        static constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
        // ParseSettings allows 5 to 8 data bits, which keeps the index within 0 to 3; 8 gives
        // index 3, CS8. CLOCAL ignores the carrier line, and CREAD lets the line receive.
        t.c_cflag |= kSizes[line.dataBits - 5] | CLOCAL | CREAD;
        if (line.parity == 'o' || line.parity == 'e')
            t.c_cflag |= PARENB | (line.parity == 'o' ? PARODD : 0);
        if (line.stopBits == 2)
            t.c_cflag |= CSTOPB;
        t.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
        if (handshaking_ == 1)
            t.c_iflag |= IXON | IXOFF;
        // With both at zero a read returns at once with whatever is there, which Input relies on
        // to answer -1 when nothing is waiting.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        // TCSANOW applies the change at once, without waiting for queued output or throwing away
        // input.
        if (tcsetattr(fd_, TCSANOW, &t) != 0)
            throw SerialPortError(Tr("cannot set the line settings"));
    }

    // Moves queued bytes into the kernel without blocking the caller.
    void Push() {
        while (!pending_.empty()) {
            // A deque is not one block of memory, so up to 256 bytes at a time are copied out for
            // the write.
            uint8_t chunk[256];
            size_t n = 0;
            for (; n < sizeof chunk && n < pending_.size(); ++n)
                chunk[n] = pending_[n];
            const ssize_t put = sp_ ? static_cast<ssize_t>(sp_nonblocking_write(sp_, chunk, n))
                                    : write(fd_, chunk, n);
            // A full kernel buffer ends the round. The bytes stay in pending_, in order, until the
            // next Output, OutBufferCount or WaitOutput calls Push again.
            if (put <= 0)
                return;
            // Only what was taken is removed: if 100 of 256 bytes went, the next chunk begins at
            // the 101st.
            pending_.erase(pending_.begin(), pending_.begin() + put);
        }
    }

    // Closes by the way the port was opened and leaves both handles in the closed state, so a
    // second call does nothing.
    void Release() {
        if (sp_) {
            sp_close(sp_);
            sp_free_port(sp_);
            sp_ = nullptr;
        } else if (fd_ >= 0) {
            close(fd_);
        }
        fd_ = -1;
    }

    // The lock and exclusive mode are undone while the descriptor is still valid. Bytes still in
    // pending_ are dropped, so a caller that needs them printed must Drain first.
    void Close() {
        if (fd_ < 0)
            return;
        ioctl(fd_, TIOCNXCL);
        flock(fd_, LOCK_UN);
        pending_.clear();
        Release();
    }

    int commPort_ = 1;
    std::string settingsText_ = "9600,n,8,1";
    int handshaking_ = 0;
    const std::array<std::string, 4>* devices_ = nullptr;
    // Set only while libserialport drives the port; null on an open port means termios.
    sp_port* sp_ = nullptr;
    // The mark of an open port on either path; -1 means closed.
    int fd_ = -1;
    // Bytes accepted by Output that the kernel has not yet taken, oldest first.
    std::deque<uint8_t> pending_;
    bool wrote_ = false; // bytes were given to this opening of the port
};

} // namespace

std::shared_ptr<SerialService> MakeTerminalService() {
    return std::make_shared<SystemSerial>();
}

void AwaitWritable(int fd, int timeoutMs) {
    pollfd p{fd, POLLOUT, 0};
    // If poll itself fails, for instance by a signal, this returns early, so callers must check
    // again and not assume there is room.
    if (poll(&p, 1, timeoutMs) > 0 && !(p.revents & POLLOUT))
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
}

} // namespace quillet
