// SPDX-License-Identifier: GPL-3.0-or-later
// Hex font file reader: the first byte picks the model layout and font, the
// rest is the file. Every dot row must stay 24 characters of "0"/"1".
#include "FuzzHost.h"
#include "app/FileCommands.h"
#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace quillet;

namespace {

void UseLayout(Program& p, Host& host, uint8_t choice) {
    ModelFields f = ParseModelRecord(kStandardRecord);
    f.RowScan = choice & 1;
    f.MsbFirst = choice & 2;
    FontGeometry& g = (choice & 4) ? f.FontB : f.FontA;
    g.SizeH = 5 + (choice >> 3) % 20;
    g.BytesColH = 1 + (choice >> 3) % 3;
    g.BytesRowW = 1 + (choice >> 5) % 2;
    g.BytesRowH = 5 + (choice >> 3) % 20;
    p.ModelTable[1] = FormatModelRecord(f);
    p.ModelCount = 1;
    p.CurrentModel = 1;
    p.CurrentFont = 0;
    ApplyModel(p, host);
    if (choice & 4)
        SelectFont(p, host, 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::FuzzHost host;
    static Program& p = *[] {
        auto* q = new Program;
        InitDefaults(*q);
        NewFontSet(*q, host);
        return q;
    }();
    if (size == 0)
        return 0;
    static int layout = -1;
    if (layout != data[0]) // applying a model redraws every cell: only when it changes
        UseLayout(p, host, data[0]);
    layout = data[0];
    const std::string_view content(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] & 0x80) {
        // Now and then through the file, the open path and the career list.
        const std::string path = JoinPath(fuzz::ScratchFolder(), "input.cgh");
        fuzz::WriteInput(path, content);
        LoadFontFile(p, host, path, kFromOpenDialog);
    } else {
        StoreGlyphLines(p, content);
    }
    for (int slot = 0; slot < 128; ++slot)
        for (int r = 1; r <= 24; ++r) {
            const std::string& row = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(r)];
            if (row.size() != 24 || row.find_first_not_of("01") != std::string::npos) {
                std::fprintf(stderr, "slot %d row %d: [%s]\n", slot, r, row.c_str());
                std::abort();
            }
        }
    return 0;
}
