#include "nvmem/ui/DlgRead.h"

#include "nvmem/DlgRead.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace quillet::ui {

namespace {

void ShowList(QComboBox* box, const DialogList& list) {
    if (box->count() != static_cast<int>(list.items.size())) {
        box->clear();
        for (const std::string& item : list.items)
            box->addItem(QString::fromStdString(item));
    }
    if (box->currentIndex() != list.listIndex)
        box->setCurrentIndex(list.listIndex);
    box->setEnabled(list.enabled);
}

} // namespace

DlgReadWindow::DlgReadWindow(DlgRead& logic, QtHost& host, QWidget* parent)
    : TransferWindow(logic, host, parent, "DlgRead", QSize(409, 241)), read_(logic) {
    ready_ = Label("LblReady", {24, 12, 361, 41});
    loading_ = Label("LblLoading", {24, 12, 361, 41}, true);

    auto* frame = new QGroupBox(this);
    frame->setObjectName("FraRecFont");
    frame->setGeometry(24, 60, 145, 97);
    for (size_t i = 0; i < fonts_.size(); ++i) {
        auto* option = new QRadioButton(frame);
        option->setObjectName(QString("OptRecFont(%1)").arg(i));
        option->setGeometry(16, 12 + 26 * static_cast<int>(i), 121, 21);
        connect(option, &QRadioButton::toggled, this, [this, i](bool on) {
            if (on && !rendering_)
                Forward([this, i](Host&) { read_.OptRecFont_Click(static_cast<int>(i)); });
        });
        fonts_[i] = option;
    }

    from_ = Label("LblFromCode", {192, 76, 41, 21});
    startCode_ = new QComboBox(this);
    startCode_->setObjectName("CboStartCode");
    startCode_->setGeometry(240, 72, 81, 25);
    to_ = Label("LblToCode", {192, 116, 41, 21});
    endCode_ = new QComboBox(this);
    endCode_->setObjectName("CboEndCode");
    endCode_->setGeometry(240, 112, 81, 25);
    for (auto [box, start] : {std::pair{startCode_, true}, std::pair{endCode_, false}})
        connect(box, &QComboBox::currentIndexChanged, this, [this, start = start](int index) {
            if (rendering_)
                return;
            Forward([this, start, index](Host&) {
                if (start)
                    read_.CboStartCode_Click(index);
                else
                    read_.CboEndCode_Click(index);
            });
        });

    fontName_ = Label("LblFonts", {32, 176, 65, 21});
    code_ = Label("LblCode", {104, 176, 49, 21});
    start_ = Button("CmdStart", {64, 192, 105, 33}, [this](Host& h) { read_.CmdStart_Click(h); });
    start_->setDefault(true);
    stop_ = Button("CmdStop", {232, 192, 105, 33}, [this](Host& h) { read_.CmdStop_Click(h); });
    Render();
}

void DlgReadWindow::Render() {
    rendering_ = true;
    setWindowTitle(QString::fromStdString(read_.Caption));
    Show(ready_, read_.LblReady);
    for (size_t i = 0; i < fonts_.size(); ++i) {
        const DialogControl& option = read_.OptRecFont[i];
        fonts_[i]->setText(QString::fromStdString(option.text));
        fonts_[i]->setEnabled(option.enabled);
        if (static_cast<int>(i) == read_.chosenFont && !fonts_[i]->isChecked())
            fonts_[i]->setChecked(true);
    }
    Show(from_, read_.LblFromCode);
    Show(to_, read_.LblToCode);
    ShowList(startCode_, read_.CboStartCode);
    ShowList(endCode_, read_.CboEndCode);
    Show(loading_, read_.LblLoading);
    Show(fontName_, read_.LblFonts);
    Show(code_, read_.LblCode);
    Show(start_, read_.CmdStart);
    Show(stop_, read_.CmdStop);
    if (read_.focus == "CmdStop" && stop_->isEnabled() && !stop_->hasFocus())
        stop_->setFocus();
    rendering_ = false;
}

void DlgReadWindow::reject() {
    Forward([this](Host& h) { read_.CmdStop_Click(h); });
}

void DlgReadWindow::Register() {
    QtHost::RegisterDialog("DlgRead", [](ModalDialog& d, QtHost& host, QWidget* parent) {
        return new DlgReadWindow(static_cast<DlgRead&>(d), host, parent);
    });
}

} // namespace quillet::ui
