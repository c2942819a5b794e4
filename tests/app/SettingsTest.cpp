// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Settings.h"

#include "base/Program.h"
#include "fontcore/FontData.h"
#include "link/Common.h"
#include "link/FakeLinks.h"
#include "link/InterfaceView.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quillet;
using quillet::test::FileSizeLimit;
using quillet::test::TempDir;
using quillet::test::TestHost;
using namespace std::string_literals;

namespace {

// Heads every saved settings file, so the exact-text checks below all begin with it. The day in it
// is fixed, which holds only as long as TestHost's clock gives that same day.
const std::string kHead = "; Quillet for Orvane Printers (Initial data)\r\n"
                          ";                        12-15-2026\r\n"
                          "\r\n";

// Gives a test an empty folder and a Program at its defaults. Tests change fields and compare the
// text that SaveSettings writes, or write a file and check what LoadSettings makes of it; a round
// trip uses a second Program on the same folder.
struct SettingsTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    SettingsTest() {
        p.ProgramFolder = dir.path();
        InitDefaults(p);
    }
    // Puts the content in place of the settings file and reads it into p. Fields that no line sets
    // keep what p held before, so a second Load in one test builds on the first.
    void Load(const std::string& content) {
        dir.Write(kSettingsFile, content);
        LoadSettings(p);
    }
};

// Every stored field, for comparing a program with another.
auto Fields(const Program& p) {
    // The values are copied into a tuple, so one comparison covers them all. Device paths, the
    // quick reading flag, the NV clear block and the picture choices are not in it; their own
    // tests compare them. A setting added here also needs a value in ChangeEveryField.
    return std::make_tuple(p.Interface, p.COMPort, p.LPTPort, p.LPTBidirection, p.COMBaud,
                           p.COMParity, p.COMComm, p.DTRSignal, p.BUSYSignal, p.PESignal,
                           p.FAULTSignal, p.SELECTSignal, p.SignalInterval(), p.WaitTime,
                           p.CareerCount, p.CareerList);
}

// Each value must differ from its default, since a field at its default is not written, and must
// also be one the reader accepts, or the round trip would fail.
void ChangeEveryField(Program& p) {
    p.Interface = 0;
    p.COMPort = 3;
    p.LPTPort = 2;
    p.LPTBidirection = true;
    p.COMBaud = 96;
    p.COMParity = 2;
    p.COMComm = 1;
    p.DTRSignal = p.BUSYSignal = p.PESignal = p.FAULTSignal = false;
    // This signal is off by default and the other four are on, so it has to change the opposite
    // way to count as changed.
    p.SELECTSignal = true;
    // SignalInterval() returns a reference, so it can be assigned. 700 lies inside the 200 to 1000
    // that reading allows and so comes back unaltered.
    p.SignalInterval() = 700;
    p.WaitTime = 45;
    p.CareerList[0] = "/home/Ann/Fonts/Shop.cgh";
    p.CareerList[1] = "C:\\FONTS\\OLD.CGH";
    p.CareerCount = 2;
}

} // namespace

TEST_F(SettingsTest, DefaultsWriteOnlyTheHeadLines) {
    ASSERT_TRUE(SaveSettings(p, host));
    EXPECT_EQ(dir.Read(kSettingsFile), kHead);
}

// The text is compared byte for byte, so line order and spacing are part of the format.
// TIMERINTERVAL and WaitTime carry two spaces after the equals sign, the port numbers one.
TEST_F(SettingsTest, EveryFieldChangedWritesEveryLineInOrder) {
    ChangeEveryField(p);
    ASSERT_TRUE(SaveSettings(p, host));
    EXPECT_EQ(dir.Read(kSettingsFile), kHead + "Interface = Parallel\r\n"
                                               "COMPort = 3\r\n"
                                               "LPTPort = 2\r\n"
                                               "LPTBidirection = TRUE\r\n"
                                               "COMBaud = 9600bps\r\n"
                                               "COMParity = Even\r\n"
                                               "COMComm = Xon/Xoff\r\n"
                                               "DTRSignal = FALSE\r\n"
                                               "BUSYSignal = FALSE\r\n"
                                               "PESignal = FALSE\r\n"
                                               "FAULTSignal = FALSE\r\n"
                                               "SELECTSignal = TRUE\r\n"
                                               "TIMERINTERVAL =  700\r\n"
                                               "WaitTime =  45\r\n"
                                               "Career = /home/Ann/Fonts/Shop.cgh\r\n"
                                               "Career = C:\\FONTS\\OLD.CGH\r\n");
    // Parity has three values and the file above could show only Even, so Odd is checked on the
    // text alone, without a save.
    p.COMParity = 1;
    EXPECT_NE(SettingsText(p, host.LocalTime()).find("COMParity = Odd\r\n"), std::string::npos);
}

TEST_F(SettingsTest, WriteThenReadRestoresEveryField) {
    ChangeEveryField(p);
    ASSERT_TRUE(SaveSettings(p, host));

    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    // Without this check the test could pass with nothing read, if the changed values happened to
    // equal the defaults.
    ASSERT_NE(Fields(again), Fields(p));
    LoadSettings(again);
    EXPECT_EQ(Fields(again), Fields(p));
}

// Set > "&Quick Reading" is kept only when ticked; off is the default.
TEST_F(SettingsTest, QuickReadingIsKeptWhenTicked) {
    // Looks for the bare name, so a line saying FALSE would fail as well as one saying TRUE.
    EXPECT_EQ(SettingsText(p, host.LocalTime()).find("QuickReading"), std::string::npos);
    p.QuickReading = true;
    ASSERT_TRUE(SaveSettings(p, host));
    EXPECT_EQ(dir.Read(kSettingsFile), kHead + "QuickReading = TRUE\r\n");
    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    EXPECT_FALSE(again.QuickReading);
    LoadSettings(again);
    EXPECT_TRUE(again.QuickReading);
    // Only the first line may switch the flag on: names and words are matched without regard to
    // case, while "1x" is not taken as 1. The expected value is worked out from the line itself.
    for (const char* line : {"quickreading=true", "QuickReading = FALSE", "QuickReading = 1x"}) {
        Program fresh;
        ApplySettingsText(fresh, line);
        EXPECT_EQ(fresh.QuickReading, std::string(line) == "quickreading=true") << line;
    }
}

TEST_F(SettingsTest, MissingFileKeepsDefaults) {
    Program fresh;
    InitDefaults(fresh);
    // No file has been written to the folder yet, so this load finds nothing to read and has to
    // leave p as InitDefaults made it.
    LoadSettings(p);
    EXPECT_EQ(Fields(p), Fields(fresh));
}

TEST_F(SettingsTest, ValuesAreReadByTheirRules) {
    struct Case {
        std::string line;
        // Looks at the one field that matters for the line. For a refused line it checks that the
        // default is still there.
        std::function<bool(const Program&)> holds;
    };
    // Values out of range are treated in two ways. The timer interval is clamped: 50 becomes 200,
    // 5000 becomes 1000, and a number of twenty digits also ends at 1000 instead of wrapping
    // round. Ports, baud rates and wait times must be known values: COMPort 5, 14400bps and
    // WaitTime 7 leave 1, 192 and 5. Baud rates are accepted in full or in hundreds, with commas,
    // spaces or "bps", so "9,600 bps" and "96" both give 96. BiDirect, FLTSignal and SELSignal are
    // accepted as other names for their settings.
    const Case cases[] = {
        {"comport=2", [](auto& q) { return q.COMPort == 2; }},
        {"COMPort = 10", [](auto& q) { return q.COMPort == 1; }},
        {"COMPort = 5", [](auto& q) { return q.COMPort == 1; }},
        {"LPTPort = 3", [](auto& q) { return q.LPTPort == 3; }},
        {"LPTPort = 4", [](auto& q) { return q.LPTPort == 1; }},
        {"Interface = parallel", [](auto& q) { return q.Interface == 0; }},
        {"Interface = Serial", [](auto& q) { return q.Interface == 1; }},
        {"BiDirect = 1", [](auto& q) { return q.LPTBidirection; }},
        {"LPTBidirection = yes", [](auto& q) { return !q.LPTBidirection; }},
        {"COMBaud = 9,600 bps", [](auto& q) { return q.COMBaud == 96; }},
        {"COMBaud = 9600BPS", [](auto& q) { return q.COMBaud == 96; }},
        {"COMBaud = 96", [](auto& q) { return q.COMBaud == 96; }},
        {"COMBaud = 38,400", [](auto& q) { return q.COMBaud == 384; }},
        {"COMBaud = 2400bps", [](auto& q) { return q.COMBaud == 24; }},
        {"COMBaud = 14400bps", [](auto& q) { return q.COMBaud == 192; }},
        {"COMParity = odd", [](auto& q) { return q.COMParity == 1; }},
        {"COMParity = 2", [](auto& q) { return q.COMParity == 2; }},
        {"COMParity = mark", [](auto& q) { return q.COMParity == 0; }},
        {"COMComm = xon/xoff", [](auto& q) { return q.COMComm == 1; }},
        {"DTRSignal = 0", [](auto& q) { return !q.DTRSignal; }},
        {"BUSYSignal = false", [](auto& q) { return !q.BUSYSignal; }},
        {"PESignal = no", [](auto& q) { return q.PESignal; }},
        {"FLTSignal = FALSE", [](auto& q) { return !q.FAULTSignal; }},
        {"SELSignal = true", [](auto& q) { return q.SELECTSignal; }},
        {"TIMERINTERVAL = 50", [](auto& q) { return q.SignalInterval() == 200; }},
        {"TIMERINTERVAL = 5000", [](auto& q) { return q.SignalInterval() == 1000; }},
        {"TIMERINTERVAL =  250", [](auto& q) { return q.SignalInterval() == 250; }},
        {"TIMERINTERVAL = 99999999999999999999",
         [](auto& q) { return q.SignalInterval() == 1000; }},
        {"TIMERINTERVAL = fast", [](auto& q) { return q.SignalInterval() == 200; }},
        {"WaitTime = 7", [](auto& q) { return q.WaitTime == 5; }},
        {"WaitTime = 60", [](auto& q) { return q.WaitTime == 60; }},
        {"TIMERINTERVAL = 500" + std::string(60, 'x'),
         [](auto& q) { return q.SignalInterval() == 300; }},
        {"WaitTime = ", [](auto& q) { return q.WaitTime == 5; }},
        {"; WaitTime = 10", [](auto& q) { return q.WaitTime == 5; }},
        {"WaitTime 10", [](auto& q) { return q.WaitTime == 5; }},
        {"Unknown = 10", [](auto& q) { return q.WaitTime == 5 && q.COMPort == 1; }},
    };
    for (const Case& c : cases) {
        // A new Program for each line, so a value taken from one case cannot make the next one
        // pass.
        Program q;
        q.ProgramFolder = dir.path();
        InitDefaults(q);
        // The blank lines around the case show that empty lines do not stop the reading.
        dir.Write(kSettingsFile, "\r\n" + c.line + "\r\n");
        LoadSettings(q);
        EXPECT_TRUE(c.holds(q)) << c.line;
    }
}

TEST_F(SettingsTest, LaterLinesOverrideEarlierOnes) {
    // A refused value does not reset the field: COMBaud goes to 48, stays 48 with 4800bps, and the
    // final 1 is ignored, so 48 remains and not the default 192. The lines end in a bare line feed
    // here, which is accepted too.
    Load("WaitTime = 10\nCOMBaud = 48\nWaitTime = 30\nCOMBaud = 4800bps\nCOMBaud = 1\n");
    EXPECT_EQ(p.WaitTime, 30);
    EXPECT_EQ(p.COMBaud, 48);
}

TEST_F(SettingsTest, CareerPathsKeepTheirCaseAndOnlyFiveAbsoluteHexFontPathsAreTaken) {
    // Of nine lines, the network share, the text file and the relative path are refused and use up
    // no place. The five places go to Lower, Drive, 3, 4 and 5 in file order, and 6 comes too
    // late. The extension matches in any case.
    Load("Career = /home/ann/Lower.cgh\r\n"
         "career=C:\\Fonts\\Drive.CGH\r\n"
         "Career = \\\\server\\share\\net.cgh\r\n"
         "Career = /home/ann/notes.txt\r\n"
         "Career = relative/dir/x.cgh\r\n"
         "Career = /a/3.cgh\r\n"
         "Career = /a/4.cgh\r\n"
         "Career = /a/5.Cgh\r\n"
         "Career = /a/6.cgh\r\n");
    ASSERT_EQ(p.CareerCount, 5);
    EXPECT_EQ(p.CareerList[0], "/home/ann/Lower.cgh");
    EXPECT_EQ(p.CareerList[1], "C:\\Fonts\\Drive.CGH");
    EXPECT_EQ(p.CareerList[2], "/a/3.cgh");
    EXPECT_EQ(p.CareerList[4], "/a/5.Cgh");
    // The list has a slot beyond the fifth entry, and it must stay empty when a sixth path is
    // offered.
    EXPECT_EQ(p.CareerList[5], "");
}

TEST_F(SettingsTest, DeepCareerPathSurvivesARestart) {
    // The path is 113 characters long and has a space in a folder name; neither may cut it short
    // on the way through the file.
    const std::string deep = "/home/ann/" + std::string(80, 'd') + "/Deep Folder/Glyphs.cgh";
    p.CareerList[0] = deep;
    p.CareerCount = 1;
    ASSERT_TRUE(SaveSettings(p, host));
    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    LoadSettings(again);
    ASSERT_EQ(again.CareerCount, 1);
    EXPECT_EQ(again.CareerList[0], deep);
}

TEST_F(SettingsTest, PathWithLineBreakIsNotWrittenAsLines) {
    // Written as it stands, this path would put an "Interface = Parallel" line of its own into the
    // file, and the next start would obey it. The entry is left out whole, and the one after it is
    // still saved.
    p.CareerList[0] = "/tmp/a\nInterface = Parallel\n.cgh";
    p.CareerList[1] = "/tmp/b.cgh";
    p.CareerCount = 2;
    ASSERT_TRUE(SaveSettings(p, host));
    EXPECT_EQ(dir.Read(kSettingsFile), kHead + "Career = /tmp/b.cgh\r\n");
}

TEST_F(SettingsTest, BadInputIsSkippedLineByLine) {
    std::string garbage;
    // 131 is odd, so the sequence runs through all 256 byte values before it repeats, sixteen
    // times in 4096 bytes. Line ends, NULs and equals signs are therefore among them.
    for (int i = 0; i < 4096; ++i)
        garbage += static_cast<char>((i * 131 + 7) & 0xFF);
    // The s suffix keeps the NUL bytes inside the literals, where a plain C string would end at
    // the first one. A name, value or path with a NUL in it is refused, not cut at that point. The
    // long cases hold over a million characters in one line.
    const std::string cases[] = {
        garbage,
        "COMPort = 2\0\r\nWaitTime\0 = 10\r\n"s,
        "Career = " + std::string(1 << 20, 'x') + ".cgh\r\n",
        std::string(1 << 20, '='),
        "WaitTime = " + std::string(1 << 20, '9') + "\r\n",
        "Career = /a/b\0c.cgh\r\n"s,
    };
    // The three fields checked are those the cases try to set, so each must still be at its
    // default after the load.
    for (const std::string& content : cases) {
        Program q;
        q.ProgramFolder = dir.path();
        InitDefaults(q);
        dir.Write(kSettingsFile, content);
        LoadSettings(q);
        EXPECT_EQ(q.CareerCount, 0);
        EXPECT_EQ(q.COMPort, 1);
        EXPECT_EQ(q.WaitTime, 5);
    }
}

TEST_F(SettingsTest, TruncatedFileKeepsWhatWasRead) {
    Load("COMPort = 4\r\nWaitTime = 10\r\nCOMBa");
    EXPECT_EQ(p.COMPort, 4);
    EXPECT_EQ(p.WaitTime, 10);
    // The cut-off "COMBa" has no equals sign and names no setting, so the baud rate stays at 192
    // while the two complete lines count.
    EXPECT_EQ(p.COMBaud, 192);
}

TEST_F(SettingsTest, FailedSaveLeavesTheOldFileIntact) {
    // The old content differs from what the changed fields would write, so even a partly replaced
    // file would show.
    const std::string old = kHead + "WaitTime =  10\r\n";
    dir.Write(kSettingsFile, old);
    ChangeEveryField(p);
    {
        // The head lines alone are longer than 64 bytes, so the write cannot complete. The limit
        // lasts only for this block and is gone before the file is read back.
        FileSizeLimit limit(64);
        EXPECT_FALSE(SaveSettings(p, host));
    }
    EXPECT_EQ(dir.Read(kSettingsFile), old);
    // One entry in the folder means that the failed save left no half-written file beside the old
    // one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(SettingsTest, SerialDeviceOfAPortIsKeptWithItsCase) {
    EXPECT_EQ(p.COMDevice[0], "/dev/ttyS0");
    // The array counts from 0 and the names in the file from 1, so index 1 is saved as COMDevice2
    // and index 3 as COMDevice4. The two ports left at their defaults get no line.
    p.COMDevice[1] = "/dev/serial/by-id/USB-Adapter_A1";
    p.COMDevice[3] = "tcp:192.168.1.50:9100";
    ASSERT_TRUE(SaveSettings(p, host));
    EXPECT_EQ(dir.Read(kSettingsFile), kHead + "COMDevice2 = /dev/serial/by-id/USB-Adapter_A1\r\n"
                                               "COMDevice4 = tcp:192.168.1.50:9100\r\n");

    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    LoadSettings(again);
    EXPECT_EQ(again.COMDevice, p.COMDevice);

    struct Case {
        const char* line;
        // What the first port should hold after the load. Where this is the default /dev/ttyS0,
        // the line has to be refused, be it for a relative path, an empty value, a control
        // character, a space in the host name or a port number of 99999. A network printer may be
        // named without a port number.
        const char* device1;
    } cases[] = {
        {"comdevice1 = /dev/pts/7", "/dev/pts/7"},
        {"COMDevice1 = dev/ttyUSB0", "/dev/ttyS0"}, // relative: refused
        {"COMDevice1 =", "/dev/ttyS0"},
        {"COMDevice5 = /dev/ttyUSB0", "/dev/ttyS0"}, // no such port
        {"COMDevice1 = /dev/tty\x01USB0", "/dev/ttyS0"},
        {"COMDEVICE1 = tcp:Shop-Printer.local:9101", "tcp:Shop-Printer.local:9101"},
        {"COMDevice1 = tcp:[fe80::1]", "tcp:[fe80::1]"},
        {"COMDevice1 = tcp:printer:99999", "/dev/ttyS0"}, // no such port
        {"COMDevice1 = tcp:printer name", "/dev/ttyS0"},
    };
    // The first port is checked even for COMDevice5, to show that a number out of range does not
    // land in another port's place.
    for (const auto& c : cases) {
        Program q;
        q.ProgramFolder = dir.path();
        InitDefaults(q);
        dir.Write(kSettingsFile, std::string(c.line) + "\r\n");
        LoadSettings(q);
        EXPECT_EQ(q.COMDevice[0], c.device1) << c.line;
    }
}

// A parallel port's kernel device: written only when set, read back with its
// case; never a network printer, never a relative path.
TEST_F(SettingsTest, ParallelDeviceOfAPortIsKeptWithItsCase) {
    // Unlike the serial ports, the parallel ports start with no device, so an empty string stands
    // for "not set" and gets no line.
    EXPECT_EQ(p.LPTDevice, (std::array<std::string, 3>{}));
    p.LPTDevice[1] = "/dev/parport0";
    p.LPTDevice[2] = "/dev/Parport-Card";
    ASSERT_TRUE(SaveSettings(p, host));
    EXPECT_EQ(dir.Read(kSettingsFile),
              kHead + "LPTDevice2 = /dev/parport0\r\nLPTDevice3 = /dev/Parport-Card\r\n");
    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    LoadSettings(again);
    EXPECT_EQ(again.LPTDevice, p.LPTDevice);

    struct Case {
        const char* line;
        // An empty string means that the line is refused. The tcp form that a serial port accepts
        // is refused here.
        const char* device1;
    } cases[] = {
        {"lptdevice1 = /dev/parport1", "/dev/parport1"},
        {"LPTDevice1 = dev/parport0", ""}, // relative: refused
        {"LPTDevice1 =", ""},
        {"LPTDevice4 = /dev/parport0", ""},    // no such port
        {"LPTDevice1 = tcp:printer:9100", ""}, // not a parallel port
        {"LPTDevice1 = /dev/par\x01port0", ""},
    };
    for (const auto& c : cases) {
        Program q;
        q.ProgramFolder = dir.path();
        InitDefaults(q);
        dir.Write(kSettingsFile, std::string(c.line) + "\r\n");
        LoadSettings(q);
        EXPECT_EQ(q.LPTDevice[0], c.device1) << c.line;
        // The second port must stay empty in every case, so a value meant for one port cannot
        // spill into its neighbour.
        EXPECT_EQ(q.LPTDevice[1], "") << c.line;
    }
}

// The block after ESC Z: the default is written nowhere, another one as
// exactly 40 hex digits; anything else in the file keeps the block in force.
TEST_F(SettingsTest, NvClearParameterIsReadOnlyAsFortyHexDigits) {
    EXPECT_EQ(p.NvClearParameter, kDefaultNvClearParameter);
    ASSERT_TRUE(SaveSettings(p, host));
    // With the default block the file is the head lines alone, so the name does not appear even as
    // an empty setting.
    EXPECT_EQ(dir.Read(kSettingsFile), kHead);

    // Differs from the default and uses all sixteen hex digits, so the exact text also shows that
    // digits are written in upper case, two to a byte, in array order.
    const std::array<uint8_t, 20> other{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99,
                                        0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x01, 0x23, 0x45, 0x67};
    p.NvClearParameter = other;
    ASSERT_TRUE(SaveSettings(p, host));
    EXPECT_EQ(dir.Read(kSettingsFile),
              kHead + "NVClearParameter = 00112233445566778899AABBCCDDEEFF01234567\r\n");
    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    LoadSettings(again);
    EXPECT_EQ(again.NvClearParameter, other);

    struct Case {
        const char* line;
        // False means that the default block must remain. The refused lines have 39 digits, 41
        // digits, a G, a space in the middle, and a 0x prefix that keeps the length at 40 but
        // brings in an x. Lower case digits and spaces around the value are accepted.
        bool taken;
    } cases[] = {
        {"nvclearparameter=00112233445566778899aabbccddeeff01234567", true},
        {"NVClearParameter =  00112233445566778899AABBCCDDEEFF01234567  ", true},
        {"NVClearParameter = 00112233445566778899AABBCCDDEEFF0123456", false},
        {"NVClearParameter = 00112233445566778899AABBCCDDEEFF012345678", false},
        {"NVClearParameter = 00112233445566778899AABBCCDDEEFF0123456G", false},
        {"NVClearParameter = 00112233 445566778899AABBCCDDEEFF01234567", false},
        {"NVClearParameter = 0x112233445566778899AABBCCDDEEFF01234567", false},
    };
    for (const Case& c : cases) {
        Program q;
        q.ProgramFolder = dir.path();
        InitDefaults(q);
        dir.Write(kSettingsFile, std::string(c.line) + "\r\n");
        LoadSettings(q);
        // The whole block is compared, so a line that fails at its last digit must not leave the
        // earlier bytes changed.
        EXPECT_EQ(q.NvClearParameter, c.taken ? other : kDefaultNvClearParameter) << c.line;
    }
}

// The settings file's interface word selects the branch it names.
TEST(SettingsInterface, SettingsFileInterfaceSelectsTheBranch) {
    struct Case {
        const char* line;
        const char* caption;
    } cases[] = {
        {"Interface = Parallel\r\n", "Parallel I/F"},
        {"Interface = Serial\r\n", "Serial I/F"},
        {"", "Serial I/F"},
    };
    for (const Case& c : cases) {
        Program fresh;
        InitDefaults(fresh);
        // The fake port has to be there before ApplyInterfaceConfig, as two of the three cases
        // take the serial branch.
        fresh.MSComm = std::make_shared<quillet::test::FakeSerial>();
        ApplySettingsText(fresh, c.line);
        TestHost host;
        ApplyInterfaceConfig(fresh, host);
        EXPECT_EQ(fresh.Main.LblInterface.text, c.caption) << c.line;
    }
}

// File > Import from picture's last choices outlive the program.
TEST_F(SettingsTest, PictureImportChoicesAreKeptAndReadBack) {
    // A reference into p, so the assignments below change what is saved, and c later serves as the
    // expected value.
    Program::PictureChoices& c = p.PictureImport;
    c.folder = "/home/Ann/Logos (2026)";
    c.picture = "/home/Ann/Logos (2026)/Cafe Sign.png";
    c.across = 4;
    c.down = 2;
    c.dither = true;
    // Zero is a real threshold and not a sign for "not set", so it must be written and read back
    // like other values.
    c.thresholdPercent = 0;
    c.invert = true;
    ASSERT_TRUE(SaveSettings(p, host));
    EXPECT_EQ(dir.Read(kSettingsFile), kHead +
                                           "PictureFolder = /home/Ann/Logos (2026)\r\n"
                                           "PictureFile = /home/Ann/Logos (2026)/Cafe Sign.png\r\n"
                                           "PictureCells = 4x2\r\n"
                                           "PictureDither = TRUE\r\n"
                                           "PictureThreshold = 0\r\n"
                                           "PictureInvert = TRUE\r\n");
    Program again;
    again.ProgramFolder = dir.path();
    InitDefaults(again);
    // Makes sure the choices differ from the defaults, so that the comparison after the load
    // proves they were read.
    ASSERT_NE(again.PictureImport, c);
    LoadSettings(again);
    EXPECT_EQ(again.PictureImport, c);
    // The other lines are read as before.
    EXPECT_EQ(Fields(again), Fields(p));
}

TEST_F(SettingsTest, PictureImportChoicesFallBackToTheDefaultsOnBadValues) {
    // Built without InitDefaults. The checks below compare it with a Program that had InitDefaults
    // and with ones that did not, so both must give the same choices.
    const Program::PictureChoices defaults;
    // An older file without the lines, and one whose values cannot be taken.
    Load(kHead + "COMParity = Odd\r\nCareer = /home/Ann/Shop.cgh\r\n");
    EXPECT_EQ(p.PictureImport, defaults);
    EXPECT_EQ(p.COMParity, 1);
    EXPECT_EQ(p.CareerCount, 1);
    const struct {
        const char* line;
        // Left empty for a line that must be refused; otherwise it checks the value that was read.
        // Cells are limited by their product: 16x8 and 1X128 both make 128 and are taken, 16x9
        // makes 144 and is not. A threshold outside 0 to 100 is refused and not clamped, unlike
        // the timer interval. The path with the control character is split into two literals
        // because the b after \x01 would otherwise be read as part of the escape.
        std::function<bool(const Program::PictureChoices&)> taken;
    } cases[] = {
        {"PictureFolder = relative/logos", {}},
        {"PictureFolder = tcp:printer:9100", {}},
        {"PictureFile = C:\\LOGO.PNG", {}},
        {"PictureFile = /a\x01"
         "b.png",
         {}},
        {"PictureCells = 0x2", {}},
        {"PictureCells = 16x9", {}}, // more cells than the codes
        {"PictureCells = 4 by 2", {}},
        {"PictureCells = -4x2", {}},
        {"PictureCells = 99999999999x1", {}},
        {"PictureDither = maybe", {}},
        {"PictureThreshold = 101", {}},
        {"PictureThreshold = -5", {}},
        {"PictureThreshold = 99999999999999999999", {}},
        {"PictureThreshold = fifty", {}},
        {"PictureInvert = 2", {}},
        {"PictureFolder = /Logos/Ann's", [](auto& c) { return c.folder == "/Logos/Ann's"; }},
        {"picturecells=16x8", [](auto& c) { return c.across == 16 && c.down == 8; }},
        {"PictureCells = 1X128", [](auto& c) { return c.across == 1 && c.down == 128; }},
        {"PictureThreshold = 100", [](auto& c) { return c.thresholdPercent == 100; }},
        {"PictureDither = 1", [](auto& c) { return c.dither; }},
    };
    for (const auto& c : cases) {
        Program fresh;
        ApplySettingsText(fresh, c.line);
        // An empty std::function tests as false, which sends the refused lines to the comparison
        // with the defaults.
        if (c.taken)
            EXPECT_TRUE(c.taken(fresh.PictureImport)) << c.line;
        else
            EXPECT_EQ(fresh.PictureImport, defaults) << c.line;
    }
    // A file of them all loads, the other lines with it.
    std::string all = kHead;
    // Gathers only the refused lines, so that the file as a whole must still leave the choices at
    // their defaults.
    for (const auto& c : cases)
        if (!c.taken)
            all += std::string(c.line) + "\r\n";
    // WaitTime comes last, so reading 45 proves that none of the bad lines before it ended the
    // reading.
    Load(all + "WaitTime = 45\r\n");
    EXPECT_EQ(p.PictureImport, defaults);
    EXPECT_EQ(p.WaitTime, 45);
}
