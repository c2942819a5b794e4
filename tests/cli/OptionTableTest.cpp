// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OptionTable.h"

#include "cli/Help.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

using namespace quillet::cli;

namespace {

// Returns each option spelling once, however often the text repeats it.
std::set<std::string> OptionsIn(const std::string& text) {
    std::set<std::string> found;
    // The first group takes the character in front, which must not be one a name can hold. So
    // "read-only" yields nothing, while "[--font-b FILE]" yields "--font-b". The iterator's second
    // group is the spelling without that character.
    const std::regex option("(^|[^a-z0-9-])(--?[a-z][a-z0-9-]*)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), option);
         it != std::sregex_iterator(); ++it)
        found.insert((*it)[2]);
    return found;
}

// What a command's help names, the command reads; every option of the table
// is named in the help of a command that reads it. (The printer commands
// read each other's options too, to refuse them with a message of their own.)
TEST(OptionTable, TheHelpNamesTheOptionsOfTheTable) {
    std::set<std::string> namedSomewhere;
    for (const std::string& command : CommandNames()) {
        // A zero bit would match no table row and leave the set of taken options empty, so it
        // stops the test here.
        const unsigned bit = CommandBitOf(command);
        ASSERT_NE(bit, 0u) << command;
        const auto help = CommandHelp(command);
        ASSERT_TRUE(help) << command;
        std::set<std::string> taken;
        for (const OptionSpec& o : AllOptions())
            if (o.commands & bit)
                taken.insert(o.name);
        for (const std::string& option : OptionsIn(*help)) {
            EXPECT_TRUE(taken.count(option)) << command << " " << option;
            // Only pairs the table confirms are recorded, as "--verify write", so the second loop
            // can ask for an option together with its command.
            if (taken.count(option))
                namedSomewhere.insert(option + " " + command);
        }
    }
    for (const OptionSpec& o : AllOptions()) {
        // One name can stand in several rows, as "--font-b" does for import and write. Checking
        // the row's own command bits keeps one row from passing on another's help.
        bool named = false;
        for (const std::string& command : CommandNames())
            named = named || ((o.commands & CommandBitOf(command)) &&
                              namedSomewhere.count(o.name + " " + command));
        EXPECT_TRUE(named) << o.name;
    }
}

// One reader for every command: flags, "--name value", "--name=value" and
// another spelling, in the order given; the errors name the option.
TEST(OptionTable, ReadsOptionsOfTheCommandInOrder) {
    std::vector<std::string> seen;
    // Accepts every value and logs it under the table's name, so "--output=x.cgh" shows up as
    // "-o=x.cgh". A flag arrives with an empty value.
    auto take = [&](const OptionSpec& o, const std::string& value, std::string&) {
        seen.push_back(o.name + "=" + value);
        return true;
    };
    std::string error;
    ASSERT_TRUE(ReadOptions({"import", "--font-b", "--output=x.cgh", "--start", "90", "-o", "y"},
                            kImport, take, error))
        << error;
    EXPECT_EQ(seen, (std::vector<std::string>{"--font-b=", "-o=x.cgh", "--start=90", "-o=y"}));
    seen.clear();
    // The same "--font-b" is a flag for import but takes a value here: the command bit chooses the
    // meaning.
    ASSERT_TRUE(ReadOptions({"write", "--font-b", "b.cgh", "--verify"}, kWrite, take, error))
        << error;
    EXPECT_EQ(seen, (std::vector<std::string>{"--font-b=b.cgh", "--verify="}));

    // The form is passed apart from the command word, so "import" can be read with kImportPicture,
    // which refuses "--keep-positions" although kImport has it. Only long spellings take "=",
    // hence "-o=x.cgh" is unknown as a whole.
    const struct {
        std::vector<std::string> args;
        unsigned form;
        const char* error;
    } failures[] = {
        {{"export", "--port", "/dev/x"}, kExport, "unknown option \"--port\""},
        {{"clear", "--png", "a.png"}, kClear, "unknown option \"--png\""},
        {{"clear", "stray"}, kClear, "unexpected argument \"stray\""},
        {{"import", "--keep-positions=1"}, kImport, "--keep-positions takes no value"},
        {{"import", "--image", "a.png", "--keep-positions"},
         kImportPicture,
         "unknown option \"--keep-positions\""},
        {{"import", "--font", "a.ttf", "--dither"}, kImport, "unknown option \"--dither\""},
        {{"read", "--from"}, kRead, "--from needs a value"},
        {{"import", "-o=x.cgh"}, kImport, "unknown option \"-o=x.cgh\""},
    };
    for (const auto& f : failures) {
        // Cleared so that the message of the row before cannot satisfy the comparison.
        error.clear();
        EXPECT_FALSE(ReadOptions(f.args, f.form, take, error)) << f.args[1];
        EXPECT_EQ(error, f.error);
    }
}

} // namespace
