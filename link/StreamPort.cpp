// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/StreamPort.h"

#include "base/Tr.h"
#include "link/LinkFailure.h"
#include "link/SerialService.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace quillet {

namespace {

using Clock = std::chrono::steady_clock;

// Rounded up: a wait never ends before its deadline.
int MsLeft(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : static_cast<int>(std::min<int64_t>(left, 1 << 30));
}

std::string Describe(const NetworkAddress& a) {
    const bool v6 = a.host.find(':') != std::string::npos;
    return "tcp:" + (v6 ? "[" + a.host + "]" : a.host) + ":" + std::to_string(a.port);
}

// Addresses of a network printer, looked up within the time left. A name
// lookup runs on a thread of its own so that a resolver that does not answer
// cannot hold the program past the deadline; an abandoned lookup frees its
// own result when it ends.
struct Lookup {
    std::mutex m;
    std::condition_variable done;
    bool finished = false;
    bool abandoned = false;
    int rc = 0;
    addrinfo* result = nullptr;
};

struct AddrList {
    addrinfo* head = nullptr;
    ~AddrList() {
        if (head)
            freeaddrinfo(head);
    }
};

void Resolve(const NetworkAddress& a, Clock::time_point deadline, AddrList& out) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV | AI_NUMERICHOST;
    const std::string port = std::to_string(a.port);
    if (getaddrinfo(a.host.c_str(), port.c_str(), &hints, &out.head) == 0)
        return;
    out.head = nullptr;

    auto lookup = std::make_shared<Lookup>();
    hints.ai_flags = AI_NUMERICSERV;
    std::thread([lookup, hints, host = a.host, port] {
        addrinfo* result = nullptr;
        const int rc = getaddrinfo(host.c_str(), port.c_str(), &hints, &result);
        std::lock_guard lock(lookup->m);
        if (lookup->abandoned) {
            if (rc == 0)
                freeaddrinfo(result);
            return;
        }
        lookup->rc = rc;
        lookup->result = rc == 0 ? result : nullptr;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();

    std::unique_lock lock(lookup->m);
    if (!lookup->done.wait_until(lock, deadline, [&] { return lookup->finished; })) {
        lookup->abandoned = true;
        throw SerialPortError(Fmt(Tr("no answer from %1 within the wait time"), Describe(a)));
    }
    if (lookup->rc != 0)
        throw SerialPortError(Fmt(
            // TRANSLATORS: %1 is a host name, %2 the system's reason.
            Tr("cannot find the printer %1: %2"), a.host, gai_strerror(lookup->rc)));
    out.head = lookup->result;
}

int ConnectNetwork(const NetworkAddress& a, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    AddrList list;
    Resolve(a, deadline, list);
    std::string why = Tr("no address");
    for (const addrinfo* ai = list.head; ai; ai = ai->ai_next) {
        const int fd =
            socket(ai->ai_family, ai->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) {
            why = std::strerror(errno);
            continue;
        }
        int rc = connect(fd, ai->ai_addr, ai->ai_addrlen);
        if (rc != 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            int ready;
            do
                ready = poll(&p, 1, MsLeft(deadline));
            while (ready < 0 && errno == EINTR);
            if (ready == 0) {
                close(fd);
                throw SerialPortError(
                    Fmt(Tr("no answer from %1 within the wait time"), Describe(a)));
            }
            socklen_t len = sizeof rc;
            if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &rc, &len) != 0)
                rc = errno;
            errno = rc;
            rc = rc == 0 ? 0 : -1;
        }
        if (rc == 0) {
            // Every byte is its own question to the printer: none may wait
            // for the acknowledgement of the one before.
            const int one = 1;
            setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
            return fd;
        }
        why = std::strerror(errno);
        close(fd);
    }
    // TRANSLATORS: %1 is a printer's address such as tcp:192.168.1.20:9100, %2 the reason.
    throw SerialPortError(Fmt(Tr("cannot connect to %1: %2"), Describe(a), why));
}

int ConnectUnix(const std::string& path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path)
        throw SerialPortError(Fmt(Tr("the socket path %1 is too long"), path));
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
        const int error = errno;
        if (fd >= 0)
            close(fd);
        throw SerialPortError(Fmt(Tr("cannot connect to %1: %2"), path, std::strerror(error)));
    }
    return fd;
}

// A device or FIFO is claimed like a serial port: programs that lock keep
// each other out.
int OpenFile(const std::string& device, int flags) {
    const int fd = open(device.c_str(), flags | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO && (flags & O_ACCMODE) == O_WRONLY)
            throw SerialPortError(Fmt(Tr("nothing reads from %1"), device));
        throw SerialPortError(Fmt(Tr("cannot open %1: %2"), device, std::strerror(errno)));
    }
    return fd;
}

// Writing into a pipe whose reader has gone raises SIGPIPE, which would end
// the program; the failure is reported as EPIPE instead.
ssize_t WriteQuietly(int fd, const uint8_t* data, size_t n) {
    sigset_t pipeSignal, old, waiting;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &old);
    sigpending(&waiting);
    const bool wasWaiting = sigismember(&waiting, SIGPIPE) == 1;
    const ssize_t put = write(fd, data, n);
    const int error = errno;
    if (put < 0 && error == EPIPE && !wasWaiting) {
        const timespec none{};
        sigtimedwait(&pipeSignal, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    errno = error;
    return put;
}

} // namespace

std::unique_ptr<StreamPort> StreamPort::Open(const std::string& device, DeviceKind kind,
                                             int timeoutMs) {
    int fd = -1;
    switch (kind) {
    case DeviceKind::Network:
        if (const auto address = ParseNetworkDevice(device))
            fd = ConnectNetwork(*address, std::max(timeoutMs, 1));
        else
            throw SerialPortError(Fmt(Tr("'%1' is not a network printer address"), device));
        break;
    case DeviceKind::UnixSocket:
        fd = ConnectUnix(device);
        break;
    case DeviceKind::Fifo:
        fd = OpenFile(device, O_WRONLY);
        break;
    case DeviceKind::Device:
        fd = OpenFile(device, O_RDWR);
        break;
    default:
        throw SerialPortError(Fmt(Tr("%1 is not a device"), device));
    }
    std::unique_ptr<StreamPort> port(new StreamPort(fd, kind, device));
    port->timeoutMs_ = timeoutMs;
    if (!port->IsSocket() && flock(fd, LOCK_EX | LOCK_NB) != 0)
        throw SerialPortError(Fmt(Tr("%1 is already in use"), device));
    return port;
}

std::unique_ptr<StreamPort> StreamPort::Adopt(int fd, const std::string& device, int timeoutMs) {
    std::unique_ptr<StreamPort> port(new StreamPort(fd, DeviceKind::Device, device));
    port->timeoutMs_ = timeoutMs;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0)
        throw SerialPortError(Fmt(Tr("%1 is already in use"), device));
    return port;
}

StreamPort::StreamPort(int fd, DeviceKind kind, std::string device)
    : fd_(fd), kind_(kind), device_(std::move(device)) {}

StreamPort::~StreamPort() {
    if (kind_ == DeviceKind::Network) {
        int unsent = 0;
        if (ioctl(fd_, SIOCOUTQNSD, &unsent) == 0 && unsent > 0) {
            // Bytes the printer never took are given up: reset the connection
            // rather than leave it to hold a printer that serves one host.
            const linger now{1, 0};
            setsockopt(fd_, SOL_SOCKET, SO_LINGER, &now, sizeof now);
        } else {
            // Unread answers would turn the close into a reset, which may
            // cost the printer the last bytes it has not yet read.
            Receive();
            shutdown(fd_, SHUT_WR);
        }
    } else if (kind_ == DeviceKind::Device) {
        // A driver may still be handing the last bytes to the printer; closing
        // the device now could cancel them.
        pollfd p{fd_, POLLOUT, 0};
        poll(&p, 1, timeoutMs_);
    }
    close(fd_);
}

void StreamPort::Gone(int error) {
    ended_ = true;
    pending_.clear();
    if (IsSocket())
        throw SerialPortError(
            error == 0
                ? Fmt(Tr("the printer at %1 closed the connection"), device_)
                // TRANSLATORS: %1 is the printer's address, %2 the system's reason.
                : Fmt(Tr("the connection to %1 was lost: %2"), device_, std::strerror(error)));
    // TRANSLATORS: %1 is a device such as /dev/usb/lp0, %2 the system's reason.
    throw SerialPortError(Fmt(Tr("%1 has gone: %2"), device_, std::strerror(error)));
}

// A printer that has closed the connection, reset it or been unplugged
// takes nothing more.
void StreamPort::CheckAlive() {
    if (ended_ && IsSocket())
        Gone(0);
    pollfd p{fd_, static_cast<short>(IsSocket() ? POLLRDHUP : 0), 0};
    if (poll(&p, 1, 0) <= 0)
        return;
    if (p.revents & POLLERR) {
        int error = EPIPE;
        socklen_t len = sizeof error;
        if (IsSocket())
            getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &len);
        Gone(error ? error : EPIPE);
    }
    if (p.revents & (POLLHUP | POLLRDHUP))
        Gone(IsSocket() ? 0 : ENODEV);
}

void StreamPort::Push() {
    while (!pending_.empty()) {
        uint8_t chunk[512];
        const size_t n = std::min(pending_.size(), sizeof chunk);
        std::copy_n(pending_.begin(), n, chunk);
        const ssize_t put = IsSocket() ? send(fd_, chunk, n, MSG_NOSIGNAL | MSG_DONTWAIT)
                                       : WriteQuietly(fd_, chunk, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (put <= 0)
            Gone(put == 0 ? EPIPE : errno);
        pending_.erase(pending_.begin(), pending_.begin() + put);
        lastWrite_ = static_cast<size_t>(put);
    }
}

void StreamPort::Receive() {
    if (kind_ == DeviceKind::Fifo || ended_)
        return;
    // Bounded: a device that always has something to say must not hold the
    // program here.
    for (int round = 0; round < 16; ++round) {
        uint8_t buf[4096];
        const ssize_t got =
            IsSocket() ? recv(fd_, buf, sizeof buf, MSG_DONTWAIT) : read(fd_, buf, sizeof buf);
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 && IsSocket())
            ended_ = true;
        if (got <= 0)
            return;
        received_.insert(received_.end(), buf, buf + got);
    }
}

int StreamPort::InBufferCount() {
    Receive();
    return static_cast<int>(std::min<size_t>(received_.size(), 1 << 30));
}

void StreamPort::DiscardInput() {
    Receive();
    received_.clear();
}

int StreamPort::OutBufferCount() {
    CheckAlive();
    Push();
    size_t held = pending_.size();
    if (kind_ == DeviceKind::Network) {
        int unsent = 0;
        if (ioctl(fd_, SIOCOUTQNSD, &unsent) == 0 && unsent > 0)
            held += static_cast<size_t>(unsent);
    } else if (kind_ == DeviceKind::Device && pending_.empty() && lastWrite_ > 0) {
        // A device that cannot take the next write still holds the last one.
        pollfd p{fd_, POLLOUT, 0};
        if (poll(&p, 1, 0) == 0)
            held += lastWrite_;
        else
            lastWrite_ = 0;
    }
    return static_cast<int>(std::min<size_t>(held, 1 << 30));
}

int StreamPort::Unacknowledged() {
    const int held = OutBufferCount();
    if (kind_ != DeviceKind::Network)
        return held;
    int unacked = 0;
    if (ioctl(fd_, SIOCOUTQ, &unacked) != 0 || unacked < 0)
        unacked = 0;
    return static_cast<int>(
        std::min<size_t>(pending_.size() + static_cast<size_t>(unacked), 1 << 30));
}

void StreamPort::DiscardOutput() {
    pending_.clear();
}

void StreamPort::Output(std::span<const uint8_t> bytes) {
    CheckAlive();
    pending_.insert(pending_.end(), bytes.begin(), bytes.end());
    Push();
}

int StreamPort::Input() {
    if (received_.empty())
        Receive();
    if (received_.empty())
        return -1;
    const int byte = received_.front();
    received_.pop_front();
    return byte;
}

bool StreamPort::WaitInput(int timeoutMs) {
    if (InBufferCount() != 0)
        return true;
    if (timeoutMs <= 0)
        return false;
    // A FIFO never answers, and a closed far end answers no more.
    if (kind_ == DeviceKind::Fifo || ended_) {
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return false;
    }
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) > 0 && (p.revents & (POLLHUP | POLLERR)) && !(p.revents & POLLIN))
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
    return InBufferCount() != 0;
}

void StreamPort::WaitOutput(int timeoutMs) {
    if (timeoutMs <= 0)
        return;
    Push();
    if (!pending_.empty()) {
        AwaitWritable(fd_, timeoutMs);
        return;
    }
    // The kernel holds the rest: no event marks its leaving.
    std::this_thread::sleep_for(std::chrono::milliseconds(std::min(timeoutMs, 2)));
}

} // namespace quillet
