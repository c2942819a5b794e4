// The emulated printer on a pseudo-terminal. Prints the device path on the
// first line of its output, then serves the line until its input ends or it
// is terminated. Commands on its input (one a line, answered "ok" or
// "error ..."):
//   sync                      answered once every byte sent so far is taken
//   dump FILE ADDRESS LENGTH  writes that part of NV memory to FILE
//   load FILE ADDRESS         puts FILE into NV memory at ADDRESS
//   silent 0|1                whether read commands go unanswered
//   received                  answers the count of bytes taken
//   quit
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
#include <iterator>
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
};

void Usage() {
    std::fprintf(stderr,
                 "usage: virtual-printer [--baud N] [--load FILE@ADDRESS]... "
                 "[--dump FILE] [--silent] %s\n",
                 vprinter::NetworkFront::Usage());
    std::exit(2);
}

bool LoadFile(vprinter::PrinterModel& model, const std::string& path, uint32_t address) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    return model.WriteNv(address, bytes.data(), bytes.size()) == bytes.size();
}

bool DumpFile(const vprinter::PrinterModel& model, const std::string& path, uint32_t address,
              size_t length) {
    std::vector<uint8_t> bytes(length);
    bytes.resize(model.ReadNv(address, bytes.data(), length));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

class Server {
public:
    Server(int master, const Options& options) : master_(master), baud_(options.baud) {
        model_.silent = options.silent;
        clock_gettime(CLOCK_MONOTONIC, &next_);
    }

    vprinter::PrinterModel& Model() { return model_; }

    // Takes every byte waiting on the line; false when the line is gone.
    bool Drain() {
        uint8_t buf[4096];
        for (;;) {
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n == 0 || errno == EAGAIN || errno == EIO;
            Arrived();
            for (ssize_t i = 0; i < n; ++i) {
                Pace();
                model_.Feed(buf[i]);
            }
            Answer();
        }
    }

    void Answer() {
        auto& a = model_.Answer();
        while (!a.empty()) {
            uint8_t buf[512];
            size_t n = 0;
            for (; n < sizeof buf && n < a.size(); ++n)
                buf[n] = a[n];
            const ssize_t put = write(master_, buf, n);
            if (put < 0 && errno == EAGAIN) {
                pollfd p{master_, POLLOUT, 0};
                poll(&p, 1, 100);
                continue;
            }
            if (put <= 0)
                return;
            a.erase(a.begin(), a.begin() + put);
        }
    }

private:
    // Bytes that arrive while the line is idle start a new run of bytes.
    void Arrived() {
        if (baud_ <= 0)
            return;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        if (now.tv_sec > next_.tv_sec ||
            (now.tv_sec == next_.tv_sec && now.tv_nsec > next_.tv_nsec))
            next_ = now;
    }

    // A real line delivers one byte every ten bit times (8N1).
    void Pace() {
        if (baud_ <= 0)
            return;
        next_.tv_nsec += 10'000'000'000L / baud_;
        while (next_.tv_nsec >= 1'000'000'000L) {
            next_.tv_nsec -= 1'000'000'000L;
            ++next_.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next_, nullptr);
    }

    int master_;
    long baud_;
    timespec next_{};
    vprinter::PrinterModel model_;
};

std::string Handle(Server& server, const std::string& line, bool& quit) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    auto number = [&](unsigned long& v) {
        std::string t;
        if (!(in >> t))
            return false;
        char* end = nullptr;
        v = std::strtoul(t.c_str(), &end, 0);
        return end && *end == 0;
    };
    if (cmd == "sync")
        return "ok";
    if (cmd == "quit") {
        quit = true;
        return "ok";
    }
    if (cmd == "received")
        return "ok " + std::to_string(server.Model().bytesReceived);
    if (cmd == "silent") {
        unsigned long v = 0;
        if (!number(v))
            return "error silent needs 0 or 1";
        server.Model().silent = v != 0;
        return "ok";
    }
    if (cmd == "dump" || cmd == "load") {
        std::string file;
        unsigned long address = 0, length = 0;
        if (!(in >> file) || !number(address) || (cmd == "dump" && !number(length)))
            return "error " + cmd + " needs a file and numbers";
        const bool done =
            cmd == "dump" ? DumpFile(server.Model(), file, static_cast<uint32_t>(address), length)
                          : LoadFile(server.Model(), file, static_cast<uint32_t>(address));
        return done ? "ok" : "error " + cmd + " " + file;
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
        pollfd fds[2] = {{line, POLLIN, 0}, {0, POLLIN, 0}};
        const int n = poll(fds, input ? 2 : 1, 200);
        if (n < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN)
            server.Drain();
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
                std::string answer;
                if (!network.Command(command, answer))
                    answer = Handle(server, command, quit);
                std::printf("%s\n", answer.c_str());
                std::fflush(stdout);
            }
        }
    }
    server.Drain();
    if (!options.dumpAtExit.empty())
        DumpFile(server.Model(), options.dumpAtExit, 0, server.Model().Nv().size());
    close(slave);
    close(master);
    return 0;
}
