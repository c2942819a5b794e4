// SPDX-License-Identifier: GPL-3.0-or-later
// What a port's device is, told from the device without opening it.
#include "link/PortKinds.h"
#include "link/SerialService.h"

#include "support/TempDir.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace quillet::test {
namespace {

// The prefix matches in either case, a missing port becomes 9100, and 09100 is read as decimal.
// Brackets let an IPv6 host carry colons and are stripped; the scope in fe80::1%eth0 stays part of
// the host.
TEST(NetworkDevice, AddressesAndTheirDefaultPort) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"tcp:192.168.1.50:9100", "192.168.1.50", 9100},
        {"tcp:192.168.1.50", "192.168.1.50", 9100},
        {"tcp:printer-2.shop.example:9101", "printer-2.shop.example", 9101},
        {"TCP:Counter_Printer:1", "Counter_Printer", 1},
        {"tcp:[::1]:65535", "::1", 65535},
        {"tcp:[fe80::1%eth0]", "fe80::1%eth0", 9100},
        {"tcp:127.0.0.1:09100", "127.0.0.1", 9100},
    };
    for (const Case& c : cases) {
        const auto a = ParseNetworkDevice(c.text);
        ASSERT_TRUE(a) << c.text;
        EXPECT_EQ(a->host, c.host) << c.text;
        EXPECT_EQ(a->port, c.port) << c.text;
    }
}

// Ports must lie in 1 to 65535, so 0 and 65536 both fail. A bare ::1 is refused because its colons
// cannot be told from the one before a port, and brackets around a plain name are refused too.
TEST(NetworkDevice, AnythingElseIsNotAnAddress) {
    for (const char* text : {"tcp:",
                             "tcp::9100",
                             "tcp:host:",
                             "tcp:host:0",
                             "tcp:host:65536",
                             "tcp:host:123456",
                             "tcp:host:9a",
                             "tcp:host:-1",
                             "tcp:a b",
                             "tcp:host;reboot",
                             "tcp:::1",
                             "tcp:[::1",
                             "tcp:[]:9100",
                             "tcp:[host]:9100",
                             "tcp:[::1]9100",
                             "tcp:host:9100:1",
                             "tcp:h\nst",
                             "udp:host:9100",
                             "tcp",
                             "/dev/ttyS0",
                             "",
                             "tcp:/dev/usb/lp0"})
        EXPECT_FALSE(ParseNetworkDevice(text)) << text;
}

// A socket file in a folder of its own; removed with the folder.
void MakeSocketFile(const std::string& path) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The strict less-than leaves a zero byte at the end of sun_path, since copy() writes no
    // terminator. A failed ASSERT here leaves only this helper, not the calling test.
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    path.copy(addr.sun_path, path.size());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // The file outlives the socket, and listen() was never called, so a later connect is refused
    // with ECONNREFUSED.
    close(fd);
}

TEST(DeviceKinds, ToldByTheDeviceNotByItsName) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("ttyS9").c_str(), 0600), 0); // a FIFO named like a port
    MakeSocketFile(dir.File("lp0"));
    dir.Write("ttyUSB0", "a file, not a port");
    ASSERT_EQ(symlink("/dev/null", dir.File("ttyS8").c_str()), 0);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string pty = ptsname(master);
    // Without the kernel's device list a character device is taken for a terminal.
    const bool listed = access("/sys/dev/char/1:3/subsystem", F_OK) == 0;
    // 1:3 is the device number of /dev/null on Linux. With that entry the two null cases expect
    // Device without modem lines; without it, Terminal with them.
    const DeviceKind null = listed ? DeviceKind::Device : DeviceKind::Terminal;

    struct Case {
        std::string device;
        DeviceKind kind;
        bool modemLines;
    };
    const Case cases[] = {
        {"tcp:192.168.1.50:9100", DeviceKind::Network, false},
        {"tcp:192.168.1.50:0", DeviceKind::NotADevice, true},
        {dir.File("ttyS9"), DeviceKind::Fifo, false},
        {dir.File("lp0"), DeviceKind::UnixSocket, false},
        // A character device the kernel files under another subsystem than tty.
        {dir.File("ttyS8"), null, !listed},
        {"/dev/null", null, !listed},
        // Not in the kernel's device list: taken for a terminal.
        {pty, DeviceKind::Terminal, true},
        {dir.File("ttyUSB0"), DeviceKind::NotADevice, true},
        {dir.path(), DeviceKind::NotADevice, true},
        {dir.File("gone"), DeviceKind::Missing, true},
        {"", DeviceKind::Missing, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KindOfDevice(c.device), c.kind) << c.device;
        // Missing and NotADevice report modem lines as well: only a network address, a FIFO, a
        // socket or a listed non-terminal device reports none.
        EXPECT_EQ(HasModemLines(c.device), c.modemLines) << c.device;
    }
    // Closed only now, because closing the master removes the pseudo-terminal's device file and
    // its case would turn into Missing.
    close(master);
}

TEST(DeviceKinds, ATerminalTheKernelListsHasModemLines) {
    struct stat st {};
    // stat works even where the run has no controlling terminal and opening /dev/tty would fail.
    // 5:0 is its device number.
    if (stat("/dev/tty", &st) != 0 || access("/sys/dev/char/5:0/subsystem", F_OK) != 0)
        GTEST_SKIP() << "no /dev/tty in the kernel's device list here";
    EXPECT_EQ(KindOfDevice("/dev/tty"), DeviceKind::Terminal);
    EXPECT_TRUE(HasModemLines("/dev/tty"));
}

// A port on COM1 for one device.
struct Port {
    explicit Port(const std::string& device) : devices{device, "", "", ""} {
        service->UseDevices(&devices);
        service->SetCommPort(1);
    }
    // What opening it says; empty where it opens.
    std::string OpenFailure() {
        // Only SerialPortError becomes text; another exception escapes and fails the test. After
        // an empty result the port is still open, which the FIFO check at the end relies on.
        try {
            service->SetPortOpen(true);
        } catch (const SerialPortError& failure) {
            return failure.what();
        }
        return {};
    }
    // Declared before service, so it is destroyed after it: the service was handed this array's
    // address, which also ties a Port to the place where it was built.
    std::array<std::string, 4> devices;
    std::shared_ptr<SerialService> service = MakeSerialService();
};

TEST(DeviceKinds, ADeviceThatCannotServeAsAPortSaysWhyAndNamesIt) {
    TempDir dir;
    dir.Write("ttyUSB0", "a file, not a port");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    MakeSocketFile(dir.File("lp0"));
    const struct {
        std::string device, said;
    } cases[] = {
        {"tcp:192.168.1.50:0", "'tcp:192.168.1.50:0' is not a network printer address"},
        {dir.File("ttyUSB0"), dir.File("ttyUSB0") + " is not a device"},
        {dir.File("fifo"), "nothing reads from " + dir.File("fifo")},
        {dir.File("lp0"),
         "cannot connect to " + dir.File("lp0") + ": " + std::strerror(ECONNREFUSED)},
    };
    for (const auto& c : cases) {
        Port port(c.device);
        EXPECT_EQ(port.OpenFailure(), c.said);
        EXPECT_FALSE(port.service->PortOpen()) << c.device;
    }

    // A FIFO another opening holds.
    const int reader = open(dir.File("fifo").c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // O_NONBLOCK let this open return at once with no writer present. With a reader in place the
    // "nothing reads from" failure no longer applies.
    ASSERT_GE(reader, 0);
    Port holder(dir.File("fifo")), other(dir.File("fifo"));
    EXPECT_EQ(holder.OpenFailure(), "");
    // A FIFO itself admits several writers, so this refusal comes from the claim the first port
    // holds on the device.
    EXPECT_EQ(other.OpenFailure(), dir.File("fifo") + " is already in use");
    holder.service->SetPortOpen(false);
    close(reader);
}

} // namespace
} // namespace quillet::test
