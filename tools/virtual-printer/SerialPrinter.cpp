// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated printer on a pseudo-terminal. Prints the device path on the
// first line of its output, then serves the line until its input ends or it
// is terminated. Commands on its input (one a line, answered "ok" or
// "error ..."):
//   sync                      answered once every byte sent so far is taken
//   dump FILE ADDRESS LENGTH  writes that part of NV memory to FILE
//   load FILE ADDRESS         puts FILE into NV memory at ADDRESS
//   show ADDRESS LENGTH       answers "ok" and that part of NV memory in hex
//   silent 0|1                whether read commands go unanswered
//   clearblock HEX            the 20-byte block ESC Z must carry (40 digits)
//   answer full|empty|unended how read commands are answered: in full, as
//                             5Fh 00h only, or without the closing 00h
//   received                  answers the count of bytes taken
//   answered                  answers the count of answer bytes put on the
//                             line (after taking what waits on it)
//   counts                    answers "ok" and the counts of bytes taken,
//                             write, read and clear commands, refused clears,
//                             commands of the old pair, NV writes lost and
//                             answer bytes dropped
//   quit
// What the printer has to say waits in a bounded queue and goes out only as
// fast as the far end reads it; nothing here waits for a reader.
// With --tcp the same printer serves a network print port instead (see
// NetworkFront.h for its options and commands).
#include "NetworkFront.h"
#include "PrinterModel.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

struct Options {
    long baud = 0; // 0: take bytes as fast as they come
    std::string dumpAtExit;
    std::vector<std::pair<std::string, uint32_t>> loads;
    bool silent = false;
    std::array<uint8_t, 20> clearBlock = vprinter::kDefaultClearBlock;
};

// The longest stretch of memory one "show" puts on a line.
constexpr unsigned long kShowLimit = 4096;

void Usage() {
    std::fprintf(stderr,
                 "usage: virtual-printer [--baud N] [--load FILE@ADDRESS]... "
                 "[--dump FILE] [--silent] [--clear-block HEX] %s\n",
                 vprinter::NetworkFront::Usage());
    std::exit(2);
}

// A stretch that lies inside the memory; anything else is refused before
// any buffer is sized by it.
bool InsideNv(const vprinter::PrinterModel& model, unsigned long address, unsigned long length) {
    const size_t size = model.Nv().size();
    return address <= size && length <= size - address;
}

// Reads no more than fits from the address on: a device that never ends
// (/dev/zero) or a huge file is refused, not swallowed.
bool LoadFile(vprinter::PrinterModel& model, const std::string& path, unsigned long address) {
    if (!InsideNv(model, address, 0))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const size_t room = model.Nv().size() - address;
    std::vector<uint8_t> bytes(room + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const size_t got = static_cast<size_t>(in.gcount());
    if (got > room || in.bad())
        return false;
    model.WriteNv(static_cast<uint32_t>(address), bytes.data(), got);
    return true;
}

bool DumpFile(const vprinter::PrinterModel& model, const std::string& path, unsigned long address,
              unsigned long length) {
    if (!InsideNv(model, address, length))
        return false;
    std::vector<uint8_t> bytes(length);
    bytes.resize(model.ReadNv(static_cast<uint32_t>(address), bytes.data(), length));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

void SleepUntilNs(int64_t at) {
    const timespec t{static_cast<time_t>(at / 1'000'000'000),
                     static_cast<long>(at % 1'000'000'000)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR && !g_stop) {
    }
}

class Server {
public:
    Server(int master, const Options& options) : master_(master), baud_(options.baud) {
        model_.silent = options.silent;
        model_.clearBlock = options.clearBlock;
    }

    vprinter::PrinterModel& Model() { return model_; }
    bool AnswerPending() const { return !model_.Answer().empty(); }

    // Takes every byte waiting on the line; false when the line is gone.
    bool Drain() {
        uint8_t buf[4096];
        while (!g_stop) {
            // A paced line hands over one byte per byte time, as a UART's
            // receiver does; the sender's next byte waits in its own queue.
            const ssize_t n = read(master_, buf, baud_ > 0 ? 1 : sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                lineIdle_ = true;
                return n == 0 || errno == EAGAIN || errno == EIO;
            }
            for (ssize_t i = 0; i < n; ++i) {
                Pace();
                model_.Feed(buf[i]);
            }
            Answer();
        }
        return true;
    }

    // Sends what the far end takes now; the rest waits for the next chance.
    void Answer() {
        auto& a = model_.Answer();
        while (!a.empty()) {
            uint8_t buf[512];
            size_t n = 0;
            for (; n < sizeof buf && n < a.size(); ++n)
                buf[n] = a[n];
            const ssize_t put = write(master_, buf, n);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return;
            a.erase(a.begin(), a.begin() + put);
            answerBytesSent_ += static_cast<uint64_t>(put);
        }
    }
    uint64_t AnswerBytesSent() const { return answerBytesSent_; }

private:
    // A byte arrives one byte time (ten bits, 8N1) after it started on the
    // wire; it started when the previous one ended unless the line was idle.
    // The schedule is absolute, so late wake-ups do not slow the line down.
    void Pace() {
        if (baud_ <= 0)
            return;
        const int64_t start = lineIdle_ ? NowNs() : lineFreeAtNs_;
        lineFreeAtNs_ = start + 10'000'000'000LL / baud_;
        lineIdle_ = false;
        SleepUntilNs(lineFreeAtNs_);
    }

    int master_;
    long baud_;
    bool lineIdle_ = true;
    int64_t lineFreeAtNs_ = 0;
    uint64_t answerBytesSent_ = 0;
    vprinter::PrinterModel model_;
};

std::string ShowText(const vprinter::PrinterModel& model, unsigned long address,
                     unsigned long length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "ok ";
    for (unsigned long i = 0; i < length; ++i) {
        const uint8_t b = model.Nv()[address + i];
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

std::string Handle(Server& server, const std::string& line, bool& quit) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    auto number = [&](unsigned long& v) {
        std::string t;
        if (!(in >> t) || t[0] == '-')
            return false;
        char* end = nullptr;
        errno = 0;
        v = std::strtoul(t.c_str(), &end, 0);
        return end && *end == 0 && errno == 0;
    };
    vprinter::PrinterModel& model = server.Model();
    if (cmd == "sync")
        return "ok";
    if (cmd == "quit") {
        quit = true;
        return "ok";
    }
    if (cmd == "received")
        return "ok " + std::to_string(model.bytesReceived);
    if (cmd == "answered")
        return "ok " + std::to_string(server.AnswerBytesSent());
    if (cmd == "counts") {
        std::string text = "ok";
        for (uint64_t n :
             {model.bytesReceived, model.writeCommands, model.readCommands, model.clearCommands,
              model.refusedClears, model.oldCommands, model.lostBytes, model.droppedAnswerBytes})
            text += " " + std::to_string(n);
        return text;
    }
    if (cmd == "answer") {
        using A = vprinter::PrinterModel::Answering;
        std::string how;
        in >> how;
        if (how == "full")
            model.answering = A::Full;
        else if (how == "empty")
            model.answering = A::Empty;
        else if (how == "unended")
            model.answering = A::Unended;
        else
            return "error answer needs full, empty or unended";
        return "ok";
    }
    if (cmd == "silent") {
        unsigned long v = 0;
        if (!number(v))
            return "error silent needs 0 or 1";
        model.silent = v != 0;
        return "ok";
    }
    if (cmd == "clearblock") {
        std::string hex;
        if (!(in >> hex) || !vprinter::ParseClearBlock(hex, model.clearBlock))
            return "error clearblock needs 40 hexadecimal digits";
        return "ok";
    }
    if (cmd == "show") {
        unsigned long address = 0, length = 0;
        if (!number(address) || !number(length))
            return "error show needs an address and a length";
        if (length > kShowLimit || !InsideNv(model, address, length))
            return "error show reaches beyond the memory or " + std::to_string(kShowLimit) +
                   " bytes";
        return ShowText(model, address, length);
    }
    if (cmd == "dump" || cmd == "load") {
        std::string file;
        unsigned long address = 0, length = 0;
        if (!(in >> file) || !number(address) || (cmd == "dump" && !number(length)))
            return "error " + cmd + " needs a file and numbers";
        const bool done =
            cmd == "dump" ? DumpFile(model, file, address, length) : LoadFile(model, file, address);
        return done ? "ok" : "error " + cmd + " " + file + " (outside the memory or unreadable)";
    }
    return "error unknown command " + cmd;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    vprinter::NetworkFront network;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--baud" && i + 1 < argc) {
            options.baud = std::strtol(argv[++i], nullptr, 10);
        } else if (a == "--dump" && i + 1 < argc) {
            options.dumpAtExit = argv[++i];
        } else if (a == "--load" && i + 1 < argc) {
            const std::string v = argv[++i];
            const size_t at = v.rfind('@');
            if (at == std::string::npos)
                Usage();
            options.loads.emplace_back(v.substr(0, at),
                                       std::strtoul(v.c_str() + at + 1, nullptr, 0));
        } else if (a == "--silent") {
            options.silent = true;
        } else if (a == "--clear-block" && i + 1 < argc) {
            if (!vprinter::ParseClearBlock(argv[++i], options.clearBlock))
                Usage();
        } else if (!network.TakeOption(argc, argv, i)) {
            Usage();
        }
    }

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("virtual-printer: pseudo-terminal");
        return 1;
    }
    const std::string device = ptsname(master);
    // Holding the far end open keeps the line up between the program's opens;
    // raw mode keeps the line from echoing answers back as commands.
    const int slave = open(device.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave < 0 || tcgetattr(slave, &t) != 0) {
        std::perror("virtual-printer: line");
        return 1;
    }
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    // Byte times at 38,400 bit/s are 260 us: keep the wake-ups close to them.
    prctl(PR_SET_TIMERSLACK, 1UL);
    // On the network the printer's line is the front's, not the pseudo-terminal.
    const int line = network.Enabled() ? network.Start() : master;
    if (line < 0)
        return 1;
    Server server(line, options);
    for (const auto& [file, address] : options.loads)
        if (!LoadFile(server.Model(), file, address)) {
            std::fprintf(stderr, "virtual-printer: cannot load %s\n", file.c_str());
            return 1;
        }

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", network.Enabled() ? network.Address().c_str() : device.c_str());
    std::fflush(stdout);

    std::string pending;
    bool quit = false;
    bool input = true;
    while (!quit && !g_stop) {
        const short lineEvents = POLLIN | (server.AnswerPending() ? POLLOUT : 0);
        pollfd fds[2] = {{line, lineEvents, 0}, {0, POLLIN, 0}};
        const int n = poll(fds, input ? 2 : 1, 200);
        if (n < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            server.Drain();
        if (fds[0].revents & POLLOUT)
            server.Answer();
        if (input && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buf[512];
            const ssize_t got = read(0, buf, sizeof buf);
            if (got <= 0) {
                break; // the controlling side has gone
            }
            pending.append(buf, static_cast<size_t>(got));
            size_t eol;
            while (!quit && (eol = pending.find('\n')) != std::string::npos) {
                const std::string command = pending.substr(0, eol);
                pending.erase(0, eol + 1);
                network.Flush();
                server.Drain();
                network.Flush(); // a command's answer follows what the printer said
                std::string answer;
                if (!network.Command(command, answer))
                    answer = Handle(server, command, quit);
                std::printf("%s\n", answer.c_str());
                std::fflush(stdout);
            }
            // A line that never ends is not kept growing.
            if (pending.size() > 65536)
                pending.clear();
        }
    }
    server.Drain();
    if (!options.dumpAtExit.empty())
        DumpFile(server.Model(), options.dumpAtExit, 0, server.Model().Nv().size());
    close(slave);
    close(master);
    return 0;
}
