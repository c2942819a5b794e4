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
//   nodelay             answers 1 when the connection served now sends each
//                       answer at once (TCP_NODELAY), 0 when it does not
// The front never waits for its host: what the printer answers is sent as
// the host reads it, held in a bounded buffer meanwhile, and the printer's
// own queue bounds the rest. No lock is held while bytes move.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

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

    // Hands what has arrived so far to the printer's line, as far as the line
    // takes it, and sends on what the printer has answered, as far as the
    // host takes it. True when bytes went to the printer. Bounded in time.
    bool Flush();
    // A command of the front: true with its answer, false when it is not one.
    bool Command(const std::string& line, std::string& answer);

private:
    void Run();
    void Accept();
    // One round of moving bytes each way without waiting; true when bytes
    // went to the printer, `any` set when any bytes moved.
    bool Move(bool& any);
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
    std::atomic<int> nodelay_{-1};   // as read back from the connection; -1 without one
    long taken_ = 0;                 // bytes of this connection handed towards the printer
    std::vector<uint8_t> toPrinter_; // taken from the host, not yet on the printer's line
    std::vector<uint8_t> toHost_;    // answered by the printer, not yet taken by the host

    std::thread thread_;
    std::mutex m_;
    std::condition_variable flushed_;
    uint64_t flushWanted_ = 0, flushDone_ = 0;
    bool flushMoved_ = false;
    bool stop_ = false;
};

} // namespace vprinter
