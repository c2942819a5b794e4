// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"
#include "cli/ImportExport.h"
#include "fontio/CodeMap.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

namespace quillet::cli {
namespace {

// A font installed on the system, used for its Latin, Thai and Arabic letters. Without this file
// the imports below fail; they are not skipped.
const std::string kFreeSerif = "/usr/share/fonts/truetype/freefont/FreeSerif.ttf";

// The exit status and both streams of one run, apart, since the reports go to stdout and the notes
// about left-out or replaced characters to stderr.
struct Outcome {
    int status;
    std::string out, err;
};

// The import and encode commands on files in a temporary folder, run through RunCli. ReadBack
// turns the encoded bytes into text again, so a test can compare readable strings instead of codes
// that depend on the import.
struct TextCommandsTest : ::testing::Test {
    test::TempDir dir; // the program folder and the files

    TextCommandsTest() {
        dir.Write("Models.Dat", "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
    }

    // The second argument is what a command reads when it is given "-" for a file. It stays empty
    // for runs that name their files.
    Outcome Run(std::vector<std::string> args, const std::string& input = "") {
        std::istringstream in(input);
        Invocation invocation(std::move(args), dir.path());
        invocation.input = &in;
        std::ostringstream out, err;
        const int status = RunCli(invocation, out, err);
        return {status, out.str(), err.str()};
    }

    // The printer's bytes read back through the map, as UTF-8.
    std::string ReadBack(const std::string& bytes, const std::string& map) {
        // The map lists slots counted from 80h, while the printer's bytes are the codes
        // themselves, hence the 0x80 added below.
        std::vector<fontio::MapEntry> entries;
        std::string error;
        // EXPECT and not ASSERT, because a failed ASSERT returns without a value and this method
        // has to return a string.
        EXPECT_TRUE(fontio::ParseClusterMap(dir.Read(map), entries, error)) << error;
        std::map<int, std::u32string> codes;
        for (const fontio::MapEntry& e : entries)
            codes[0x80 + e.slot] = e.cluster;
        std::string text;
        // Must be unsigned. As a signed char a byte from 80h up would be negative and pass for
        // ASCII in the test below.
        for (unsigned char b : bytes) {
            // ASCII stands for itself. A code that the map does not list becomes a visible mark,
            // so that it shows up in the comparison instead of vanishing.
            if (b < 0x80)
                text += static_cast<char>(b);
            else if (codes.count(b))
                text += fontio::EncodeUtf8(codes[b]);
            else
                text += "<?>";
        }
        return text;
    }
};

TEST_F(TextCommandsTest, ATextGoesThroughImportAndEncodeIntoPrinterBytes) {
    // Euro signs, a Vietnamese price list (one word written decomposed), a
    // Thai line and an Arabic one with a price.
    const std::string text = "Ph\x6F\xCC\x9B\xCC\x89 b\xC3\xB2 45.000 \xE2\x82\xAB\n"
                             "C\xC3\xA0 ph\xC3\xAA 3,50 \xE2\x82\xAC\n"
                             "Total 7,00 \xE2\x82\xAC\n"
                             "\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB9\x81\xE0\xB8\x9F\xE0\xB9\x80"
                             "\xE0\xB8\xA2\xE0\xB9\x87\xE0\xB8\x99 60\n"
                             "\xD8\xB4\xD8\xA7\xD9\x8A 12\n";
    dir.Write("menu.txt", text);
    // Six Latin letters and signs, seven Thai clusters and three Arabic forms need 16 codes, 80h
    // to 80h + 15 = 8Fh. ASCII takes none, and the euro sign takes one although it occurs twice.
    const Outcome imported = Run({"import", "--font", kFreeSerif, "--text", dir.File("menu.txt"),
                                  "-o", dir.File("menu.cgh")});
    ASSERT_EQ(imported.status, kExitDone) << imported.err;
    // Nothing is left blank (a wide letter may be noted as squeezed).
    EXPECT_EQ(imported.err.find("blank"), std::string::npos) << imported.err;
    // ở ò ₫ à ê € (twice) ก า แ ฟ เ ย็ น, and sheen, alef, yeh in their forms.
    EXPECT_NE(imported.out.find("16 characters of FreeSerif.ttf in codes 80h to 8Fh"),
              std::string::npos)
        << imported.out;
    // No option asked for this file: import writes the map beside the font under the same base
    // name.
    const std::string map = dir.Read("menu.map");
    // The most frequent first; a cluster lists each code point.
    EXPECT_NE(map.find("\r\n80h  U+20AC  \xE2\x82\xAC\r\n"), std::string::npos) << map;
    // The Thai letter and the vowel sign above it share one cell, so one code stands for two code
    // points.
    EXPECT_NE(map.find("  U+0E22 U+0E47  \xE0\xB8\xA2\xE0\xB9\x87\r\n"), std::string::npos) << map;
    // Arabic letters are mapped by the shape they take in the word, not by the code point in the
    // text. Here sheen begins the word and alef follows joined to it.
    EXPECT_NE(map.find("  U+FEB7  "), std::string::npos) << map; // sheen initial
    EXPECT_NE(map.find("  U+FE8E  "), std::string::npos) << map; // alef final

    const Outcome encoded =
        Run({"encode", "--map", dir.File("menu.map"), dir.File("menu.txt"), "-o", dir.File("out")});
    ASSERT_EQ(encoded.status, kExitDone) << encoded.err;
    // The o with its two combining marks has become one byte, which reads back as the single code
    // point U+1EDF.
    const std::string bytes = dir.Read("out");
    EXPECT_NE(encoded.out.find(std::to_string(bytes.size()) + " bytes"), std::string::npos);
    // Read back: composed Vietnamese, Thai clusters whole, the Arabic line
    // right to left with its price in order.
    EXPECT_EQ(ReadBack(bytes, "menu.map"),
              "Ph\xE1\xBB\x9F b\xC3\xB2 45.000 \xE2\x82\xAB\n"
              "C\xC3\xA0 ph\xC3\xAA 3,50 \xE2\x82\xAC\n"
              "Total 7,00 \xE2\x82\xAC\n"
              "\xE0\xB8\x81\xE0\xB8\xB2\xE0\xB9\x81\xE0\xB8\x9F\xE0\xB9\x80"
              "\xE0\xB8\xA2\xE0\xB9\x87\xE0\xB8\x99 60\n"
              "12 \xEF\xBB\xB1\xEF\xBA\x8E\xEF\xBA\xB7\n");

    // The same from standard input, with CR LF line ends.
    const Outcome piped =
        Run({"encode", "-", "--crlf", "--map", dir.File("menu.map"), "-o", dir.File("crlf")}, text);
    ASSERT_EQ(piped.status, kExitDone) << piped.err;
    // The expected bytes are made from the first output, so the two runs may differ in their line
    // ends and in nothing else.
    std::string crlf;
    for (char b : bytes)
        crlf += b == '\n' ? std::string("\r\n") : std::string(1, b);
    EXPECT_EQ(dir.Read("crlf"), crlf);
}

// Goes through texts that import cannot take as they are: nothing to import, more characters than
// free cells, and broken UTF-8. The refused runs must leave no font file behind.
TEST_F(TextCommandsTest, ImportSaysWhatATextNeedsAndWhatDoesNotFit) {
    dir.Write("ascii.txt", "Only ASCII here\r\n");
    Outcome run = Run(
        {"import", "--font", kFreeSerif, "--text", dir.File("ascii.txt"), "-o", dir.File("a.cgh")});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "quillet-cli: import: " + dir.File("ascii.txt") +
                           ": the text holds only ASCII, which the printer has already: nothing "
                           "to import\n");
    EXPECT_FALSE(dir.Exists("a.cgh"));

    // Four characters, from FEh only two cells: the two rarest named.
    const std::string text =
        "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC \xC3\xA9\xC3\xA9 \xC2\xA3 \xC3\xA0";
    // Starting at FEh leaves two cells, FEh and FFh, for four characters. The euro sign occurs
    // three times and the e with acute twice; the other two occur once each and are the ones
    // named.
    run = Run(
        {"import", "--font", kFreeSerif, "--text", "-", "--start", "FE", "-o", dir.File("a.cgh")},
        text);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "quillet-cli: import: standard input: the text needs 4 cells and 2 are "
                       "free; the 2 rarest would be left out: U+00A3 \"\xC2\xA3\", U+00E0 "
                       "\"\xC3\xA0\" (--most-frequent takes the 2 most frequent)\n");
    EXPECT_FALSE(dir.Exists("a.cgh"));

    // The same text and the same cells, but now the user has agreed to the loss. The run succeeds,
    // and what was left out is still told on stderr.
    run = Run({"import", "--font", kFreeSerif, "--text", "-", "--start", "FE", "--most-frequent",
               "-o", dir.File("a.cgh")},
              text);
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(run.err, "quillet-cli: 2 rarest characters of the text left out: U+00A3 "
                       "\"\xC2\xA3\" U+00E0 \"\xC3\xA0\"\n");
    // The cells are filled by frequency: the euro sign gets FEh and the e with acute FFh.
    EXPECT_NE(dir.Read("a.map").find("FEh  U+20AC  \xE2\x82\xAC\r\nFFh  U+00E9  \xC3\xA9\r\n"),
              std::string::npos);

    // The last character is cut off after two of its three bytes. The error gives the offset where
    // it begins, counted from 0: three bytes of "ok " come before it.
    dir.Write("bad.txt", "ok \xE2\x82");
    run = Run(
        {"import", "--font", kFreeSerif, "--text", dir.File("bad.txt"), "-o", dir.File("b.cgh")});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err,
              "quillet-cli: import: " + dir.File("bad.txt") + ": invalid UTF-8 at byte offset 3\n");
}

TEST_F(TextCommandsTest, EncodeFailsWithoutWritingOrReplacesAndLists) {
    // A map line without the character in its third column is accepted; the code points are
    // enough.
    dir.Write("a.map", "80h  U+20AC\r\n");
    // The euro sign in the first line is in the map, the sharp s that begins the second is not.
    // The error must therefore count lines and columns, and the first line alone must not be
    // written.
    dir.Write("t.txt", "5 \xE2\x82\xAC\n\xC3\x9F!\n");
    Outcome run =
        Run({"encode", "--map", dir.File("a.map"), dir.File("t.txt"), "-o", dir.File("o")});
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.err, "quillet-cli: " + dir.File("t.txt") +
                           ": line 2, column 1: \"\xC3\x9F\" (U+00DF) is neither ASCII nor in "
                           "the map\n");
    // The first line could have been encoded, but a failed run leaves no part of the output.
    EXPECT_FALSE(dir.Exists("o"));

    run = Run({"encode", "--map", dir.File("a.map"), dir.File("t.txt"), "--replace", "?", "-o",
               dir.File("o")});
    ASSERT_EQ(run.status, kExitDone) << run.err;
    EXPECT_EQ(dir.Read("o"), "5 \x80\n?!\n");
    // A replacement does not fail the run, yet it is listed with the same place and character as
    // the error above.
    EXPECT_EQ(run.err, "quillet-cli: " + dir.File("t.txt") +
                           ": line 2, column 1: \"\xC3\x9F\" (U+00DF) replaced by \"?\"\n");

    // An option that is absent, two texts at once, or a replacement that is not ASCII. The last
    // one looks like one character but is two bytes in UTF-8, which the printer would not take for
    // one.
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"encode", dir.File("t.txt"), "-o", dir.File("o2")}, "encode: --map A.map is missing"},
        {{"encode", "--map", dir.File("a.map"), dir.File("t.txt")}, "encode: -o OUT is missing"},
        {{"encode", "--map", dir.File("a.map"), "x", "y", "-o", dir.File("o2")},
         "encode: give one text to encode, not \"x\" and \"y\""},
        {{"encode", "--map", dir.File("a.map"), "--replace", "\xC3\x9F", "-o", dir.File("o2")},
         "encode: --replace takes one ASCII character, not \"\xC3\x9F\""},
    };
    for (const Case& c : cases) {
        run = Run(c.args);
        EXPECT_EQ(run.status, kExitUsage);
        EXPECT_EQ(run.err, "quillet-cli: " + c.error + "\n");
    }
    // One character with two codes leaves open which byte to write, so such a map is refused as a
    // whole.
    dir.Write("twice.map", "80h  U+20AC\r\n81h  U+20AC\r\n");
    run = Run({"encode", "--map", dir.File("twice.map"), dir.File("t.txt"), "-o", dir.File("o2")});
    // Both lines are named, so the user can see which of the two to remove.
    EXPECT_EQ(run.err, "quillet-cli: " + dir.File("twice.map") +
                           ": line 2 lists U+20AC a second time (line 1 lists it first)\n");
    EXPECT_FALSE(dir.Exists("o2"));
}

} // namespace
} // namespace quillet::cli
