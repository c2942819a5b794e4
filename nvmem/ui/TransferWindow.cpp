#include "nvmem/ui/TransferWindow.h"

#include <QLabel>
#include <QPushButton>

namespace quillet::ui {

TransferWindow::TransferWindow(ModalDialog& logic, QtHost& host, QWidget* parent, const char* name,
                               QSize size)
    : ModalWindow(parent), logic_(logic), host_(host) {
    setObjectName(name);
    // A transfer ends by its own buttons only: no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    QFont f("Times New Roman");
    f.setPointSizeF(11.25);
    setFont(f);
    setFixedSize(size);
}

QLabel* TransferWindow::Label(const char* name, QRect place, bool loading) {
    auto* label = new QLabel(this);
    label->setObjectName(name);
    label->setGeometry(place);
    label->setWordWrap(true);
    if (loading) {
        QFont f = font();
        f.setPointSizeF(14.25);
        f.setBold(true);
        label->setFont(f);
        label->setAlignment(Qt::AlignCenter);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, QColor(255, 0, 0));
        label->setPalette(pal);
    } else {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    return label;
}

QPushButton* TransferWindow::Button(const char* name, QRect place,
                                    const std::function<void(Host&)>& click) {
    auto* button = new QPushButton(this);
    button->setObjectName(name);
    button->setGeometry(place);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, click] { Forward(click); });
    return button;
}

void TransferWindow::Show(QLabel* label, const DialogControl& control) {
    const QString text = QtText(control.text);
    if (label->text() != text)
        label->setText(text);
    label->setVisible(control.visible);
    label->setEnabled(control.enabled);
}

void TransferWindow::Show(QPushButton* button, const DialogControl& control) {
    const QString text = QString::fromStdString(control.text);
    if (button->text() != text)
        button->setText(text);
    button->setVisible(control.visible);
    button->setEnabled(control.enabled);
}

void TransferWindow::Forward(const std::function<void(Host&)>& handler) {
    try {
        handler(host_);
    } catch (...) {
        logic_.RequestClose();
    }
    Render();
    if (logic_.CloseRequested())
        done(QDialog::Accepted);
}

} // namespace quillet::ui
