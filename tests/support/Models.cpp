#include "support/Models.h"

#include "fontcore/FontData.h"
#include "fontcore/Model.h"

namespace quillet::test {

std::string PatchedStandard(std::initializer_list<std::pair<int, std::string>> patches) {
    std::string r(kStandardRecord);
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

} // namespace quillet::test
