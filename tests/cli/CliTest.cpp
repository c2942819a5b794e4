// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"
#include "cli/Help.h"

#include "base/Files.h"
#include "support/Models.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillet::cli {
namespace {

// Runs the command-line program inside the test process and holds its help, version, model list
// and error messages to fixed wording. RunWith passes the arguments and a program folder to
// RunCli, with string streams in place of the terminal, and the tests then check the exit status
// and the two captured texts. Tests that need a model table or input files set up a temporary
// folder and build the expected messages from its path. One test also reads the README and the
// manual page from the source tree, so it needs that tree at run time.
struct CliRun {
    int status;
    std::string out, err;
};

// The folder is where the run looks for Models.Dat. Tests that depend on the table pass a
// temporary folder; the others take the current one.
CliRun RunWith(std::vector<std::string> args, std::string folder = ".") {
    std::ostringstream out, err;
    const int status = RunCli({std::move(args), std::move(folder)}, out, err);
    return {status, out.str(), err.str()};
}

TEST(CliTest, VersionNamesTheLicence) {
    CliRun version = RunWith({"--version"});
    EXPECT_EQ(version.status, kExitDone);
    for (const char* part :
         {"(C) 2026 Quillet Works", "GPL-3.0-or-later", "Free software", "no warranty"})
        EXPECT_NE(version.out.find(part), std::string::npos) << part << " in " << version.out;
    EXPECT_EQ(version.out.find("All rights reserved"), std::string::npos) << version.out;
}

TEST(CliTest, HelpVersionAndUsageErrors) {
    CliRun help = RunWith({"--help"});
    EXPECT_EQ(help.status, kExitDone);
    EXPECT_NE(help.out.find("Usage: quillet-cli"), std::string::npos);

    CliRun version = RunWith({"--version"});
    EXPECT_EQ(version.status, kExitDone);
    // rfind with position 0 can match only at the start of the text, so this means "begins with".
    // The line break in the pattern also rules out anything after the version number.
    EXPECT_EQ(version.out.rfind("quillet-cli 1.00\n", 0), 0u) << version.out;

    CliRun none = RunWith({});
    EXPECT_EQ(none.status, kExitUsage);
    EXPECT_NE(none.err.find("Usage"), std::string::npos);

    CliRun unknown = RunWith({"frobnicate"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_NE(unknown.err.find("\"frobnicate\""), std::string::npos);
    // The complaint belongs on the error stream alone, so that piped output stays empty after a
    // usage error.
    EXPECT_TRUE(unknown.out.empty());
}

TEST(CliTest, TheHelpListsEveryCommandBeforeTheExitStatuses) {
    const std::string help = RunWith({"--help"}).out;
    const size_t statuses = help.find("Exit status:");
    // Without this stop, a missing heading would leave npos here, the largest size_t, and any
    // command found at all would pass the order check below.
    ASSERT_NE(statuses, std::string::npos) << help;
    // Pins the number of commands, so adding or removing one means changing this test as well.
    ASSERT_EQ(CommandNames().size(), 8u);
    for (const std::string& command : CommandNames()) {
        // The line break and two spaces tie the match to the start of a command's own line. A
        // command that is absent gives npos, which is not below the heading's position, so one
        // comparison covers both a missing and a misplaced entry.
        const size_t at = help.find("\n  " + command + " ");
        EXPECT_LT(at, statuses) << command;
    }
    for (const char* option : {"--port", "--ports", "--jobs", "--json", "--blank-other", "--yes"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

TEST(CliTest, EveryCommandAnswersHelpWhereverItStands) {
    // The second form puts an option and a file name before --help. The test creates no x.cgh, so
    // help has to be answered before the file is opened, and nothing may reach the error stream.
    for (const std::string& command : CommandNames()) {
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{command, "--help"},
              std::vector<std::string>{command, "--font-a", "x.cgh", "--help"},
              std::vector<std::string>{command, "-h"}}) {
            CliRun run = RunWith(args);
            EXPECT_EQ(run.status, kExitDone) << command << " " << run.err;
            EXPECT_EQ(run.out.rfind("Usage: quillet-cli " + command + " ", 0), 0u) << run.out;
            EXPECT_NE(run.out.find("Exit status:"), std::string::npos) << command;
            EXPECT_TRUE(run.err.empty()) << run.err;
        }
    }
    EXPECT_NE(RunWith({"write", "--help"}).out.find("--blank-other"), std::string::npos);
    EXPECT_EQ(RunWith({"import", "--help"}).out.find("--lpt"), std::string::npos)
        << "import has no printer options";
}

// A command of several forms: each form a usage line of its own, each
// description indented under it, line by line.
TEST(CliTest, EachFormOfACommandHasItsLineAndItsIndentedDescription) {
    // The whole layout is compared, line wrapping and indentation included. Rewording a
    // description or changing the wrap width needs the same change here.
    const std::string help = RunWith({"export", "--help"}).out;
    EXPECT_EQ(help.rfind("Usage: quillet-cli export [--font-a A.cgh] [--font-b B.cgh] [--png "
                         "SHEET.png] [--bdf OUT.bdf]\n"
                         "         [--text OUT.txt] [--model NAME]\n"
                         "               a PNG sheet of the glyphs in the main window's order, or "
                         "a BDF\n"
                         "               font of one font",
                         0),
              0u)
        << help;
    // The leading "output)" is the end of the previous form's description, so the match also
    // proves that the next form follows directly, with no blank line between them.
    EXPECT_NE(
        help.find("output)\n"
                  "       export [--font-a A.cgh] [--font-b B.cgh] --pdf PROOF.pdf\n"
                  "         [--paper a4|letter] [--true-size] [--model NAME]\n"
                  "               a proof sheet as File > Print font prints it: each code with "
                  "its\n"),
        std::string::npos)
        << help;
    EXPECT_NE(help.find("receipt printer prints it\n\nExit status: 0 done, 2 usage or file "
                        "error.\n"),
              std::string::npos)
        << help;
}

TEST(CliTest, AnUnknownOptionIsUnknownEvenWhereAValueCouldFollow) {
    // In the cases with an unknown option it stands last, where a parser that looked for its value
    // first would say "needs a value". The final case is the reverse: a known option with nothing
    // after it.
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"write", "--font-a", "a.cgh", "--verfiy"}, "unknown option \"--verfiy\""},
        {{"verify", "--verfiy"}, "unknown option \"--verfiy\""},
        {{"clear", "--yess"}, "unknown option \"--yess\""},
        {{"import", "--font", "f.ttf", "--verfiy"}, "unknown option \"--verfiy\""},
        {{"export", "--pgn"}, "unknown option \"--pgn\""},
        {{"write", "--font-a"}, "--font-a needs a value"},
    };
    for (const Case& c : cases) {
        CliRun run = RunWith(c.args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        // The cases that expect "unknown" must not mention a missing value as well; the last case
        // is exempt because that is its message.
        if (c.said.rfind("unknown", 0) == 0) {
            EXPECT_EQ(run.err.find("needs a value"), std::string::npos) << run.err;
        }
    }
}

// The names --model takes, straight from the table a run would read.
TEST(CliTest, ModelsListsTheModelTableInUse) {
    test::TempDir folder;
    // The file holds two records, yet three models are expected, because Standard is listed
    // without one. The patch at position 37 sets Font-B: "010020" is listed as 10x20, and "000" as
    // no Font-B.
    folder.Write("Models.Dat",
                 "QL    Model data for Quillet   12-15-2026   09:05:07\r\n" +
                     test::PatchedStandard({{1, "Wide      "}, {37, "010020"}}) + "\r\n" +
                     test::PatchedStandard({{1, "Till A    "}, {37, "000"}}) + "\r\n");
    CliRun list = RunWith({"models"}, folder.path());
    EXPECT_EQ(list.status, kExitDone) << list.err;
    EXPECT_EQ(list.out, "Standard    Font-A 12x24 dots, Font-B 9x24 dots\n"
                        "Wide        Font-A 12x24 dots, Font-B 10x20 dots\n"
                        "Till A      Font-A 12x24 dots, no Font-B\n");
    EXPECT_EQ(list.err, "quillet-cli: 3 models in " + folder.File("Models.Dat") + "\n");

    // A table with only its header line still gives Standard, which also checks the singular "1
    // model".
    test::TempDir one;
    one.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
    EXPECT_EQ(RunWith({"models"}, one.path()).err,
              "quillet-cli: 1 model in " + one.File("Models.Dat") + "\n");

    CliRun json = RunWith({"models", "--json"}, folder.path());
    EXPECT_EQ(json.status, kExitDone);
    // A model without Font-B keeps its font_b key with the value null, so a reader of the JSON
    // finds the same keys in each entry.
    EXPECT_EQ(json.out,
              "{\"table\":\"" + folder.File("Models.Dat") +
                  "\",\"models\":[{\"name\":\"Standard\",\"font_a\":\"12x24\",\"font_b\":"
                  "\"9x24\"},{\"name\":\"Wide\",\"font_a\":\"12x24\",\"font_b\":\"10x20\"},"
                  "{\"name\":\"Till A\",\"font_a\":\"12x24\",\"font_b\":null}]}\n");

    // Every model listed is one --model takes.
    for (const char* model : {"Wide", "Till A"}) {
        // Neither the port nor the font file exists, so the run cannot get as far as a printer.
        // Only the absence of the "is not in" complaint matters, which shows that the name was
        // accepted.
        CliRun run = RunWith({"verify", "--model", model, "--port", folder.File("none"), "--font-a",
                              folder.File("none.cgh")},
                             folder.path());
        EXPECT_EQ(run.err.find("is not in"), std::string::npos) << run.err;
    }
    CliRun absent = RunWith({"verify", "--model", "Narrow", "--font-a", "a.cgh"}, folder.path());
    EXPECT_NE(absent.err.find("(quillet-cli models lists its models)"), std::string::npos)
        << absent.err;

    CliRun wrong = RunWith({"models", "--port", "/dev/null"}, folder.path());
    EXPECT_EQ(wrong.status, kExitUsage);
    EXPECT_NE(wrong.err.find("unknown option \"--port\""), std::string::npos) << wrong.err;
}

// What exit status 4 means is said the same in the help, the README and the
// manual page.
TEST(CliTest, TheExitStatusesAgreeInHelpReadmeAndManualPage) {
    // Reduces a text to words with single spaces, so that the same sentence matches however it is
    // wrapped or set. For example, "or" followed on the next line by ".B SIGTERM" becomes "or
    // SIGTERM". The bare line break has to come last in the list: replaced earlier, it would leave
    // ".B" and ".BR" standing in the text.
    auto words = [](std::string text) {
        // The manual page's escapes and font changes, and line breaks, aside.
        for (const char* roff : {"\\-", "\\e", "\n.B ", "\n.BR ", "\n"}) {
            // Each pass searches again from the start. The loop ends because each replacement
            // takes away a backslash or a line break.
            for (size_t at; (at = text.find(roff)) != std::string::npos;)
                text.replace(at, std::string(roff).size(), std::string(roff) == "\\-" ? "-" : " ");
        }
        std::string single;
        for (char c : text)
            if (c != ' ' || single.empty() || single.back() != ' ')
                single += c;
        return single;
    };
    const std::string source = std::string(QUILLET_TEST_DATA) + "/../../";
    std::string readme, manual;
    // These are fatal checks because an empty text would only give a misleading wording failure
    // further down.
    ASSERT_TRUE(ReadWholeFile(source + "README.md", readme));
    ASSERT_TRUE(ReadWholeFile(source + "packaging/man/quillet-cli.1", manual));
    const std::string stopped = "(Ctrl+C or SIGTERM, or clear not confirmed)";
    for (const std::string& text :
         {RunWith({"--help"}).out, RunWith({"write", "--help"}).out, readme, manual})
        EXPECT_NE(words(text).find(stopped), std::string::npos) << text.substr(0, 200);
    EXPECT_EQ(words(manual).find("a question of the printer answered No)"), std::string::npos);
}

TEST(CliTest, FileErrorsSayWhy) {
    test::TempDir folder;
    // A table with only a header is enough for a run on the Standard model.
    folder.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
    CliRun write = RunWith({"write", "--port", "/dev/null", "--font-a", folder.File("nosuch.cgh")},
                           folder.path());
    EXPECT_EQ(write.status, kExitUsage);
    EXPECT_EQ(write.err, "quillet-cli: " + folder.File("nosuch.cgh") +
                             ": cannot be read: No such file or directory\n");

    // A folder does exist, so there is no system error such as a missing file to quote, and the
    // message gives its own reason.
    CliRun directory =
        RunWith({"verify", "--port", "/dev/null", "--font-a", folder.path()}, folder.path());
    EXPECT_EQ(directory.err,
              "quillet-cli: " + folder.path() + ": cannot be read: not a regular file\n");

    // The list of ports is opened like the font files and reports in the same words, here with the
    // path of the list.
    CliRun ports = RunWith({"clear", "--ports", folder.File("printers.txt")}, folder.path());
    EXPECT_EQ(ports.status, kExitUsage);
    EXPECT_NE(
        ports.err.find(folder.File("printers.txt") + ": cannot be read: No such file or directory"),
        std::string::npos)
        << ports.err;
}

} // namespace
} // namespace quillet::cli
