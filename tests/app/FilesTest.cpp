// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Files.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace quillet;
using quillet::test::TempDir;

// Checks the file helpers by value and against real files: line splitting, whole-file reads,
// atomic replacement and path handling. The tests share no state; those that touch the disk make
// their own TempDir, so they can run in any order.
TEST(Files, SplitLinesTakesCrLfAndBareLf) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\n", {"a", ""}},
        {"a\rb\n", {"a\rb"}}, // a lone CR is not a line break
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitLines(c.text), c.lines) << c.text;
}

TEST(Files, ReadRefusesWhatIsNotARegularFile) {
    TempDir dir;
    // A plain blocking open of a FIFO for reading waits for a writer, and none exists here, so a
    // reader that did not rule the pipe out would hang the test run.
    ASSERT_EQ(::mkfifo(dir.File("pipe.cgh").c_str(), 0600), 0);
    std::string content = "old";
    EXPECT_FALSE(ReadWholeFile(dir.File("pipe.cgh"), content)); // must not block
    EXPECT_FALSE(ReadWholeFile(dir.path(), content));
    EXPECT_FALSE(ReadWholeFile(dir.File("missing"), content));
    // The length 3 is given because a string built from the literal alone would end at the NUL and
    // hold just "a".
    dir.Write("f", std::string("a\0b", 3));
    EXPECT_TRUE(ReadWholeFile(dir.File("f"), content));
    EXPECT_EQ(content, std::string("a\0b", 3));
}

TEST(Files, AtomicWriteReplacesAndKeepsPermissions) {
    TempDir dir;
    dir.Write("x", "old");
    ::chmod(dir.File("x").c_str(), 0600);
    EXPECT_TRUE(WriteFileAtomically(dir.File("x"), "new"));
    EXPECT_EQ(dir.Read("x"), "new");
    struct stat st {};
    ::stat(dir.File("x").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(WriteFileAtomically(dir.File("no/such/folder"), "x"));
}

TEST(Files, FileNameOfTakesTheLastSeparator) {
    EXPECT_EQ(FileNameOf("/home/u/Fonts/a.cgh"), "a.cgh");
    EXPECT_EQ(FileNameOf("C:\\Fonts\\b.CGH"), "b.CGH");
    EXPECT_EQ(FileNameOf("plain"), "plain");
    EXPECT_EQ(JoinPath("/a", "b"), "/a/b");
    EXPECT_EQ(JoinPath("/a/", "b"), "/a/b");
}
