// SPDX-License-Identifier: GPL-3.0-or-later
// The parallel link through the kernel's parport driver: the same traffic on
// the port's registers as with direct access, the device chosen by the
// settings or by the port's base, and a device that cannot be used.
#include "ParportStandIn.h"
#include "VirtualPrinterPort.h"
#include "VirtualPrinters.h"

#include "base/Program.h"
#include "base/Status.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/LPTComm.h"
#include "link/Parport.h"
#include "link/PortIo.h"
#include "nvmem/NvCommands.h"
#include "nvmem/NvTransfer.h"
#include "support/TestHost.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace quillet::test {
namespace {

const std::string kInfo = std::string(QUILLET_TEST_DATA) + "/parport";

using Access = ParportStandIn::Access;

// Direct access, with every register access the library makes recorded as
// the stand-in records the driver's.
class TracedLibrary final : public PortIo {
public:
    explicit TracedLibrary(std::shared_ptr<PortIo> inner) : inner_(std::move(inner)) {}
    std::vector<Access> trace;
    void Prepare(int base) override {
        inner_->Prepare(base);
        base_ = base;
    }
    int InpB(int port) override {
        const int v = inner_->InpB(port);
        trace.push_back({'i', port - base_, v});
        return v;
    }
    void OutB(int port, int value) override {
        inner_->OutB(port, value);
        trace.push_back({'o', port - base_, value & 0xFF});
    }

private:
    std::shared_ptr<PortIo> inner_;
    int base_ = 0;
};

// What the printer sees: data and status as they are, control as the lines
// it drives (bits 7 and 6 are wired to nothing and the driver never writes
// them). The driver's restores at a claim must not move a line.
std::vector<Access> OnTheWire(const std::vector<Access>& trace) {
    std::vector<Access> wire;
    int lines = -1;
    for (Access a : trace) {
        if (a.op == 'o' && a.offset == 2)
            a.value &= 0x2F;
        if (a.atClaim) {
            EXPECT_TRUE(lines < 0 || a.value == lines) << "a claim moved the control lines";
            continue;
        }
        if (a.op == 'o' && a.offset == 2)
            lines = a.value;
        wire.push_back(a);
    }
    return wire;
}

int Refuse(unsigned long, unsigned long, bool) {
    errno = EPERM;
    return -1;
}

std::vector<uint8_t> Glyphs() {
    std::vector<uint8_t> g;
    for (int i = 0; i < 72; ++i)
        g.push_back(static_cast<uint8_t>(i * 37 + 1));
    return g;
}

struct JobRun {
    std::vector<Access> wire;
    std::vector<uint8_t> nv;
    std::string answer;
    PrinterCounts counts;
};

// The upload with the printer answering nibble mode with XFlag low (IEEE
// 1284) and high (some older printers): two ways through the negotiation.
enum class Job { Download, Clear, Upload, UploadXFlagHigh };

// One job on a fresh printer, through direct access or through the driver.
JobRun Drive(Job job, bool throughDriver) {
    ParallelPrinter printer;
    printer.SetDelays(3, 2, 4); // the printer takes its time on every line
    printer.SetXFlag(job == Job::UploadXFlagHigh);
    Program program;
    TestHost host;
    host.onDoEvents = [&host] { host.now += 1; };
    program.Interface = kInterfaceParallel;
    std::shared_ptr<TracedLibrary> library;
    std::shared_ptr<ParportStandIn> driver;
    if (throughDriver) {
        driver = std::make_shared<ParportStandIn>(
            printer, std::map<std::string, int>{{"/dev/parport0", 0x378}});
        driver->tracing = true;
        program.PortLibrary = WithoutDirectAccess(driver, kInfo);
    } else {
        printer.Attach(program);
        library = std::make_shared<TracedLibrary>(program.PortLibrary);
        program.PortLibrary = library;
    }
    ApplyInterfaceConfig(program, host);
    const std::vector<uint8_t> stored{0x5A, 0x00, 0xFF, 0x81, 0x7E, 0x24};
    printer.LoadNv(0x6900, stored);

    JobRun run;
    LptBeginTransfer(program);
    switch (job) {
    case Job::Download:
        LptSendHex(program, host, WriteCommand(0x6000, 72));
        LptSendHex(program, host, Hex(Glyphs()));
        break;
    case Job::Clear:
        LptSendHex(program, host, ClearCommand(program));
        break;
    case Job::Upload:
    case Job::UploadXFlagHigh:
        LptSendHex(program, host, "1C673400006900000600");
        WaitMs(host, 300);
        run.answer = LptReverseRead(program, host);
        break;
    }
    LptEndTransfer(program);
    EXPECT_FALSE(program.SendError);
    EXPECT_TRUE(host.messages.empty());
    run.wire = OnTheWire(throughDriver ? driver->trace : library->trace);
    run.nv = printer.Nv(0x6000, 72);
    run.counts = printer.Counts();
    if (driver) {
        EXPECT_EQ(driver->claims, 1) << "one claim for the whole transfer";
        EXPECT_EQ(driver->releases, 1);
        EXPECT_FALSE(driver->AnyClaimed());
    }
    return run;
}

TEST(ParportLink, EachJobPutsTheSameTrafficOnThePortAsDirectAccess) {
    for (Job job : {Job::Download, Job::Clear, Job::Upload, Job::UploadXFlagHigh}) {
        SCOPED_TRACE(static_cast<int>(job));
        const JobRun direct = Drive(job, false);
        const JobRun driver = Drive(job, true);
        ASSERT_FALSE(direct.wire.empty());
        EXPECT_TRUE(direct.wire == driver.wire)
            << direct.wire.size() << " register accesses directly, " << driver.wire.size()
            << " through the driver";
        EXPECT_EQ(direct.nv, driver.nv);
        EXPECT_EQ(direct.answer, driver.answer);
        EXPECT_EQ(direct.counts.received, driver.counts.received);
        EXPECT_EQ(direct.counts.writes + direct.counts.clears + direct.counts.reads, 1);
    }
    // The jobs did what they are for.
    EXPECT_EQ(Drive(Job::Download, true).nv, Glyphs());
    EXPECT_EQ(Drive(Job::Upload, true).answer, "5F5A00FF817E2400");
    EXPECT_EQ(Drive(Job::UploadXFlagHigh, true).answer, "5F5A00FF817E2400");
    EXPECT_EQ(Drive(Job::Clear, true).counts.clears, 1);
}

class KernelDevice : public ::testing::Test {
protected:
    void SetUp() override {
        program.Interface = kInterfaceParallel;
        host.onDoEvents = [this] { host.now += 1; };
    }
    void Use(PortGrant grant = Refuse) {
        program.PortLibrary = WithoutDirectAccess(driver, kInfo, std::move(grant));
        ApplyInterfaceConfig(program, host);
    }

    ParallelPrinter printer;
    std::shared_ptr<ParportStandIn> driver = std::make_shared<ParportStandIn>(
        printer, std::map<std::string, int>{{"/dev/parport0", 0x378}, {"/dev/parport1", 0xD010}});
    Program program;
    TestHost host;
};

TEST_F(KernelDevice, TheSettingsChooseTheDeviceEvenWhereDirectAccessWouldDo) {
    // A card at D010h: no port number has that base, the setting names it.
    printer.SetBase(0xD010);
    program.LPTDevice[0] = "/dev/parport1";
    int grants = 0;
    Use([&grants](unsigned long, unsigned long, bool) { return ++grants, 0; });
    LptSendHex(program, host, WriteCommand(0x6000, 2) + "A55A");
    EXPECT_EQ(printer.Nv(0x6000, 2), (std::vector<uint8_t>{0xA5, 0x5A}));
    EXPECT_EQ(grants, 0);
    EXPECT_EQ(driver->opens, 1);
    EXPECT_EQ(printer.StrayCalls(), 0);
    // Outside a transfer each text claims the port and gives it back.
    EXPECT_EQ(driver->claims, 1);
    EXPECT_FALSE(driver->AnyClaimed());
    // The signal monitor's look at the lines claims only for the read.
    LptReadStatus(program);
    EXPECT_EQ(driver->claims, 2);
    EXPECT_FALSE(driver->AnyClaimed());
}

TEST_F(KernelDevice, WithoutASettingTheDeviceAtThePortsBaseIsUsedWhenDirectAccessIsRefused) {
    Use();
    LptSendHex(program, host, WriteCommand(0x6000, 1) + "3C");
    EXPECT_EQ(printer.Nv(0x6000, 1), std::vector<uint8_t>{0x3C});
    EXPECT_EQ(driver->opens, 1);

    // Port 2 (278h): the kernel has no port there; the message says what it has.
    program.LPTPort = 2;
    ApplyInterfaceConfig(program, host);
    try {
        LptReadStatus(program);
        ADD_FAILURE() << "no port at 278h";
    } catch (const PortLibraryError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(std::strerror(EPERM)), std::string::npos) << what;
        EXPECT_NE(what.find("the kernel knows no parallel port at 0x278 (parport0 is at 0x378, "
                            "parport1 is at 0xD010; \"LPTDevice2 = /dev/parport0\" in "
                            "Quillet.INI uses it)"),
                  std::string::npos)
            << what;
    }
}

TEST_F(KernelDevice, DirectAccessStaysWhereTheKernelGrantsIt) {
    Use([](unsigned long, unsigned long, bool) { return 0; });
    LptSendHex(program, host, WriteCommand(0x6000, 1) + "3C");
    EXPECT_EQ(printer.Nv(0x6000, 1), std::vector<uint8_t>{0x3C});
    EXPECT_EQ(driver->opens, 0);
    EXPECT_EQ(driver->ioctls, 0);
}

TEST_F(KernelDevice, ADeviceThatCannotBeOpenedOrClaimedSaysWhichAndWhy) {
    struct Case {
        int openErrno, claimErrno;
        std::string expected;
    };
    const Case cases[] = {
        {EACCES, 0,
         "cannot open /dev/parport0: " + std::string(std::strerror(EACCES)) +
             "; membership of the lp group gives access to it"},
        {ENOENT, 0,
         "cannot open /dev/parport0: " + std::string(std::strerror(ENOENT)) +
             "; the kernel's ppdev driver provides the parallel port devices"},
        {0, ENXIO,
         "cannot claim /dev/parport0: " + std::string(std::strerror(ENXIO)) +
             "; another program holds the port for itself"},
        {0, EINTR, "cannot claim /dev/parport0: " + std::string(std::strerror(EINTR))},
    };
    program.LPTDevice[0] = "/dev/parport0";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        driver->openErrno = c.openErrno;
        driver->claimErrno = c.claimErrno;
        Use();
        program.SendError = false;
        try {
            LptBeginTransfer(program);
            ADD_FAILURE() << "the transfer began";
        } catch (const PortLibraryError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
        EXPECT_THROW(LptSendHex(program, host, "1B5A"), PortLibraryError);
        LptEndTransfer(program); // never fails
        EXPECT_FALSE(driver->AnyClaimed());
        EXPECT_EQ(printer.BytesReceived(), 0);
    }
    // Once the device may be used, the same binding works.
    driver->openErrno = driver->claimErrno = 0;
    LptSendHex(program, host, WriteCommand(0x6000, 1) + "3C");
    EXPECT_EQ(printer.Nv(0x6000, 1), std::vector<uint8_t>{0x3C});
    program.PortLibrary.reset(); // gives the device back
    EXPECT_EQ(driver->OpenFds(), 0);
}

// The direction bit of the control register turns the data lines through the
// driver, and reads of the control register show it with the four lines.
TEST_F(KernelDevice, TheDirectionBitIsTheDriversDataDirection) {
    program.LPTDevice[0] = "/dev/parport0";
    Use();
    PortIo& port = LptPorts(program);
    driver->tracing = true;
    port.OutB(0x37A, 0xE4); // reverse, host busy
    EXPECT_EQ(port.InpB(0x37A), 0x24);
    port.OutB(0x37A, 0xCC);
    EXPECT_EQ(port.InpB(0x37A), 0x0C);
    std::vector<int> controls;
    for (const Access& a : driver->trace)
        if (a.op == 'o' && a.offset == 2 && !a.atClaim)
            controls.push_back(a.value);
    // Turned first, then the lines; back to forward before the next lines.
    EXPECT_EQ(controls, (std::vector<int>{0x2C, 0x24, 0x04, 0x0C}));
}

// A claim the driver refused leaves nothing behind: the next transfer claims
// the port for its whole length and gives it back at its end.
TEST_F(KernelDevice, AFailedClaimLeavesTheNextTransferToClaimAndReleaseThePort) {
    program.LPTDevice[0] = "/dev/parport0";
    driver->claimErrno = ENXIO;
    Use();
    EXPECT_THROW(LptSendHex(program, host, "1B5A"), PortLibraryError);
    EXPECT_FALSE(driver->AnyClaimed());
    driver->claimErrno = 0;
    const int claims = driver->claims;
    {
        NvTransfer transfer(program, host);
        transfer.Begin();
        EXPECT_TRUE(driver->AnyClaimed());
        transfer.Send(WriteCommand(0x6000, 1) + "3C");
        EXPECT_TRUE(driver->AnyClaimed());
        transfer.End();
    }
    EXPECT_GT(driver->claims, claims);
    EXPECT_FALSE(driver->AnyClaimed());
    EXPECT_EQ(printer.Nv(0x6000, 1), std::vector<uint8_t>{0x3C});
}

// When the settings name another device for the port, the one used before is
// closed: it is never held open behind the program's back.
TEST_F(KernelDevice, TheDeviceUsedBeforeIsClosedWhenTheSettingsNameAnother) {
    program.LPTDevice[0] = "/dev/parport0";
    Use();
    LptSendHex(program, host, WriteCommand(0x6000, 1) + "3C");
    EXPECT_EQ(driver->OpenFds(), 1);
    printer.SetBase(0xD010);
    program.LPTDevice[0] = "/dev/parport1";
    ApplyInterfaceConfig(program, host);
    LptSendHex(program, host, WriteCommand(0x6001, 1) + "4D");
    EXPECT_EQ(printer.Nv(0x6001, 1), std::vector<uint8_t>{0x4D});
    EXPECT_EQ(driver->opens, 2);
    EXPECT_EQ(driver->OpenFds(), 1);
    EXPECT_EQ(driver->closes, 1);
}

} // namespace
} // namespace quillet::test
