// SPDX-License-Identifier: GPL-3.0-or-later
// Which kernel device stands for a parallel port: from the kernel's list of
// its ports, or from the settings.
#include "link/Parport.h"
#include "base/Program.h"
#include "link/DlgIF.h"

#include <gtest/gtest.h>

namespace quillet::test {
namespace {

// A copy of what the kernel lists: parport0 at 378h, parport1 on a card at
// D010h, and the driver's "default" folder, which is no port.
const std::string kInfo = std::string(QUILLET_TEST_DATA) + "/parport";

TEST(KernelParports, AreReadFromTheKernelsListWithTheirBases) {
    EXPECT_EQ(KernelParports(kInfo),
              (std::vector<KernelParport>{{"parport0", 0x378}, {"parport1", 0xD010}}));
    EXPECT_TRUE(KernelParports(kInfo + "/no-such-folder").empty());
}

TEST(KernelParports, ThePortsBaseFindsItsDevice) {
    struct Case {
        int base;
        const char* device;
    };
    for (Case c : {Case{0x378, "/dev/parport0"}, Case{0xD010, "/dev/parport1"}, Case{0x278, ""},
                   Case{0x3BC, ""}, Case{0, ""}}) {
        SCOPED_TRACE(c.base);
        EXPECT_EQ(ParportDeviceForBase(c.base, kInfo), c.device);
    }
}

TEST(KernelParports, TheSettingOfThePortAtABaseNamesItsDevice) {
    Program program;
    program.LPTDevice = {"/dev/parport1", "", "/dev/parport7"};
    EXPECT_EQ(LptDeviceSetting(program, 0x378), "/dev/parport1");
    EXPECT_EQ(LptDeviceSetting(program, 0x278), "");
    EXPECT_EQ(LptDeviceSetting(program, 0x3BC), "/dev/parport7");
    EXPECT_EQ(LptDeviceSetting(program, 0xD010), "");
}

// The interface dialog shows each parallel port with the device it stands
// for: the setting's, else the kernel's at its base, else none.
TEST(KernelParports, TheInterfaceDialogShowsEachPortsDevice) {
    Program program;
    program.LPTDevice[2] = "/dev/parport1";
    DlgIF d(program, kInfo);
    EXPECT_EQ(d.CboLPTPort.entries,
              (std::array<std::string, 3>{" LPT1: (&h378) /dev/parport0", " LPT2: (&h278)",
                                          " LPT3: (&h3BC) /dev/parport1"}));
}

} // namespace
} // namespace quillet::test
