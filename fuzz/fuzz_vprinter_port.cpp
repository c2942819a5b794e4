// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer's parallel port registers: any sequence of register
// reads and writes from a host, with faults, delays and the XFlag answer
// changed on the way. Registers read as bytes, the memory keeps its size,
// the answer queue its bound, and every strobed byte is counted once.
#include "PrinterModel.h"
#include "VirtualPrinterPort.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    vprinter_reset();
    constexpr int32_t kBase = 0x378;
    int64_t counts[8] = {};
    for (size_t i = 0; i + 1 < size; i += 2) {
        const uint8_t op = data[i], arg = data[i + 1];
        switch (op & 7) {
        case 0:
        case 1:
        case 2: // register writes, the control register most often
            OutB(kBase + (op & 7) % 3 + ((op & 7) == 1 ? 1 : 0), arg);
            break;
        case 3:
        case 4: {
            const int32_t v = InpB(kBase + arg % 4);
            if (v < 0 || v > 0xFF)
                std::abort();
            break;
        }
        case 5:
            vprinter_set_faults(arg & 63);
            break;
        case 6:
            vprinter_set_delays(arg & 3, (arg >> 2) & 3, (arg >> 4) & 3);
            break;
        case 7:
            if (arg & 1)
                vprinter_set_xflag((arg >> 1) & 1);
            else
                vprinter_set_answering((arg >> 1) % 3);
            break;
        }
    }
    vprinter_counts(counts, 8);
    uint8_t top = 0;
    if (vprinter_nv_read(0x3FFFF, &top, 1) != 1 || vprinter_nv_read(0x40000, &top, 1) != 0 ||
        vprinter_answer_left() < 0 ||
        static_cast<size_t>(vprinter_answer_left()) > vprinter::kAnswerQueueLimit ||
        counts[0] != vprinter_bytes_received() || counts[0] > static_cast<int64_t>(size))
        std::abort();
    return 0;
}
