// SPDX-License-Identifier: GPL-3.0-or-later
// The printer commands' confirmation, reports and several printers, on
// devices that are not there (the virtual printers are the e2e tests').
#include "cli/Cli.h"
#include "cli/DeviceAccess.h"
#include "cli/Report.h"

#include "support/Clocks.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <grp.h>
#include <sstream>

namespace quillet::cli {
namespace {

// What one run inside the test process leaves behind. The two streams are kept apart, so that a
// test can tell a report on stdout from a question or a message on stderr.
struct CliRun {
    int status;
    std::string out, err;
};

// Runs the whole command line against ports that are paths in a temporary folder where nothing was
// created. Opening such a port fails, so the exit status tells how far a run came: kExitPrinter
// means that it reached the port, kExitUsage or kExitStopped that it ended before.
class Printers : public ::testing::Test {
protected:
    Printers() {
        // The folder doubles as the program folder that Run hands to the Invocation. The model
        // data is a heading line alone, and reports still name the model Standard when no --model
        // is given.
        folder.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
    }
    // Goes through RunCli as the program would, with the clock, the input and the terminal flag
    // replaced. The flag is set by hand rather than asked of the system, so a test can answer a
    // question without a real terminal. By default there is no terminal and nothing to read.
    CliRun Run(std::vector<std::string> args, bool terminal = false, std::string typed = "") {
        Invocation invocation(std::move(args), folder.path());
        // A factory rather than a clock: whoever calls it gets a clock of its own, so printers
        // served at once need not share one.
        invocation.clock = [] { return std::make_unique<test::EventStepClock>(); };
        std::istringstream input(typed);
        // The invocation keeps a bare pointer, so the stream has to live until RunCli has
        // returned.
        invocation.input = &input;
        invocation.inputIsTerminal = terminal;
        std::ostringstream out, err;
        const int status = RunCli(invocation, out, err);
        return {status, out.str(), err.str()};
    }
    // Builds a path and creates nothing. It gives the same as folder.File; the name marks paths
    // that are meant to be absent.
    std::string Missing(const std::string& name) const { return folder.File(name); }
    test::TempDir folder;
};

// Takes one command through the ways it can be confirmed: no terminal, a no, an empty input, a yes
// and --yes. The port is absent in all of them, so going ahead shows as kExitPrinter.
TEST_F(Printers, ClearAsksOnATerminalAndNeedsYesOtherwise) {
    const std::string device = Missing("ttyNone");
    CliRun script = Run({"clear", "--port", device});
    // Without a terminal and without --yes the command neither waits for an answer nor assumes
    // one; it is a usage error.
    EXPECT_EQ(script.status, kExitUsage);
    EXPECT_NE(script.err.find("give --yes to confirm"), std::string::npos) << script.err;

    CliRun declined = Run({"clear", "--port", device}, true, "n\n");
    EXPECT_EQ(declined.status, kExitStopped);
    // The question goes to stderr, which leaves stdout to the report. It names the device, so that
    // the user sees which memory is about to be erased.
    EXPECT_NE(declined.err.find("Erase the NV user memory of " + device + "? [y/N] "),
              std::string::npos)
        << declined.err;
    EXPECT_NE(declined.err.find("not cleared"), std::string::npos);
    // Opening this path would have failed with just these words, so their absence shows that the
    // question comes before the port is opened.
    EXPECT_EQ(declined.err.find("cannot open"), std::string::npos) << "the port is not touched";

    // The empty text makes the read meet the end of the input at once, without even a line end.
    CliRun empty = Run({"clear", "--port", device}, true, "");
    EXPECT_EQ(empty.status, kExitStopped) << "no answer is no";

    // Yes goes on to the printer, which is not there.
    CliRun agreed = Run({"clear", "--port", device}, true, " y\n");
    // The blank typed before the y does not spoil the answer. The status is kExitPrinter because
    // the run went on and failed at the port.
    EXPECT_EQ(agreed.status, kExitPrinter) << agreed.err;
    EXPECT_NE(agreed.err.find("No such file or directory"), std::string::npos) << agreed.err;

    // Again without a terminal, as in the first run: --yes is what makes the difference between a
    // usage error and going on to the port.
    CliRun yes = Run({"clear", "--port", device, "--yes"});
    EXPECT_EQ(yes.status, kExitPrinter);
    EXPECT_EQ(yes.err.find("[y/N]"), std::string::npos) << "--yes asks nothing";
}

// The lower layer's message already holds the path, so a caller that put the port in front of it
// would name the device twice.
TEST_F(Printers, ALinkFailureNamesTheDeviceOnce) {
    const std::string device = Missing("ttyNone");
    CliRun run = Run({"clear", "--port", device, "--yes"});
    EXPECT_EQ(run.status, kExitPrinter);
    // The whole of stderr is compared, not searched, so a second mention of the device or a
    // further line would fail here.
    EXPECT_EQ(run.err, "quillet-cli: cannot open " + device + ": No such file or directory\n");
}

// Ports from --port and from the --ports file add up to one list, here one of each. The printer
// without a name is told by its path, the other as name and path in brackets.
TEST_F(Printers, SeveralPrintersGiveALineEachASummaryAndTheWorstStatus) {
    // The list has a comment line, an empty line and an indented entry. None of the first two
    // counts as a printer, the blanks around the path are dropped, and the text after the # on the
    // entry's line becomes the printer's name.
    folder.Write("printers.txt", "# the shop\n\n  " + Missing("b") + "  # back room\n");
    CliRun run = Run({"clear", "--yes", "--port", Missing("a"), "--ports",
                      folder.File("printers.txt"), "--jobs", "2"});
    EXPECT_EQ(run.status, kExitPrinter);
    EXPECT_NE(run.out.find(Missing("a") + ": failed: cannot open " + Missing("a")),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("back room (" + Missing("b") + "): failed: cannot open " + Missing("b")),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("2 printers: 2 failed\n"), std::string::npos) << run.out;
    // Two printers and the summary make three line ends, so the comment line and the empty line of
    // the list gave no line of their own.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 3) << run.out;
}

// Printers served at once finish in any order; they are told in the list's.
TEST_F(Printers, SeveralPrintersAreToldInTheOrderOfTheListUnderItsNames) {
    std::string list;
    std::vector<std::string> expected;
    // Twelve printers for six jobs, so jobs have to take further printers while others are still
    // being served.
    for (int i = 0; i < 12; ++i) {
        const std::string device = Missing("tty" + std::to_string(i));
        // Printers 2, 5, 8 and 11 get no name. The others have extra blanks around theirs, which
        // must not show up in the report.
        list += device + (i % 3 == 2 ? "\n" : "   #  shop " + std::to_string(i) + " till \n");
        // For i = 0 this expects "shop 0 till (PATH): failed: cannot open PATH", for i = 2 just
        // "PATH: failed: cannot open PATH", where PATH is the device's full path.
        expected.push_back(
            (i % 3 == 2 ? device : "shop " + std::to_string(i) + " till (" + device + ")") +
            ": failed: cannot open " + device);
    }
    folder.Write("printers.txt", list);
    CliRun run = Run({"clear", "--yes", "--ports", folder.File("printers.txt"), "--jobs", "6"});
    EXPECT_EQ(run.status, kExitPrinter);
    std::istringstream lines(run.out);
    // Reads as many lines as there are printers and leaves the summary after them unread.
    for (const std::string& want : expected) {
        std::string line;
        ASSERT_TRUE(std::getline(lines, line)) << run.out;
        // The line is cut before the system's reason, which the expected text leaves out.
        EXPECT_EQ(line.substr(0, line.find(": No such")), want);
    }
    // Each printer's messages come in the same order.
    size_t at = 0;
    for (int i = 0; i < 12; ++i) {
        // The colon keeps tty1 from matching tty10 or tty11. Searching on from the last hit is
        // what checks the order: a message that came too early is not found any more.
        const size_t found = run.err.find(Missing("tty" + std::to_string(i)) + ":", at);
        ASSERT_NE(found, std::string::npos) << i << "\n" << run.err;
        at = found + 1;
    }

    CliRun json =
        Run({"clear", "--yes", "--json", "--ports", folder.File("printers.txt"), "--jobs", "6"});
    // In JSON the name stands in a field of its own, trimmed, without the path in brackets that
    // the text report adds.
    EXPECT_NE(json.out.find("\"port\":\"" + Missing("tty0") + "\",\"name\":\"shop 0 till\","),
              std::string::npos)
        << json.out;
    // The array keeps the list's order as well. Neither of these two names is the beginning of the
    // other, so the first hit of each is its own entry.
    EXPECT_LT(json.out.find(Missing("tty10")), json.out.find(Missing("tty11")));
}

// Output paths are tried before the printer is touched: reading for a
// minute and then failing to save would waste the reading.
TEST_F(Printers, ReadChecksItsOutputFilesBeforeThePrinter) {
    const std::string device = Missing("ttyNone");
    // An ordinary file that a case below uses as if it were a folder, to get "Not a directory"
    // instead of "No such file or directory".
    folder.Write("plain", "not a folder");
    // Three ways in which a file cannot be made: its folder is absent, its folder is a file, or
    // the path is itself a folder. In the second case --font-a is fine and --font-b is not, so the
    // check must go past the first output.
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"--font-a", Missing("no-dir/x.cgh")},
         Missing("no-dir/x.cgh") + ": cannot be written: No such file or directory"},
        {{"--font-a", Missing("a.cgh"), "--font-b", Missing("plain/b.cgh")},
         Missing("plain/b.cgh") + ": cannot be written: Not a directory"},
        {{"--font-a", folder.path()}, folder.path() + ": cannot be written: Is a directory"},
    };
    for (const Case& c : cases) {
        // The port is absent too. Had the printer been tried first, the status below would be
        // kExitPrinter instead of kExitUsage.
        std::vector<std::string> args = {"read", "--port", device, "--json"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun run = Run(args);
        EXPECT_EQ(run.status, kExitUsage) << c.said;
        EXPECT_EQ(run.err, "quillet-cli: " + c.said + " (see quillet-cli --help)\n");
        // The JSON report carries the bare message, without the program's name and the hint about
        // --help that stderr adds. JsonString builds the expected text because a path may hold
        // characters that JSON escapes.
        EXPECT_NE(run.out.find("\"message\":" + JsonString(c.said)), std::string::npos) << run.out;
    }
    // Here the folder exists and the file does not, which must pass the check; the run then fails
    // at the port.
    CliRun fine = Run({"read", "--port", device, "--font-a", Missing("new.cgh")});
    EXPECT_EQ(fine.status, kExitPrinter) << "a file to be made is fine: " << fine.err;
}

// Ctrl+C and SIGTERM stop the printers only when the caller asks for it (the
// program does); otherwise the caller's own handling of them stands.
TEST_F(Printers, InterruptsAreCaughtOnlyWhenTheCallerAsks) {
    for (const bool catching : {false, true}) {
        SCOPED_TRACE(catching ? "caught" : "left alone");
        // Starts from the default handlers. One left by the round before or set by the test runner
        // would otherwise be taken for RunCli's.
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        // Built by hand because Run has no parameter for catchInterrupts. With --yes nothing is
        // asked, so no input is set.
        Invocation invocation({"clear", "--yes", "--port", Missing("a")}, folder.path());
        invocation.clock = [] { return std::make_unique<test::EventStepClock>(); };
        invocation.catchInterrupts = catching;
        std::ostringstream out, err;
        EXPECT_EQ(RunCli(invocation, out, err), kExitPrinter);
        for (const int signal : {SIGINT, SIGTERM}) {
            // The word struct is needed, since the function sigaction hides the type of the same
            // name. The null second argument in the call below makes it read the present handler
            // and change nothing.
            struct sigaction now {};
            sigaction(signal, nullptr, &now);
            EXPECT_EQ(now.sa_handler != SIG_DFL, catching) << signal;
        }
    }
    // The loop has just seen that RunCli's handlers are still in place after it returns. Tests
    // that run later in this process must not inherit them.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

TEST_F(Printers, UsageErrorsComeBeforeAnyPrinterAndOnce) {
    // The port is absent, yet the status is kExitUsage: the list is checked for duplicates before
    // a port is opened.
    CliRun twice = Run({"clear", "--yes", "--port", Missing("a"), "--port", Missing("a")});
    EXPECT_EQ(twice.status, kExitUsage);
    EXPECT_NE(twice.err.find("is given twice"), std::string::npos) << twice.err;

    // Both printers would be sent the same font file, so its failure is told once and without a
    // device name, not once for each printer.
    CliRun file = Run(
        {"write", "--port", Missing("a"), "--port", Missing("b"), "--font-a", Missing("none.cgh")});
    EXPECT_EQ(file.status, kExitUsage);
    EXPECT_EQ(file.err, "quillet-cli: " + Missing("none.cgh") +
                            ": cannot be read: No such file or directory\n");
    // Not even a summary is printed, since no printer was begun.
    EXPECT_TRUE(file.out.empty());

    // The option is misspelt on purpose. Parsing fails on it, but the port given before it still
    // has to appear in the report.
    CliRun json = Run({"write", "--json", "--port", Missing("a"), "--verfiy"});
    EXPECT_EQ(json.status, kExitUsage);
    // The whole object is pinned, with the order of its keys. A run that did nothing still has all
    // the fields: counts are 0, lists are empty, and kept is null.
    EXPECT_EQ(json.out, "{\"command\":\"write\",\"port\":" + JsonString(Missing("a")) +
                            ",\"name\":\"\",\"model\":\"Standard\",\"outcome\":\"usage "
                            "error\",\"status\":2,\"message\":\"unknown option \\\"--verfiy\\\"\","
                            "\"written\":0,\"read\":0,\"compared\":0,\"kept\":null,\"differ\":[],"
                            "\"unread\":[],\"files\":[]}\n");
}

// Whatever ends the run, the report names the printer and the model as the
// run would have taken them.
TEST_F(Printers, EveryReportNamesItsPrinterAndModel) {
    folder.Write("a.cgh", "");
    // COMPort picks the numbered entry, here COMDevice2. The first case below gives no port and so
    // must report /dev/ttyS7.
    folder.Write("Quillet.INI", "COMPort = 2\r\nCOMDevice2 = /dev/ttyS7\r\n");
    // The port comes from the settings, from --lpt (2 is reported as LPT2) or from --port. The
    // model is Standard by default or taken from --model, written with a blank or with an equals
    // sign.
    struct Case {
        std::vector<std::string> args;
        std::string port, model;
    } cases[] = {
        {{"write", "--json", "--verfiy"}, "/dev/ttyS7", "Standard"},
        {{"write", "--json", "--lpt", "2", "--verfiy"}, "LPT2", "Standard"},
        {{"write", "--json", "--port", Missing("a"), "--model", "Wide", "--font-a",
          folder.File("a.cgh")},
         Missing("a"),
         "Wide"},
        {{"verify", "--json", "--model=Wide", "--port", Missing("b")}, Missing("b"), "Wide"},
        {{"write", "--json", "--port", Missing("c"), "--font-a", Missing("none.cgh")},
         Missing("c"),
         "Standard"},
    };
    for (const Case& c : cases) {
        CliRun run = Run(c.args);
        EXPECT_EQ(run.status, kExitUsage) << run.err;
        // Port, name and model are searched as one run of text, so the three must stand side by
        // side in this order.
        EXPECT_NE(run.out.find("\"port\":" + JsonString(c.port) +
                               ",\"name\":\"\",\"model\":" + JsonString(c.model) + ","),
                  std::string::npos)
            << run.out;
        // A report of a failed run must say why, whatever the reason was.
        EXPECT_EQ(run.out.find("\"message\":\"\""), std::string::npos) << run.out;
    }
}

TEST_F(Printers, JsonOfOnePrinterIsOneObject) {
    // Quotes and backslashes are allowed in Linux file names and must be escaped in JSON.
    const std::string device = Missing("tty\"odd\\name");
    CliRun run = Run({"clear", "--yes", "--json", "--port", device});
    EXPECT_EQ(run.status, kExitPrinter);
    // A single line end: one printer gives a bare object on one line, with neither a list around
    // it nor a summary after it.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
    // rfind with position 0 looks at the very start alone, so this is a test for a prefix.
    EXPECT_EQ(run.out.rfind("{\"command\":\"clear\",\"port\":\"", 0), 0u) << run.out;
    EXPECT_NE(
        run.out.find(
            "tty\\\"odd\\\\name\",\"name\":\"\",\"model\":\"Standard\",\"outcome\":\"failed\","
            "\"status\":3,"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("cannot open"), std::string::npos) << "messages stay on stderr";
}

TEST(ReportTest, JsonStringsAreEscaped) {
    // Bytes that are not UTF-8 are replaced one by one, not once for each broken sequence. The
    // surrogate ED A0 80 therefore gives three replacement characters, and the overlong slash C0
    // AF gives two. In the "bad" case FF can never occur in UTF-8 and C3 lacks the byte that
    // should follow it.
    struct Case {
        std::string text, json;
    } cases[] = {
        {"plain", "\"plain\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"line\r\nnext\ttab\x01", "\"line\\r\\nnext\\ttab\\u0001\""},
        {"\xE2\x82\xAC 80h", "\"\xE2\x82\xAC 80h\""},  // UTF-8 stays
        {"bad\xFF\xC3", "\"bad\\ufffd\\ufffd\""},      // not UTF-8
        {"\xED\xA0\x80", "\"\\ufffd\\ufffd\\ufffd\""}, // a surrogate
        {"\xC0\xAF", "\"\\ufffd\\ufffd\""},            // overlong
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonString(c.text), c.json) << c.text;
}

TEST(ReportTest, LinesAndSummaryOfSeveralPrinters) {
    // Fills what the three results have in common; the caller adds the counts and codes that
    // belong to the outcome.
    auto result = [](const char* command, const char* port, int status) {
        PrinterResult r;
        r.command = command;
        r.port = port;
        r.model = "Standard";
        r.status = status;
        return r;
    };
    PrinterResult written = result("write", "/dev/ttyUSB0", kExitDone);
    written.written = 256;
    written.compared = 256;
    // The index of a font that was left as it was: 0 is Font-A, 1 is Font-B, hence "Font-B kept"
    // in the line below.
    written.kept = 1;
    PrinterResult differs = result("verify", "/dev/ttyUSB1", kExitDifferences);
    differs.compared = 256;
    // Pairs of font and slot. Slots count from 80h, so {1, 5} is Font-B 85h.
    differs.differ = {{0, 0}, {0, 1}, {1, 5}};
    PrinterResult failed = result("write", "tcp:10.0.0.5", kExitPrinter);
    failed.message = "tcp:10.0.0.5: Offline  Error!! (not continued)";
    EXPECT_EQ(LineOf(written), "/dev/ttyUSB0: done: written 256 glyphs (Font-B kept), verified "
                               "256 glyphs, model Standard");
    EXPECT_EQ(LineOf(differs), "/dev/ttyUSB1: differences: 3 of 256 glyphs differ: Font-A 80h, "
                               "81h; Font-B 85h, model Standard");
    // The message begins with the port and the line does too; LineOf drops the second one.
    EXPECT_EQ(LineOf(failed), "tcp:10.0.0.5: failed: Offline  Error!! (not continued)");
    // The same success stands in the list twice, which gives the 2 done of the summary.
    const std::vector<PrinterResult> all = {written, differs, failed, written};
    EXPECT_EQ(SummaryOf(all), "4 printers: 2 done, 1 differences, 1 failed");
    // A failed printer outweighs differences wherever it stands in the list, and differences
    // outweigh success.
    EXPECT_EQ(WorstStatus(all), kExitPrinter);
    EXPECT_EQ(WorstStatus({written, differs}), kExitDifferences);
    const std::string json = JsonOf("write", all, kExitPrinter);
    // Here the outcomes that did not occur are listed with 0, while the text summary leaves them
    // out.
    EXPECT_EQ(json.rfind("{\"command\":\"write\",\"outcome\":\"failed\",\"status\":3,\"count\":4,"
                         "\"outcomes\":{\"done\":2,\"differences\":1,\"usage error\":0,"
                         "\"failed\":1,\"stopped\":0},\"printers\":[{",
                         0),
              0u)
        << json;
    // In the text a font's name stands once before its codes. In JSON it is repeated, so that an
    // entry can be read without its neighbours.
    EXPECT_NE(json.find("\"differ\":[\"Font-A 80h\",\"Font-A 81h\",\"Font-B 85h\"]"),
              std::string::npos);
}

TEST(ReportTest, DifferencesAreToldInTheMessageWithTheCodesInOrder) {
    PrinterResult r;
    r.command = "verify";
    r.port = "/dev/ttyUSB1";
    r.status = kExitDifferences;
    r.compared = 256;
    // Out of order on purpose: CompleteResult has to sort the codes by font and then by slot, in
    // the result itself and not just in the message.
    r.differ = {{1, 5}, {0, 1}, {0, 0}};
    // The last slot: 80h + 7Fh = FFh.
    r.unread = {{1, 0x7F}};
    CompleteResult(r);
    EXPECT_EQ(r.differ, (std::vector<GlyphCode>{{0, 0}, {0, 1}, {1, 5}}));
    EXPECT_EQ(r.message, "/dev/ttyUSB1: 3 of 256 glyphs differ: Font-A 80h, 81h; Font-B 85h; 1 of "
                         "256 glyphs were not read back: Font-B FFh");

    // Copied from a result that is already completed, so the message and both lists are emptied
    // before the new codes go in.
    PrinterResult many = r;
    many.message.clear();
    many.unread.clear();
    many.differ.clear();
    // Added from the highest to the lowest. The message must name the eight lowest, so sorting has
    // to come before cutting; 128 - 8 = 120 are left for "and more".
    for (int slot = 127; slot >= 0; --slot)
        many.differ.emplace_back(0, slot);
    CompleteResult(many);
    EXPECT_EQ(many.message, "/dev/ttyUSB1: 128 of 256 glyphs differ: Font-A 80h, 81h, 82h, 83h, "
                            "84h, 85h, 86h, 87h and 120 more");
    EXPECT_EQ(LineOf(many), "/dev/ttyUSB1: differences: 128 of 256 glyphs differ: Font-A 80h, "
                            "81h, 82h, 83h, 84h, 85h, 86h, 87h and 120 more");

    // Still carries the differing and unread codes of r. The status alone decides that there is
    // nothing to tell.
    PrinterResult done = r;
    done.status = kExitDone;
    done.message.clear();
    CompleteResult(done);
    EXPECT_EQ(done.message, "");
}

TEST(DeviceAccessTest, TheDevicesGroupOrTheUsualOneGivesAccess) {
    // The result is null on a system without this group, and the check is then skipped. It points
    // to storage that the next getgrnam may overwrite, so it is used up before lp is looked up.
    const group* dialout = getgrnam("dialout");
    if (dialout) {
        EXPECT_EQ(AccessGroup(dialout->gr_gid, DeviceKind::Terminal), "dialout");
    }
    const group* lp = getgrnam("lp");
    if (lp) {
        EXPECT_EQ(AccessGroup(lp->gr_gid, DeviceKind::Device), "lp");
    }
    // Devices of root's group: what a Debian system gives such devices.
    EXPECT_EQ(AccessGroup(0, DeviceKind::Terminal), "dialout");
    // For a device that is absent there is no kind to go by, and the answer is the same as for a
    // terminal.
    EXPECT_EQ(AccessGroup(0, DeviceKind::Missing), "dialout");
    EXPECT_EQ(AccessGroup(0, DeviceKind::Device), "lp");
    // Only a device the user may not open gets advice.
    EXPECT_EQ(AccessAdvice("/dev/null"), "");
    // No advice about groups helps with a path that does not exist, nor with the network printer
    // below, which is no device file.
    EXPECT_EQ(AccessAdvice("/nonexistent/ttyUSB0"), "");
    EXPECT_EQ(AccessAdvice("tcp:127.0.0.1"), "");
}

} // namespace
} // namespace quillet::cli
