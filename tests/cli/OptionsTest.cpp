// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include "base/Program.h"
#include "support/Models.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::cli {
namespace {

using test::TempDir;
using test::TestHost;

// Every row must be refused while parsing, with the whole message equal to the expected one. Some
// rows hold a bad value, such as 7F, one below the lowest code 80. Others hold values that are
// good alone but clash, such as --from C0 with --to 90, or --from given to write.
TEST(OptionsTest, UsageErrorsNameTheOption) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"write", "--baud", "1200"},
         "--baud takes 2400, 4800, 9600, 19200 or 38400, not \"1200\""},
        {{"write", "--lpt", "4"}, "--lpt takes 1, 2, 3 or a device, not \"4\""},
        {{"write", "--lpt", "parport0"}, "--lpt takes 1, 2, 3 or a device, not \"parport0\""},
        {{"write", "--parity", "mark"}, "--parity takes none, odd or even, not \"mark\""},
        {{"write", "--flow", "rts"}, "--flow takes dtr or xon, not \"rts\""},
        {{"write", "--wait-time", "7"},
         "--wait-time takes 3, 5, 10, 15, 20, 30, 45 or 60, not \"7\""},
        {{"read", "--from", "7F"}, "--from takes a code from 80 to FF, not \"7F\""},
        {{"read", "--from", "C0", "--to", "90"}, "--from must not be above --to"},
        {{"write", "--from", "90"}, "--from and --to belong to read"},
        {{"write", "--port", "/dev/ttyS0", "--lpt", "1"}, "--port and --lpt exclude each other"},
        {{"write", "--port", "tcp:printer:0"},
         "--port takes a device or tcp:HOST[:PORT], not \"tcp:printer:0\""},
        {{"write", "--font-a"}, "--font-a needs a value"},
        {{"write", "--yes=1"}, "--yes takes no value"},
        {{"write", "--colour", "red"}, "unknown option \"--colour\""},
        {{"write", "stray"}, "unexpected argument \"stray\""},
        {{"write", "--font-a", "a.cgh", "--verfiy"}, "unknown option \"--verfiy\""},
        {{"write", "--jobs", "0"}, "--jobs takes a number from 1 to 64, not \"0\""},
        {{"read", "--blank-other"}, "--blank-other belongs to write"},
        {{"clear", "--port", "/dev/ttyS0", "--port", "/dev/ttyS0"},
         "the printer /dev/ttyS0 is given twice"},
        {{"clear", "--port", "/dev/ttyS0", "--port", "/dev/ttyS1", "--lpt", "1"},
         "--port and --lpt exclude each other"},
    };
    for (const Case& c : cases) {
        // Fresh for each case, so neither an option nor a message carries over from the case
        // before.
        PrinterOptions options;
        std::string error;
        EXPECT_FALSE(ParsePrinterOptions(c.args, options, error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

TEST(OptionsTest, PortsFromTheCommandLineAndAFileInOrder) {
    TempDir folder;
    folder.Write("shops.txt", "# shops\r\n/dev/ttyUSB1\r\n\r\n  tcp:10.0.0.5  # till 2\r\n");
    folder.Write("bad.txt", "/dev/ttyUSB2\ntcp:host:99999\n");
    folder.Write("none.txt", "# nobody\n");
    PrinterOptions o;
    std::string error;
    ASSERT_TRUE(ParsePrinterOptions({"write", "--ports", folder.File("shops.txt"), "--port",
                                     "/dev/ttyUSB0", "--jobs", "2", "--json", "--blank-other"},
                                    o, error))
        << error;
    // Ports given by --port come before those of the file, although --ports stands first on the
    // command line.
    EXPECT_EQ(o.ports, (std::vector<std::string>{"/dev/ttyUSB0", "/dev/ttyUSB1", "tcp:10.0.0.5"}));
    EXPECT_FALSE(o.port) << "several printers: each run names its own";
    EXPECT_EQ(o.jobs, 2);
    EXPECT_TRUE(o.json && o.blankOther);

    // With a single printer the port is filled in directly, and without --jobs the number of jobs
    // is 4.
    PrinterOptions one;
    ASSERT_TRUE(ParsePrinterOptions({"clear", "--port", "/dev/ttyUSB0"}, one, error));
    EXPECT_EQ(one.port, "/dev/ttyUSB0");
    EXPECT_EQ(one.jobs, 4);

    PrinterOptions bad;
    EXPECT_FALSE(ParsePrinterOptions({"clear", "--ports", folder.File("bad.txt")}, bad, error));
    EXPECT_EQ(error, folder.File("bad.txt") +
                         ":2 takes a device or tcp:HOST[:PORT], not \"tcp:host:99999\"");
    // A file with nothing but comments is an error, not an empty list of printers.
    EXPECT_FALSE(ParsePrinterOptions({"clear", "--ports", folder.File("none.txt")}, bad, error));
    EXPECT_EQ(error, folder.File("none.txt") + ": names no printer");
}

// Besides "--name value" and "--name=value", this covers lenient values: a code may end in "h" or
// be in lower case, and "Even" is taken like "even".
TEST(OptionsTest, ValuesInBothSpellings) {
    PrinterOptions o;
    std::string error;
    ASSERT_TRUE(ParsePrinterOptions(
        {"read",         "--from=A0h",   "--to",        "af",       "--port",
         "/dev/ttyUSB0", "--baud=38400", "--parity",    "Even",     "--flow",
         "xon",          "--ignore-dtr", "--wait-time", "60",       "--old-commands",
         "--yes",        "--model",      "Narrow",      "--font-b", "b.cgh"},
        o, error))
        << error;
    EXPECT_EQ(o.command, "read");
    EXPECT_EQ(o.from, 0xA0);
    EXPECT_EQ(o.to, 0xAF);
    EXPECT_EQ(o.port, "/dev/ttyUSB0");
    // Parsing keeps the full rate; PrepareProgram turns it into hundreds, as the PrepareTest cases
    // show.
    EXPECT_EQ(o.baud, 38400);
    // Parity is stored as a number: even is 2 here, and odd comes out as 1 in the program's
    // settings below.
    EXPECT_EQ(o.parity, 2);
    EXPECT_EQ(o.flow, 1);
    EXPECT_TRUE(o.ignoreDtr && o.oldCommands && o.yes);
    EXPECT_EQ(o.waitTime, 60);
    EXPECT_EQ(o.model, "Narrow");
    EXPECT_EQ(o.fontB, "b.cgh");
}

// Gives each test its own folder with a model table and a settings file, and a program to prepare
// from them. The settings differ from what the tests ask for by option, so an override is visible.
struct PrepareTest : ::testing::Test {
    TempDir folder;
    Program p;
    TestHost host;
    std::string error;
    PrepareTest() {
        // The table holds one record, Narrow, made from the standard one. Its name is padded to
        // ten characters, which must not show in the model label.
        folder.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n" +
                                       test::PatchedStandard({{1, "Narrow    "}, {37, "000"}}) +
                                       "\r\n");
        // Opens with comments and blank lines that the reader has to pass over, and gives the baud
        // rate with its unit.
        folder.Write("Quillet.INI", "; c\r\n;\r\n\r\nInterface = Parallel\r\nLPTPort = 2\r\n"
                                    "COMBaud = 9600bps\r\nWaitTime = 30\r\n");
    }
    // Parses and then prepares, as two steps sharing one error text. If parsing fails the program
    // is left alone, so a test that expects a failure can tell from the message which step
    // refused.
    bool Prepare(std::vector<std::string> args) {
        PrinterOptions o;
        if (!ParsePrinterOptions(args, o, error))
            return false;
        return PrepareProgram(p, host, folder.path(), o, error);
    }
};

// The window program's settings are the defaults, so the two agree.
TEST_F(PrepareTest, SettingsFileGivesTheDefaults) {
    ASSERT_TRUE(Prepare({"clear"})) << error;
    EXPECT_EQ(p.Interface, kInterfaceParallel);
    EXPECT_EQ(p.LPTPort, 2);
    // The I/O base follows the port number: 0x278 for port 2, and 0x378 for port 1 in the --lpt
    // test below.
    EXPECT_EQ(p.LptBase, 0x278);
    // The program keeps the rate in hundreds of baud, so "9600bps" becomes 96.
    EXPECT_EQ(p.COMBaud, 96);
    EXPECT_EQ(p.WaitTime, 30);
    // Standard is chosen without --model, though the table in the folder lists only Narrow.
    EXPECT_EQ(p.Main.LblModelName.text, "Standard");
}

TEST_F(PrepareTest, OptionsOverrideTheSettingsAndNameTheModel) {
    ASSERT_TRUE(Prepare({"write", "--port", "/dev/pts/9", "--baud", "38400", "--parity", "odd",
                         "--ignore-dtr", "--wait-time", "3", "--model", "narrow"}))
        << error;
    // The settings file says parallel; naming a serial device is enough to switch the interface.
    EXPECT_EQ(p.Interface, kInterfaceSerial);
    // The port number counts from 1 and the device list from 0, so port 1 uses entry 0.
    EXPECT_EQ(p.COMPort, 1);
    EXPECT_EQ(p.COMDevice[0], "/dev/pts/9");
    EXPECT_EQ(p.COMBaud, 384);
    EXPECT_EQ(p.COMParity, 1);
    EXPECT_FALSE(p.DTRSignal);
    EXPECT_EQ(p.WaitTime, 3);
    // The name is matched without regard to case, and the label shows the table's spelling, not
    // the one typed.
    EXPECT_EQ(p.Main.LblModelName.text, "Narrow");
    EXPECT_FALSE(p.HasFontB);
}

// Network and USB printers run through the serial settings, with the given text kept unchanged as
// the device. No port number is added to "tcp:[::1]".
TEST_F(PrepareTest, APortMayNameAUsbOrANetworkPrinter) {
    for (const char* device : {"tcp:127.0.0.1:9100", "tcp:[::1]", "/dev/usb/lp0"}) {
        ASSERT_TRUE(Prepare({"clear", "--port", device})) << error;
        EXPECT_EQ(p.Interface, kInterfaceSerial);
        EXPECT_EQ(p.COMPort, 1);
        EXPECT_EQ(p.COMDevice[0], device);
    }
}

// A device given to --lpt is parallel port 1 through the kernel's driver.
TEST_F(PrepareTest, AParallelPortMayBeTheKernelsDevice) {
    ASSERT_TRUE(Prepare({"clear", "--lpt", "/dev/parport1"})) << error;
    EXPECT_EQ(p.Interface, kInterfaceParallel);
    // The settings file asks for port 2, so this also shows that the device path moves the choice
    // to port 1.
    EXPECT_EQ(p.LPTPort, 1);
    EXPECT_EQ(p.LptBase, 0x378);
    EXPECT_EQ(p.LPTDevice[0], "/dev/parport1");
}

// The parser is not given the folder, so it cannot know the models; the refusal comes from
// PrepareProgram, which names the table it searched.
TEST_F(PrepareTest, AModelThatIsNotInTheTableIsAnError) {
    EXPECT_FALSE(Prepare({"write", "--model", "Wide"}));
    EXPECT_EQ(error, "model \"Wide\" is not in " + folder.File("Models.Dat") +
                         " (quillet-cli models lists its models)");
}

} // namespace
} // namespace quillet::cli
