// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Tr.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <langinfo.h>
#include <string>

namespace quillet {
namespace {

// Checks how texts are filled in and translated. The Fmt tests work on strings alone. The
// Catalogue tests compile a small message catalogue into a temporary folder, set the language
// variables and call UseUserLanguage before they look up texts, and that order matters because the
// call picks the language from the environment.
TEST(Fmt, FillsNumberedPlacesInAnyOrder) {
    struct Case {
        const char* pattern;
        const char* expected;
    } const cases[] = {
        {"%1 of %2 glyphs differ", "3 of 128 glyphs differ"},
        {"%2 Glyphen: %1", "128 Glyphen: 3"},
        {"%1%2%1", "31283"},
        {"100%% done, %1", "100% done, 3"},
        {"a lone % stays, %3 has no value, %0 too", "a lone % stays, %3 has no value, %0 too"},
        {"ends in %", "ends in %"},
    };
    // The values are 3 and 128, so "%1%2%1" gives 3, 128, 3, joined as 31283. A doubled percent
    // sign becomes one, and a place without a value stays as written.
    for (const Case& c : cases)
        EXPECT_EQ(Fmt(c.pattern, "3", "128"), c.expected) << c.pattern;
}

TEST(Fmt, DoesNotReadPlacesInsideTheValues) {
    // The pattern is read once: a second pass over the result would turn the file name into
    // "COM1.fnt".
    EXPECT_EQ(Fmt("file %1, port %2", "%2.fnt", "COM1"), "file %2.fnt, port COM1");
}

// Each test runs in a process of its own: the language chosen stays there.
class Catalogue : public ::testing::Test {
protected:
    // Builds the layout gettext looks for, language/LC_MESSAGES/quillet.mo, so the msgfmt tool
    // must be installed where the tests run.
    void Install(const std::string& language, const std::string& po) {
        const std::string folder = dir_.path() + "/" + language + "/LC_MESSAGES";
        std::filesystem::create_directories(folder);
        dir_.Write("in.po", po);
        const std::string command =
            "msgfmt --check -o '" + folder + "/quillet.mo' '" + dir_.File("in.po") + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    test::TempDir dir_;
};

// "Set" appears with and without the menu context, to show that the two are kept apart. The plural
// rule picks form 0 for 1 and form 1 for any other number.
const char* const kGerman = R"(msgid ""
msgstr ""
"Language: de\n"
"Content-Type: text/plain; charset=UTF-8\n"
"Plural-Forms: nplurals=2; plural=(n != 1);\n"

msgid "Set"
msgstr "Übernehmen"

msgctxt "menu"
msgid "Set"
msgstr "Einstellen"

msgid "%1 glyph differs"
msgid_plural "%1 glyphs differ"
msgstr[0] "%1 Glyphe weicht ab"
msgstr[1] "%1 Glyphen weichen ab"
)";

TEST_F(Catalogue, TheUsersLanguageComesFromTheEnvironment) {
    Install("de", kGerman);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    // GNU gettext gives LANGUAGE priority over LC_ALL, so a value left in the environment could
    // select another language.
    unsetenv("LANGUAGE");
    UseUserLanguage(dir_.path());
    EXPECT_EQ(TextLanguage(), "de");
    EXPECT_STREQ(Tr("Set"), "Übernehmen");
    EXPECT_STREQ(TrC("menu", "Set"), "Einstellen");
    EXPECT_STREQ(TrN("%1 glyph differs", "%1 glyphs differ", 1), "%1 Glyphe weicht ab");
    EXPECT_STREQ(TrN("%1 glyph differs", "%1 glyphs differ", 5), "%1 Glyphen weichen ab");
    // An empty text (a caption left blank) is not the catalogue's header.
    EXPECT_STREQ(Tr(""), "");
    EXPECT_STREQ(TrC("menu", ""), "");
    // A text the catalogue lacks, with or without a context, stays English.
    EXPECT_STREQ(Tr("Cancel"), "Cancel");
    EXPECT_STREQ(TrC("button", "Set"), "Set");
    EXPECT_STREQ(TrNC("menu", "%1 file", "%1 files", 2), "%1 files");
}

TEST_F(Catalogue, LanguageListsAreFollowedInOrder) {
    Install("de", kGerman);
    setenv("LC_ALL", "fr_FR.UTF-8", 1);
    // Neither Japanese nor French is installed, so the search has to move on to the second entry,
    // German.
    setenv("LANGUAGE", "ja:de", 1);
    UseUserLanguage(dir_.path());
    EXPECT_EQ(TextLanguage(), "de");
    EXPECT_STREQ(Tr("Set"), "Übernehmen");
}

TEST_F(Catalogue, ARelativeFolderStaysWhereItWasWhenTheProgramMoves) {
    Install("de", kGerman);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(dir_.path()).parent_path());
    UseUserLanguage(std::filesystem::path(dir_.path()).filename().string());
    // Leaves the starting folder before the first lookup, since gettext opens catalogues only when
    // needed. A path kept relative would no longer lead to the file.
    std::filesystem::current_path("/");
    const std::string found = Tr("Set");
    std::filesystem::current_path(before);
    EXPECT_EQ(found, "Übernehmen");
}

TEST_F(Catalogue, WithoutACatalogueEverythingIsEnglish) {
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    UseUserLanguage(dir_.path());
    EXPECT_EQ(TextLanguage(), "en");
    EXPECT_STREQ(Tr("Set"), "Set");
    EXPECT_STREQ(TrN("%1 glyph differs", "%1 glyphs differ", 1), "%1 glyph differs");
}

TEST_F(Catalogue, OnlyTheMessagesFollowTheLanguage) {
    Install("de", kGerman);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    UseUserLanguage(dir_.path());
    // Files are read and written with the C rules for numbers.
    char text[16];
    // German number rules would print "1,5" here.
    std::snprintf(text, sizeof text, "%.1f", 1.5);
    EXPECT_STREQ(text, "1.5");
    EXPECT_STREQ(Tr("Set"), "Übernehmen");
    // The system's messages reach the terminal as UTF-8, not as "?".
    EXPECT_STREQ(nl_langinfo(CODESET), "UTF-8");
    // Byte E9h is a letter in Latin-1, but in UTF-8 it is only part of a longer sequence and must
    // not count as one.
    EXPECT_TRUE(std::isalpha('a') && !std::isalpha(0xE9));
}

} // namespace
} // namespace quillet
