// SPDX-License-Identifier: GPL-3.0-or-later
// The virtual printer's commands on its standard input: any lines. Each is
// answered "ok" or "error", a "show" that succeeds gives two digits a byte,
// and nothing reaches the file system (dump and load only check their
// stretch here).
#include "Commands.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static vprinter::PrinterModel model(0x8000);
    model.Reset();
    const vprinter::CommandFiles files{
        [](const std::string&, unsigned long address, unsigned long length) {
            return vprinter::InsideNv(model, address, length);
        },
        [](const std::string&, unsigned long address) {
            return vprinter::InsideNv(model, address, 0);
        }};
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string line;
    bool quit = false;
    while (std::getline(in, line)) {
        std::string answer;
        if (!vprinter::HandleCommand(model, files, line, answer, quit))
            continue;
        if (answer.rfind("ok", 0) != 0 && answer.rfind("error", 0) != 0)
            std::abort();
        std::istringstream words(line);
        std::string cmd, address, length;
        words >> cmd >> address >> length;
        unsigned long n = 0;
        if (cmd == "show" && answer.rfind("ok ", 0) == 0 &&
            (!vprinter::ParseHex(length, n) || answer.size() != 3 + 2 * n ||
             n > vprinter::kShowLimit))
            std::abort();
    }
    if (model.Nv().size() != 0x8000)
        std::abort();
    return 0;
}
