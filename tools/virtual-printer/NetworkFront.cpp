// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkFront.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vprinter {

namespace {

// What the front holds for a host that does not read, beyond the socket's own buffer.
constexpr size_t kHeldForHost = 64 * 1024;

bool Number(const char* text, long& value) {
    char* end = nullptr;
    value = std::strtol(text, &end, 0);
    return end && end != text && *end == 0 && value >= 0;
}

} // namespace

NetworkFront::~NetworkFront() {
    if (thread_.joinable()) {
        {
            std::lock_guard lock(m_);
            stop_ = true;
        }
        Wake();
        thread_.join();
    }
    for (int fd : {listen_, printerEnd_, relayEnd_, wake_[0], wake_[1], connection_})
        if (fd >= 0)
            close(fd);
}

bool NetworkFront::TakeOption(int argc, char** argv, int& i) {
    const std::string a = argv[i];
    if (a == "--hold") {
        hold_ = true;
        return true;
    }
    long value = 0;
    if ((a != "--tcp" && a != "--window" && a != "--drop-after") || i + 1 >= argc ||
        !Number(argv[i + 1], value))
        return false;
    ++i;
    if (a == "--tcp") {
        if (value > 65535)
            return false;
        port_ = static_cast<int>(value);
    } else if (a == "--window") {
        window_ = static_cast<int>(value > (1 << 24) ? 1 << 24 : value);
    } else {
        dropAfter_ = value;
    }
    return true;
}

const char* NetworkFront::Usage() {
    return "[--tcp PORT [--window BYTES] [--hold] [--drop-after N]]";
}

int NetworkFront::Start() {
    listen_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    const int one = 1;
    setsockopt(listen_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Accepted connections take the listening socket's buffer size.
    if (window_ > 0)
        setsockopt(listen_, SOL_SOCKET, SO_RCVBUF, &window_, sizeof window_);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    socklen_t len = sizeof addr;
    int line[2];
    if (listen_ < 0 || bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        listen(listen_, 1) != 0 ||
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len) != 0 ||
        socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, line) != 0 ||
        pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("virtual-printer: network front");
        return -1;
    }
    port_ = ntohs(addr.sin_port);
    printerEnd_ = line[0];
    relayEnd_ = line[1];
    fcntl(printerEnd_, F_SETFL, fcntl(printerEnd_, F_GETFL) | O_NONBLOCK);
    thread_ = std::thread(&NetworkFront::Run, this);
    return printerEnd_;
}

std::string NetworkFront::Address() const {
    return "tcp:127.0.0.1:" + std::to_string(port_);
}

void NetworkFront::Wake() {
    const char byte = 1;
    [[maybe_unused]] const ssize_t put = write(wake_[1], &byte, 1);
}

bool NetworkFront::Flush() {
    if (!thread_.joinable())
        return false;
    std::unique_lock lock(m_);
    const uint64_t wanted = ++flushWanted_;
    Wake();
    // The front never blocks, so this is short; bounded all the same.
    flushed_.wait_for(lock, std::chrono::seconds(2), [&] { return flushDone_ >= wanted; });
    const bool moved = flushMoved_;
    flushMoved_ = false;
    return moved;
}

bool NetworkFront::Command(const std::string& line, std::string& answer) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "connections") {
        answer = "ok " + std::to_string(connections_.load());
        return true;
    }
    if (cmd == "nodelay") {
        const int on = nodelay_;
        answer = on < 0 ? "error no connection" : "ok " + std::to_string(on);
        return true;
    }
    if (cmd == "hold") {
        int v = -1;
        in >> v;
        if (v != 0 && v != 1) {
            answer = "error hold needs 0 or 1";
        } else {
            hold_ = v == 1;
            Wake();
            answer = "ok";
        }
        return true;
    }
    return false;
}

void NetworkFront::Run() {
    for (;;) {
        const bool taking = connection_ >= 0 && !hold_ && toPrinter_.empty();
        pollfd fds[3] = {{wake_[0], POLLIN, 0},
                         {relayEnd_,
                          static_cast<short>((toHost_.size() < kHeldForHost ? POLLIN : 0) |
                                             (toPrinter_.empty() ? 0 : POLLOUT)),
                          0},
                         {listen_, POLLIN, 0}};
        if (connection_ >= 0) {
            const short events =
                static_cast<short>((taking ? POLLIN : 0) | (toHost_.empty() ? 0 : POLLOUT));
            // A held connection is watched for its host giving up; one whose
            // bytes wait for the printer is not watched at all.
            fds[2] = {events != 0 || hold_ ? connection_ : -1, events, 0};
        }
        if (poll(fds, 3, -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (connection_ < 0 && (fds[2].revents & POLLIN))
            Accept();
        else if (connection_ >= 0 && hold_ && (fds[2].revents & (POLLHUP | POLLERR)))
            Drop(); // the host has given up
        bool any = false;
        bool moved = Move(any);

        uint64_t wanted = 0;
        {
            std::lock_guard lock(m_);
            if (stop_)
                break;
            wanted = flushWanted_;
        }
        if (wanted > flushDone_) {
            // A host that has connected is counted even before it is served.
            if (connection_ < 0)
                Accept();
            for (int round = 0; round < 1024; ++round) {
                any = false;
                moved = Move(any) || moved;
                if (!any)
                    break;
            }
            std::lock_guard lock(m_);
            flushMoved_ = flushMoved_ || moved;
            flushDone_ = wanted;
            flushed_.notify_all();
        }
    }
}

void NetworkFront::Accept() {
    connection_ = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection_ >= 0) {
        // The printer answers a byte at a time; held back for an ACK each
        // would make the link look several times slower than it is.
        const int one = 1;
        setsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        int on = 0;
        socklen_t size = sizeof on;
        getsockopt(connection_, IPPROTO_TCP, TCP_NODELAY, &on, &size);
        nodelay_ = on != 0 ? 1 : 0;
        ++connections_;
        taken_ = 0;
        toHost_.clear();
    }
}

bool NetworkFront::Move(bool& any) {
    bool toLine = false;
    uint8_t buf[4096];
    // From the host, unless the printer has yet to take what came before.
    if (connection_ >= 0 && !hold_ && toPrinter_.empty()) {
        size_t want = sizeof buf;
        if (dropAfter_ >= 0 && static_cast<size_t>(dropAfter_ - taken_) < want)
            want = static_cast<size_t>(dropAfter_ - taken_);
        const ssize_t got = want == 0 ? 0 : recv(connection_, buf, want, MSG_DONTWAIT);
        if (got > 0) {
            any = true;
            toPrinter_.assign(buf, buf + got);
            taken_ += got;
            if (dropAfter_ >= 0 && taken_ >= dropAfter_)
                Drop();
        } else if (want == 0 || got == 0 ||
                   (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            Drop(); // the host has closed, or its bytes are used up
        }
    }
    // To the printer's line, as far as it takes them.
    if (!toPrinter_.empty()) {
        const ssize_t put = send(relayEnd_, toPrinter_.data(), toPrinter_.size(), MSG_DONTWAIT);
        if (put > 0) {
            toPrinter_.erase(toPrinter_.begin(), toPrinter_.begin() + put);
            toLine = true;
        }
    }
    // From the printer, as far as there is room for it.
    if (toHost_.size() < kHeldForHost) {
        const ssize_t got =
            recv(relayEnd_, buf, std::min(sizeof buf, kHeldForHost - toHost_.size()), MSG_DONTWAIT);
        // With no host connected, what the printer says is lost, as on a wire.
        if (got > 0)
            any = true;
        if (got > 0 && connection_ >= 0)
            toHost_.insert(toHost_.end(), buf, buf + got);
    }
    // To the host, as far as it reads.
    if (connection_ >= 0 && !toHost_.empty()) {
        const ssize_t put =
            send(connection_, toHost_.data(), toHost_.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        if (put > 0) {
            any = true;
            toHost_.erase(toHost_.begin(), toHost_.begin() + put);
        } else if (put < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            Drop();
    }
    return toLine;
}

// Bytes not yet read stay unread: the close resets the connection, as a
// printer that restarts does. What the host sent before stays on its way
// to the printer.
void NetworkFront::Drop() {
    if (connection_ >= 0)
        close(connection_);
    connection_ = -1;
    nodelay_ = -1;
    toHost_.clear();
}

} // namespace vprinter
