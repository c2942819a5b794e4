// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A silent host for the fuzz targets: no windows, no waiting, dialogs answer at once.
#include "base/Host.h"

#include <string>
#include <string_view>

namespace quillet::fuzz {

class FuzzHost : public Host {
public:
    MsgAnswer MessageBox(const MessageBoxRequest& request) override {
        return request.defaultButton;
    }
    FileDialogResult OpenFileDialog(const FileDialogRequest&) override { return {}; }
    FileDialogResult SaveFileDialog(const FileDialogRequest&) override { return {}; }
    void DoEvents() override {}
    int64_t NowMs() override { return now_; }
    void WaitUntil(int64_t deadlineMs) override {
        if (deadlineMs > now_)
            now_ = deadlineMs;
    }
    LocalDateTime LocalTime() override { return {}; }
    void SetHourglass(bool) override {}
    // Closes every dialog right after it has loaded.
    void RunModal(ModalDialog& dialog) override;

private:
    int64_t now_ = 0;
};

// A private folder for files the targets write; created once, kept for the run.
const std::string& ScratchFolder();

// Writes one input to a file quickly (no sync); aborts when it cannot.
void WriteInput(const std::string& path, std::string_view content);

} // namespace quillet::fuzz
