// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ConsoleHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sstream>

namespace quillet::cli {
namespace {

const MessageBoxRequest kQuestion{"Printer is busy.\r\nContinue the print?", "Terminal Error!",
                                  MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::Yes};

TEST(ConsoleHostTest, QuestionsAreAnsweredNoUnlessYesIsGiven) {
    struct Case {
        bool yes;
        MsgAnswer answer;
        const char* said;
    } cases[] = {
        {false, MsgAnswer::No,
         "Terminal Error! Printer is busy.\nContinue the print? No (answer with --yes to go on)\n"},
        {true, MsgAnswer::Yes,
         "Terminal Error! Printer is busy.\nContinue the print? Yes (--yes)\n"},
    };
    for (const Case& c : cases) {
        std::ostringstream err;
        ConsoleHost host(err, c.yes);
        EXPECT_EQ(host.MessageBox(kQuestion), c.answer);
        EXPECT_EQ(err.str(), c.said);
        EXPECT_EQ(host.LastMessage().title, "Terminal Error!");
    }
    std::ostringstream err;
    ConsoleHost host(err, false);
    // A message without a question gets Ok even though yes is false, and no hint about --yes.
    EXPECT_EQ(host.MessageBox({"It failed.", "Error!!"}), MsgAnswer::Ok);
    EXPECT_EQ(err.str(), "Error!! It failed.\n");
}

TEST(ConsoleHostTest, CtrlCActsAsTheStopButtonAtTheNextEvents) {
    std::ostringstream err;
    ConsoleHost host(err, false);
    int stops = 0;
    host.onInterrupt = [&] { ++stops; };
    // Has to come before the raise below, since SIGINT would otherwise end the test process.
    ConsoleHost::CatchInterrupts();
    host.DoEvents();
    EXPECT_EQ(stops, 0);
    std::raise(SIGINT);
    EXPECT_TRUE(host.Interrupted());
    host.DoEvents();
    host.DoEvents();
    // The handler is called at each DoEvents while the flag is set, but the notice is written
    // once.
    EXPECT_EQ(stops, 2);
    EXPECT_EQ(err.str(), "Interrupted: stopping\n");
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ConsoleHost::ResetInterrupt();
    EXPECT_FALSE(host.Interrupted());
}

TEST(ConsoleHostTest, ProgressIsABarOnATerminalAndTenthsOtherwise) {
    std::ostringstream plain;
    ProgressReport lines(plain, false);
    // These 257 calls give 11 lines, one for each tenth from 0% to 100%.
    for (int i = 0; i <= 256; ++i)
        lines.Show("Writing", i, 256);
    lines.Finish();
    const std::string said = plain.str();
    EXPECT_EQ(said.find("Writing 0%\nWriting 10%\n"), 0u) << said;
    EXPECT_NE(said.find("Writing 100%\n"), std::string::npos);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 11);

    std::ostringstream terminal;
    ProgressReport bar(terminal, true);
    bar.Show("Reading", 1, 4);
    bar.Finish();
    // The carriage return redraws the bar in place; Finish adds the line break.
    EXPECT_EQ(terminal.str(), "\rReading [##########..............................] 25%\n");
}

} // namespace
} // namespace quillet::cli
