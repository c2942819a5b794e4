// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model registration window: renders DlgMkMdl and forwards its events.
#include "base/ui/CanvasWidget.h"
#include "base/ui/QtHost.h"

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace quillet {
class DlgMkMdl;
struct NumberList;
} // namespace quillet

namespace quillet::ui {

class DlgMkMdlWindow : public ModalWindow {
public:
    DlgMkMdlWindow(DlgMkMdl& logic, QtHost& host, QWidget* parent);
    void Render() override;

    QAction* Action(const std::string& name) const;

    static void Register();

protected:
    // The close box is File > Close; Esc does nothing, so that a stray key
    // never drops the administrator's work.
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Forward(const std::function<void()>& event);
    void BuildMenu();
    void BuildModelList(QWidget* area);
    void BuildFontLists(QWidget* area);
    void BuildAddress(QWidget* area);
    QComboBox* AddNumberList(QWidget* area, const QString& name, NumberList& list, bool hex,
                             QRect place);

    DlgMkMdl& logic_;
    QtHost& host_;
    std::map<std::string, QAction*> actions_;
    QLineEdit* name_ = nullptr;
    QListWidget* models_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* up_ = nullptr;
    QPushButton* down_ = nullptr;
    QPushButton* delete_ = nullptr;
    QCheckBox* ignore_ = nullptr;
    CanvasWidget* preview_ = nullptr;
    std::vector<std::pair<QComboBox*, const NumberList*>> lists_;
};

} // namespace quillet::ui
