// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plays the user of modal windows: every few milliseconds the next step looks
// for its window (a visible top-level widget of that name) and acts on it
// once. A step may open a nested window; the steps after it act there, which
// is why a step runs from a timer of its own: Qt does not fire a timer again
// while its own handler is still running.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

namespace quillet::ui {

struct UserStep {
    QString window;
    std::function<void(QWidget&)> act;
};

class ScriptedUser {
public:
    explicit ScriptedUser(std::vector<UserStep> steps) : steps_(std::move(steps)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }
    bool Done() const { return next_ == steps_.size(); }

private:
    void Poll() {
        if (Done())
            return;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible() || w->objectName() != steps_[next_].window)
                continue;
            auto act = steps_[next_++].act;
            QTimer::singleShot(0, w, [act, w] { act(*w); });
            return;
        }
    }
    std::vector<UserStep> steps_;
    size_t next_ = 0;
    QTimer timer_;
};

} // namespace quillet::ui
