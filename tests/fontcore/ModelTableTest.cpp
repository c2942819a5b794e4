// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/ModelTable.h"
#include "fontcore/Model.h"

#include "base/Program.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

using namespace quillet;
using quillet::test::TempDir;
using quillet::test::TestHost;

namespace {

// Checks how the model table is read from and written to Models.Dat, and how a model is found in
// it by name. The fixture gives each test a new Program whose ProgramFolder is a temporary
// directory, so reading and writing meet in the same file there. Read() writes the given text and
// reads it back into p, while host collects the messages and the waiting time. Slot 1 of the table
// holds the standard record, which is not in the file, so the file's first record lands in slot 2
// and ModelCount is one more than the records read.
const std::string kHeader = "QL    Model data for Quillet   01-02-2026   03:04:05";
// A record is 72 characters: 10 of name, 2 flag letters, 24 digits for each of two fonts, 8 for
// the address and 4 for the data length.
const std::string kRecB =
    "ModelB    RT008016007015008002001016000000000000000000000000000200000800";

struct ModelTableTest : ::testing::Test {
    TempDir dir;
    Program p;
    TestHost host;
    ModelTableTest() { p.ProgramFolder = dir.path(); }
    bool Read(const std::string& content) {
        dir.Write("Models.Dat", content);
        return ReadModelTable(p, host);
    }
};

// The number goes over the two blanks after "ModelB", so a record keeps its 72 characters while 10
// + i has two digits, up to n = 90.
std::string Records(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        std::string r = kRecB;
        r.replace(6, 2, std::to_string(10 + i));
        out += r + "\r\n";
    }
    return out;
}

} // namespace

TEST_F(ModelTableTest, HeaderOnlyGivesStandardAloneAndShowsCount) {
    EXPECT_TRUE(Read(kHeader + "\r\n"));
    EXPECT_EQ(p.ModelCount, 1);
    EXPECT_EQ(p.ModelTable[1], kStandardRecord);
    EXPECT_EQ(p.ModelTable[2], "");
    EXPECT_EQ(p.Title.LblMessage, "Models=  1 ");
    EXPECT_EQ(host.totalWaitedMs, 300);
}

TEST_F(ModelTableTest, RecordsAreStoredUnchangedWithCrLfOrBareLf) {
    // Three line ends in one file: a bare LF after the header, CR LF after the first record and
    // none after the last.
    EXPECT_TRUE(Read("ql lower case header\n" + kRecB + "\r\n" + kRecB));
    EXPECT_EQ(p.ModelCount, 3);
    EXPECT_EQ(p.ModelTable[2], kRecB);
    EXPECT_EQ(p.ModelTable[3], kRecB);
    EXPECT_EQ(p.Title.LblMessage, "Models=  3 ");
}

TEST_F(ModelTableTest, BadHeaderOrMissingFileLeavesTableEmpty) {
    for (const std::string& content :
         {std::string(""), std::string("Q\r\n"), "XL" + kHeader.substr(2)}) {
        p.ModelCount = 0;
        EXPECT_FALSE(Read(content + "\r\n" + kRecB + "\r\n")) << content;
        EXPECT_EQ(p.ModelCount, 0);
        // A refused header keeps even the standard record out of the table.
        EXPECT_EQ(p.ModelTable[1], "");
    }
    EXPECT_FALSE(Read("")); // empty file
    std::remove(dir.File("Models.Dat").c_str());
    EXPECT_FALSE(ReadModelTable(p, host));
    EXPECT_EQ(p.ModelCount, 0);
    EXPECT_EQ(p.Title.LblMessage, "Get model data...");
}

TEST_F(ModelTableTest, WrongLengthLineFailsButKeepsEarlierRecords) {
    struct Case {
        const char* what;
        std::string tail;
    } cases[] = {
        {"empty line after last record", kRecB + "\r\n\r\n"},
        {"71 characters", kRecB + "\r\n" + kRecB.substr(1) + "\r\n"},
        {"73 characters", kRecB + "\r\n" + kRecB + "X\r\n"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Read(kHeader + "\r\n" + c.tail)) << c.what;
        // The standard record plus the one before the bad line. One CR LF ends a record; a second
        // makes a line of length 0, which is refused.
        EXPECT_EQ(p.ModelCount, 2) << c.what;
        EXPECT_EQ(p.ModelTable[1], kStandardRecord);
        EXPECT_EQ(p.ModelTable[2], kRecB);
    }
}

TEST_F(ModelTableTest, ReadsAtMostFifteenRecords) {
    EXPECT_TRUE(Read(kHeader + "\r\n" + Records(20)));
    // The standard record and 15 from the file. Slot 16 holds the 15th, made with i = 14, hence 10
    // + 14 = 24; the five after it cause no failure.
    EXPECT_EQ(p.ModelCount, 16);
    EXPECT_EQ(p.ModelTable[16].substr(0, 8), "ModelB24");
    EXPECT_EQ(p.Title.LblMessage, "Models=  16 ");
}

TEST_F(ModelTableTest, RecordOfSeventyTwoCharactersWithNonAsciiName) {
    // "Drücker" and three blanks are 10 characters but 11 bytes, so this record has 73 bytes and
    // is still accepted: the length is counted in characters.
    const std::string rec = "Drücker   " + kRecB.substr(10);
    EXPECT_TRUE(Read(kHeader + "\r\n" + rec + "\r\n"));
    EXPECT_EQ(p.ModelCount, 2);
    EXPECT_EQ(p.ModelTable[2], rec);
}

TEST_F(ModelTableTest, WriteThenReadRestoresTheTable) {
    std::vector<std::string> list{std::string(kStandardRecord), kRecB,
                                  "Third     " + kRecB.substr(10)};
    p.CurrentModel = 1;
    EXPECT_TRUE(WriteModelTable(p, host, list));
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "Model data was stored.");
    EXPECT_EQ(host.messages[0].title, "Registration of Model");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Information);
    // The standard record, list[0], is left out, and the header's date and time come from the
    // host's clock.
    EXPECT_EQ(dir.Read("Models.Dat"), "QL    Model data for Quillet   12-15-2026   09:05:07\r\n" +
                                          list[1] + "\r\n" + list[2] + "\r\n");
    EXPECT_EQ(p.ModelCount, 3);

    Program fresh;
    fresh.ProgramFolder = dir.path();
    EXPECT_TRUE(ReadModelTable(fresh, host));
    EXPECT_EQ(fresh.ModelCount, 3);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(fresh.ModelTable[i], list[i - 1]);
}

TEST_F(ModelTableTest, WriteOfStandardAloneIsHeaderOnly) {
    EXPECT_TRUE(WriteModelTable(p, host, {std::string(kStandardRecord)}));
    EXPECT_EQ(dir.Read("Models.Dat"), ModelTableHeader(host.localTime) + "\r\n");
    Program fresh;
    fresh.ProgramFolder = dir.path();
    EXPECT_TRUE(ReadModelTable(fresh, host));
    EXPECT_EQ(fresh.ModelCount, 1);
}

TEST_F(ModelTableTest, FailedWriteKeepsOldFileAndTable) {
    ASSERT_TRUE(Read(kHeader + "\r\n" + kRecB + "\r\n"));
    {
        // The header line alone is longer than 16, so the write cannot finish. The limit ends with
        // this block.
        quillet::test::FileSizeLimit limit(16);
        EXPECT_FALSE(WriteModelTable(p, host, {std::string(kStandardRecord)}));
    }
    ASSERT_EQ(host.messages.size(), 1u);
    EXPECT_EQ(host.messages[0].text, "It failed in the registration of the model.");
    EXPECT_EQ(host.messages[0].title, "Error!!");
    EXPECT_EQ(host.messages[0].icon, MsgIcon::Warning);
    EXPECT_EQ(p.ModelCount, 2);
    EXPECT_EQ(dir.Read("Models.Dat"), kHeader + "\r\n" + kRecB + "\r\n");
    int files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
        ++files;
    EXPECT_EQ(files, 1) << "no temporary file is left behind";
}

// A name finds its model with blanks trimmed and in any letter case, the
// first of the table when two match; the model in force gives its name.
TEST_F(ModelTableTest, ModelsAreFoundByNameInAnyCase) {
    const std::string recNarrow = "Narrow" + kRecB.substr(6);
    // "ModelB" stands in slots 2 and 4, and the lookup gives 2. Slots count from 1, which leaves 0
    // to mean no match; part of a name, such as "Mode", is no match.
    ASSERT_TRUE(Read(kHeader + "\r\n" + kRecB + "\r\n" + recNarrow + "\r\n" + kRecB + "\r\n"));
    const struct {
        const char* name;
        int index;
    } cases[] = {{"Standard", 1}, {"STANDARD", 1}, {"modelb", 2}, {"  ModelB ", 2},
                 {"NARROW", 3},   {"Narrow x", 0}, {"Mode", 0},   {"", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ModelIndexNamed(p, c.name), c.index) << c.name;
    EXPECT_TRUE(SameModelName(" narrow", "NARROW  "));
    EXPECT_FALSE(SameModelName("narrow", "narrower"));
    p.CurrentModel = 3;
    EXPECT_EQ(ModelName(p), "Narrow");
}
