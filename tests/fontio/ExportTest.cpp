// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/Export.h"

#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontio/PngSheet.h"
#include "support/Models.h"
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::fontio {
namespace {

// The status line tells what an export holds in one sentence.
TEST(ExportTest, TheSummarySaysWhatTheFileHolds) {
    test::TestHost host;
    Program p;
    test::StartOnStandard(p, host);
    // Font-B is put in force first, and its geometry, taken from p, supplies the dots expected in
    // the summaries.
    SelectFont(p, host, 1);
    const FontGeometry& b = p.Geometry(1);
    const std::string dots = std::to_string(b.SizeW) + " x " + std::to_string(b.SizeH) + " dots";
    // The sheet's size is taken from the layout function itself, so the expected text follows the
    // layout when that changes.
    const SheetLayout both = LayOutSheet(p, {0, 1});
    CodeMapBeside map;
    // Slot 0 is code 80h. The map is filled in directly here, and its path comes back word for
    // word in the summary.
    map.codes = {{0, U'\u20AC'}};
    map.path = "/tmp/euro.map";

    const struct {
        ExportFormat format;
        std::vector<int> fonts;
        bool withMap;
        std::string summary;
    } cases[] = {
        {ExportFormat::Bdf, {1}, false, "Font-B, 128 glyphs of " + dots},
        {ExportFormat::Bdf,
         {1},
         true,
         "Font-B, " + dots + ", the Unicode characters of /tmp/euro.map"},
        {ExportFormat::Png,
         {0, 1},
         false,
         "a sheet of " + std::to_string(both.width) + " x " + std::to_string(both.height) +
             " pixels"},
    };
    for (const auto& c : cases) {
        std::string bytes, summary, error;
        // An empty CodeMapBeside stands for no map. The summary then counts all 128 glyphs; with a
        // map it names the map's path instead.
        ASSERT_TRUE(MakeExport(p, c.format, c.fonts, "a.cgh", c.withMap ? map : CodeMapBeside{},
                               bytes, summary, error))
            << error;
        EXPECT_EQ(summary, c.summary);
        EXPECT_FALSE(bytes.empty());
    }

    std::string bytes, summary, error;
    // An empty list of fonts is refused with an error.
    EXPECT_FALSE(MakeExport(p, ExportFormat::Bdf, {}, "a.cgh", {}, bytes, summary, error));
    EXPECT_EQ(error, "no font to export");
}

} // namespace
} // namespace quillet::fontio
