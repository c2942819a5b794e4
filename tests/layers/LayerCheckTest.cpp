// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayerCheck.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quillet::layers {
namespace {

// Writes one small source file into a temporary directory, runs CheckIncludes over it with the
// folder order below, and compares the findings with the case. An empty why expects no finding;
// any other expects exactly one, with that reason. Lower folders come first in the order, and the
// bar puts nvmem and editors on one level.
constexpr const char* kOrder = "base fontcore link nvmem|editors app";

struct IncludeCase {
    const char* file;
    const char* include;
    const char* why; // empty: allowed
};

class LayerCheckTest : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(LayerCheckTest, JudgesOneInclude) {
    const IncludeCase& c = GetParam();
    test::TempDir dir;
    const std::filesystem::path file = std::filesystem::path(dir.path()) / c.file;
    std::filesystem::create_directories(file.parent_path());
    // The quoted include lands on the fourth line, the number expected back below, and the blanks
    // around its # must not hide it. The temporary stream closes at the semicolon, so the file is
    // complete before the check reads it.
    std::ofstream(file) << "#pragma once\n// a comment\n#include <vector>\n  #  include \""
                        << c.include << "\"\n";

    const auto found = CheckIncludes(dir.path(), kOrder);
    if (std::string(c.why).empty()) {
        // The streamed text is evaluated only on failure, so front() is not called on an empty
        // result.
        EXPECT_TRUE(found.empty()) << found.front().file << ": " << found.front().why;
        return;
    }
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].file, c.file);
    EXPECT_EQ(found[0].line, 4);
    EXPECT_EQ(found[0].included, c.include);
    EXPECT_EQ(found[0].why, c.why);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LayerCheckTest,
    ::testing::Values(
        IncludeCase{"fontcore/A.cpp", "base/Program.h", ""},
        IncludeCase{"fontcore/A.cpp", "fontcore/B.h", ""},
        IncludeCase{"app/ui/Main.cpp", "base/ui/QtHost.h", ""},
        IncludeCase{"app/ui/Main.cpp", "app/MainForm.h", ""},
        IncludeCase{"tests/link/T.cpp", "fontcore/Model.h", ""},
        IncludeCase{"base/Program.h", "other/Thing.h", ""},
        IncludeCase{"fontcore/A.cpp", "app/Career.h", "app/ sits above fontcore/"},
        IncludeCase{"base/ui/QtHost.h", "app/ui/Main.h", "app/ sits above base/"},
        IncludeCase{"nvmem/A.cpp", "editors/B.h", "editors/ and nvmem/ stand side by side"},
        IncludeCase{"link/A.cpp", "link/ui/DlgIF.h", "only a ui/ folder may include a ui/ header"},
        IncludeCase{"tests/fontcore/T.cpp", "app/MainForm.h", "app/ sits above fontcore/"}));

} // namespace
} // namespace quillet::layers
