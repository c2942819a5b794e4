// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/Models.h"

#include "base/Files.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"

namespace quillet::test {

// Prepares a Program for a test through its model table: StartOnStandard sets the defaults and
// applies the standard record from entry 1, and ApplyRecord, which sets no defaults itself, then
// switches to a variant in entry 2.
std::string PatchedStandard(std::initializer_list<std::pair<int, std::string>> patches) {
    std::string r(kStandardRecord);
    // A text overwrites as many columns as it is long, so {5, "12"} changes offsets 4 and 5 and
    // shifts nothing.
    for (const auto& [column, text] : patches)
        r.replace(static_cast<size_t>(column - 1), text.size(), text);
    return r;
}

void StartOnStandard(Program& p, Host& host) {
    InitDefaults(p);
    p.ModelCount = 1;
    p.ModelTable[1] = std::string(kStandardRecord);
    ApplyModel(p, host);
    NewFontSet(p, host);
}

void ApplyRecord(Program& p, Host& host, const std::string& record) {
    p.ModelTable[2] = record;
    p.ModelCount = 2;
    p.CurrentModel = 2;
    ApplyModel(p, host);
}

std::vector<std::string> GlyphLines(std::string_view content) {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(content))
        if (line.rfind("HD ", 0) == 0)
            lines.push_back(line);
    return lines;
}

} // namespace quillet::test
