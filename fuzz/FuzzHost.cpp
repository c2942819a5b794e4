// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace quillet::fuzz {

void FuzzHost::RunModal(ModalDialog& dialog) {
    dialog.ResetClose();
    dialog.Load(*this);
}

const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string tmpl =
            (std::filesystem::temp_directory_path() / "quillet-fuzz-XXXXXX").string();
        // mkdtemp replaces the six X in place, so it gets the string's own writable buffer.
        if (!::mkdtemp(tmpl.data()))
            std::abort();
        return tmpl;
    }();
    return folder;
}

void WriteInput(const std::string& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    // A stream that failed to open or write stays failed, so this one test covers all the steps
    // before a reader opens the file.
    if (!out.flush())
        std::abort();
}

} // namespace quillet::fuzz
