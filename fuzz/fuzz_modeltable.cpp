// SPDX-License-Identifier: GPL-3.0-or-later
// Model table reader: any file content, then every model read is applied.
#include "FuzzHost.h"
#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "fontcore/ModelTable.h"

#include <cstdint>
#include <cstdlib>

using namespace quillet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHost host;
    static Program p;
    // The program outlives one input, so it is reset here before the next table is read.
    InitDefaults(p);
    p.ProgramFolder = fuzz::ScratchFolder();
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    fuzz::WriteInput(JoinPath(p.ProgramFolder, kModelTableFile), content);
    ReadModelTable(p, host);
    // The count bounds the indexes of the loop below, so it is checked first.
    if (p.ModelCount < 0 || p.ModelCount > kModelTableSize)
        std::abort();
    for (int i = 1; i <= p.ModelCount; ++i) {
        // The verdict is dropped on purpose: a record is parsed, formatted and applied even when
        // it is not valid, and each call only has to return.
        ModelRecordIsValid(p.ModelTable[static_cast<size_t>(i)]);
        FormatModelRecord(ParseModelRecord(p.ModelTable[static_cast<size_t>(i)]));
        p.CurrentModel = i;
        ApplyModel(p, host);
    }
    return 0;
}
