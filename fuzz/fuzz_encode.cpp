// SPDX-License-Identifier: GPL-3.0-or-later
// encode: the input up to the first NUL is a code map, the rest the text.
// Whatever the bytes (invalid UTF-8, bidi controls, lone marks, Arabic forms
// the map lacks), the encoder succeeds or fails with a message, and what it
// writes holds only ASCII and the map's codes.
#include "text/Encode.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

using namespace quillet::text;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t cut = input.find('\0');
    const std::string_view map = input.substr(0, cut);
    const std::string_view text = cut == std::string_view::npos ? "" : input.substr(cut + 1);
    PrinterCodes codes;
    std::string error, bytes;
    if (!ReadPrinterCodes(map, codes, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    std::set<unsigned char> allowed;
    for (const auto& [cluster, code] : codes.codes)
        allowed.insert(code);
    std::vector<Replaced> replaced;
    for (const bool replace : {false, true}) {
        EncodeOptions options;
        if (replace)
            options.replacement = '?';
        if (!EncodeText(text, codes, options, bytes, replaced, error)) {
            if (error.empty() || !bytes.empty())
                std::abort();
            continue;
        }
        for (unsigned char b : bytes)
            if (b >= 0x80 && !allowed.count(b))
                std::abort();
    }
    return 0;
}
