// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer's command parser: any bytes from a host. The first
// byte picks how the printer answers; the memory keeps its size, the answer
// queue its bound, and every byte is counted once.
#include "PrinterModel.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vprinter::PrinterModel model(0x8000);
    model.Reset();
    if (size == 0)
        return 0;
    using A = vprinter::PrinterModel::Answering;
    model.answering = data[0] % 3 == 0 ? A::Full : data[0] % 3 == 1 ? A::Empty : A::Unended;
    model.silent = (data[0] & 0x80) != 0;
    std::array<uint8_t, 20> block = vprinter::kDefaultClearBlock;
    if (data[0] & 0x40)
        vprinter::ParseClearBlock(
            std::string_view(reinterpret_cast<const char*>(data + 1), size > 40 ? 40 : size - 1),
            block);
    model.clearBlock = block;
    for (size_t i = 1; i < size; ++i)
        model.Feed(data[i]);
    if (model.Nv().size() != 0x8000 || model.Answer().size() > vprinter::kAnswerQueueLimit ||
        model.bytesReceived != size - 1)
        std::abort();
    return 0;
}
