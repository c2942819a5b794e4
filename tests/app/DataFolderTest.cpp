// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataFolder.h"
#include "app/MainForm.h"
#include "base/Program.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// Checks which folder holds the program's data files: its own, or a per-user one once a marker
// file lies beside the program. Environment variables come from a map handed over as a lookup
// function, so each case sets its own. Temporary directories stand for the program and
// configuration folders, and an empty result from ChooseDataFolder means that the program folder
// stays in use. The last test runs a session through MainForm, from load to exit, and looks where
// the files were written.
const char* kModels = "QL    Model data for Quillet   12-15-2026   09:05:07\r\n";

struct FakeEnv {
    std::map<std::string, std::string> values;
    // The returned function captures this, so the FakeEnv must outlive it and keep its map
    // unchanged while a returned pointer is in use. An unset name gives nullptr, as std::getenv
    // does.
    GetEnv Get() const {
        return [this](const char* name) -> const char* {
            const auto found = values.find(name);
            return found == values.end() ? nullptr : found->second.c_str();
        };
    }
};

} // namespace

TEST(DataFolderTest, UserFolderFollowsXdgThenHome) {
    struct Case {
        std::map<std::string, std::string> env;
        std::string folder;
    } cases[] = {
        {{{"XDG_CONFIG_HOME", "/x/conf"}, {"HOME", "/home/ann"}}, "/x/conf/quillet"},
        {{{"XDG_CONFIG_HOME", "relative"}, {"HOME", "/home/ann"}}, "/home/ann/.config/quillet"},
        {{{"HOME", "/home/ann"}}, "/home/ann/.config/quillet"},
        {{}, ""},
    };
    // A relative XDG_CONFIG_HOME is passed over for HOME/.config, and with neither variable set
    // the result is empty.
    for (const Case& c : cases) {
        FakeEnv env{c.env};
        EXPECT_EQ(UserDataFolder(env.Get()), c.folder);
    }
}

TEST(DataFolderTest, AWritableBuildFolderKeepsItsOwnFiles) {
    TempDir program, config;
    FakeEnv env{{{"XDG_CONFIG_HOME", config.path()}}};
    EXPECT_EQ(ChooseDataFolder(program.path(), env.Get()), "");
    EXPECT_FALSE(config.Exists("quillet"));
}

TEST(DataFolderTest, AnInstalledCopyUsesTheUserFolderAndCopiesTheModelTableOnce) {
    TempDir program, config;
    program.Write(kInstalledMarker, "");
    program.Write("Models.Dat", kModels);
    FakeEnv env{{{"XDG_CONFIG_HOME", config.path()}}};

    const std::string folder = ChooseDataFolder(program.path(), env.Get());
    EXPECT_EQ(folder, config.File("quillet"));
    EXPECT_EQ(config.Read("quillet/Models.Dat"), kModels);

    // A table registered by the user is never replaced by the installed one.
    config.Write("quillet/Models.Dat", "mine");
    EXPECT_EQ(ChooseDataFolder(program.path(), env.Get()), folder);
    EXPECT_EQ(config.Read("quillet/Models.Dat"), "mine");
}

TEST(DataFolderTest, WithoutAUserFolderTheProgramFolderIsKept) {
    TempDir program, config;
    program.Write(kInstalledMarker, "");
    // A plain file stands where the configuration root should be, so no quillet folder can be made
    // below it.
    config.Write("file", "not a folder");
    FakeEnv none;
    EXPECT_EQ(ChooseDataFolder(program.path(), none.Get()), "");
    FakeEnv blocked{{{"XDG_CONFIG_HOME", config.File("file")}}};
    EXPECT_EQ(ChooseDataFolder(program.path(), blocked.Get()), "");
}

// An installed copy would otherwise lose its settings at every exit.
TEST(DataFolderTest, AnInstalledProgramReadsAndWritesItsFilesInTheUserFolder) {
    TempDir program, config;
    program.Write(kInstalledMarker, "");
    program.Write("Models.Dat", kModels);
    std::filesystem::create_directories(config.File("quillet"));
    config.Write("quillet/Quillet.INI", "; c\r\n;\r\n\r\nWaitTime = 60\r\n");
    FakeEnv env{{{"XDG_CONFIG_HOME", config.path()}}};

    Program p;
    TestHost host;
    MainForm form(p, host);
    form.Form_Load({program.File("quillet"), "", env.Get()});
    ASSERT_FALSE(form.Locked());
    EXPECT_EQ(p.ProgramFolder, program.path());
    EXPECT_EQ(p.WaitTime, 60);
    EXPECT_TRUE(config.Exists("quillet/Quillet.lock"));

    // The value differs from the 60 that was loaded, so finding 10 in the file proves that the
    // exit wrote it.
    p.WaitTime = 10;
    form.MenuClick("MnuEditCopy");
    EXPECT_TRUE(config.Exists("quillet/CCCCCCCC.$$$"));
    form.MenuClick("MnuFileExit");
    ASSERT_TRUE(form.Closed());
    EXPECT_NE(config.Read("quillet/Quillet.INI").find("WaitTime =  10\r\n"), std::string::npos)
        << config.Read("quillet/Quillet.INI");
    for (const char* name : {"Quillet.INI", "Quillet.lock", "CCCCCCCC.$$$"})
        EXPECT_FALSE(program.Exists(name)) << name;
}
