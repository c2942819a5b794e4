// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace quillet::cli {
namespace {

struct CliRun {
    int status;
    std::string out, err;
};

CliRun RunWith(std::vector<std::string> args) {
    std::ostringstream out, err;
    const int status = RunCli({std::move(args), "."}, out, err);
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
    EXPECT_EQ(version.out.rfind("quillet-cli 1.00\n", 0), 0u) << version.out;

    CliRun none = RunWith({});
    EXPECT_EQ(none.status, kExitUsage);
    EXPECT_NE(none.err.find("Usage"), std::string::npos);

    CliRun unknown = RunWith({"frobnicate"});
    EXPECT_EQ(unknown.status, kExitUsage);
    EXPECT_NE(unknown.err.find("\"frobnicate\""), std::string::npos);
    EXPECT_TRUE(unknown.out.empty());
}

} // namespace
} // namespace quillet::cli
