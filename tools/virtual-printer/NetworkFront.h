// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer's network front: a raw print port on the loopback address, as
// network printers offer on TCP port 9100. One connection is served at a
// time; further ones wait until it ends. The bytes of the connection reach
// the same printer as the serial front's, through a line of their own.
//
// Options:
//   --tcp PORT          listen on 127.0.0.1:PORT (0: any free port); the first
//                       line of output is then "tcp:127.0.0.1:PORT"
//   --window BYTES      the printer's receive buffer for a connection
//   --hold              accept connections but never read from them (a
//                       printer that is off line with its buffer full)
//   --drop-after N      close each connection once N bytes have been taken (a
//                       printer that resets in the middle of a job)
// Commands (besides the printer's own):
//   hold 0|1            start or stop reading
//   connections         answers the number of connections accepted so far
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace vprinter {

class NetworkFront {
public:
    NetworkFront() = default;
    ~NetworkFront();
    NetworkFront(const NetworkFront&) = delete;
    NetworkFront& operator=(const NetworkFront&) = delete;

    // Takes the option at argv[i] (and its value) when it is one of the front's.
    bool TakeOption(int argc, char** argv, int& i);
    static const char* Usage();

    bool Enabled() const { return port_ >= 0; }
    // Listens and starts serving; returns the printer's end of the line, or
    // -1 (with the reason on stderr).
    int Start();
    std::string Address() const;

    // Hands every byte that has arrived so far to the printer's line, and
    // sends on every byte the printer has answered so far.
    void Flush();
    // A command of the front: true with its answer, false when it is not one.
    bool Command(const std::string& line, std::string& answer);

private:
    void Run();
    void Accept();
    // Moves what the connection has to the printer; the count moved. Ends
    // the connection when the host has closed it or its bytes are used up.
    size_t Take();
    void Answer();
    void Drop();
    void Wake();

    int port_ = -1;
    int window_ = 0;
    long dropAfter_ = -1;
    std::atomic<bool> hold_{false};
    std::atomic<long> connections_{0};

    int listen_ = -1;
    int printerEnd_ = -1; // the printer reads and answers here
    int relayEnd_ = -1;
    int wake_[2] = {-1, -1};
    int connection_ = -1;
    long taken_ = 0; // bytes of this connection handed to the printer

    std::thread thread_;
    std::mutex m_;
    std::condition_variable flushed_;
    bool flushWanted_ = false;
    bool stop_ = false;
};

} // namespace vprinter
