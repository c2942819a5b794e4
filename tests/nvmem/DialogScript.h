// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user of a transfer dialog: steps taken one at a time whenever the
// dialog waits for the user, and what its LblLoading showed while it ran.
#include "support/TestHost.h"

#include <functional>
#include <string>
#include <vector>

namespace quillet::test {

template <class Dialog> class DialogScript {
public:
    using Step = std::function<void(Dialog&, Host&)>;

    static Step Start() {
        return [](Dialog& d, Host& host) { d.CmdStart_Click(host); };
    }
    static Step Stop() {
        return [](Dialog& d, Host& host) { d.CmdStop_Click(host); };
    }

    // The steps, in order; a dialog still open after the last one fails the test.
    std::vector<Step> steps{Start()};
    // Runs at every DoEvents while a step runs (the user at work meanwhile).
    std::function<void(Dialog&, Host&)> meanwhile;

    // Texts LblLoading showed, each once, in order.
    std::vector<std::string> loadingTexts;
    // The dialog's state after each step.
    std::vector<Dialog> after;
    int opened = 0;

    void Attach(TestHost& host) {
        host.onModalIdle = [this, &host](ModalDialog& modal) {
            auto* dialog = dynamic_cast<Dialog*>(&modal);
            if (!dialog)
                return false;
            if (next_ == 0)
                ++opened;
            if (next_ >= steps.size())
                return false;
            open_ = dialog;
            steps[next_++](*dialog, host);
            Record();
            after.push_back(*dialog);
            open_ = nullptr;
            if (dialog->CloseRequested())
                next_ = 0;
            return true;
        };
        auto previous = host.onDoEvents;
        host.onDoEvents = [this, &host, previous] {
            if (previous)
                previous();
            if (!open_)
                return;
            Record();
            if (meanwhile)
                meanwhile(*open_, host);
        };
    }

private:
    void Record() {
        const auto& label = open_->LblLoading;
        if (label.visible && (loadingTexts.empty() || loadingTexts.back() != label.text))
            loadingTexts.push_back(label.text);
    }

    Dialog* open_ = nullptr;
    size_t next_ = 0;
};

} // namespace quillet::test
