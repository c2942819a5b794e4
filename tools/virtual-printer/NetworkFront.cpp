// SPDX-License-Identifier: GPL-3.0-or-later
#include "NetworkFront.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vprinter {

namespace {

bool WriteAll(int fd, const uint8_t* data, size_t n) {
    while (n > 0) {
        const ssize_t put = send(fd, data, n, MSG_NOSIGNAL);
        if (put < 0 && errno == EINTR)
            continue;
        if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, 100);
            continue;
        }
        if (put <= 0)
            return false;
        data += put;
        n -= static_cast<size_t>(put);
    }
    return true;
}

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

void NetworkFront::Flush() {
    if (!thread_.joinable())
        return;
    std::unique_lock lock(m_);
    flushWanted_ = true;
    Wake();
    // Bounded: a printer line that is full cannot be flushed into.
    flushed_.wait_for(lock, std::chrono::seconds(2), [&] { return !flushWanted_; });
}

bool NetworkFront::Command(const std::string& line, std::string& answer) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    if (cmd == "connections") {
        answer = "ok " + std::to_string(connections_.load());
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
        pollfd fds[3] = {{wake_[0], POLLIN, 0}, {relayEnd_, POLLIN, 0}, {listen_, POLLIN, 0}};
        if (connection_ >= 0)
            fds[2] = {connection_, static_cast<short>(hold_ ? 0 : POLLIN), 0};
        if (poll(fds, 3, -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(wake_[0], drain, sizeof drain) > 0) {
            }
        }
        if (fds[1].revents & POLLIN)
            Answer();
        if (connection_ < 0) {
            if (fds[2].revents & POLLIN)
                Accept();
        } else if (!hold_) {
            if (fds[2].revents & (POLLIN | POLLHUP | POLLERR))
                Take();
        } else if (fds[2].revents & (POLLHUP | POLLERR)) {
            Drop(); // the host has given up
        }

        std::lock_guard lock(m_);
        if (flushWanted_) {
            // A host that has connected is counted even before it is served.
            if (connection_ < 0)
                Accept();
            while (connection_ >= 0 && !hold_ && Take() > 0) {
            }
            // And what the printer has said so far goes out.
            int said = 0;
            while (ioctl(relayEnd_, FIONREAD, &said) == 0 && said > 0)
                Answer();
            flushWanted_ = false;
            flushed_.notify_all();
        }
        if (stop_)
            break;
    }
}

void NetworkFront::Accept() {
    connection_ = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (connection_ >= 0) {
        ++connections_;
        taken_ = 0;
    }
}

size_t NetworkFront::Take() {
    uint8_t buf[4096];
    size_t want = sizeof buf;
    if (dropAfter_ >= 0 && static_cast<size_t>(dropAfter_ - taken_) < want)
        want = static_cast<size_t>(dropAfter_ - taken_);
    const ssize_t got = want == 0 ? 0 : recv(connection_, buf, want, MSG_DONTWAIT);
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return 0;
    if (got <= 0 || !WriteAll(relayEnd_, buf, static_cast<size_t>(got))) {
        Drop();
        return 0;
    }
    taken_ += got;
    if (dropAfter_ >= 0 && taken_ >= dropAfter_)
        Drop();
    return static_cast<size_t>(got);
}

void NetworkFront::Answer() {
    uint8_t buf[4096];
    const ssize_t got = read(relayEnd_, buf, sizeof buf);
    // With no host connected, what the printer says is lost, as on a wire.
    if (got > 0 && connection_ >= 0 && !WriteAll(connection_, buf, static_cast<size_t>(got)))
        Drop();
}

// Bytes not yet read stay unread: the close resets the connection, as a
// printer that restarts does.
void NetworkFront::Drop() {
    if (connection_ >= 0)
        close(connection_);
    connection_ = -1;
}

} // namespace vprinter
