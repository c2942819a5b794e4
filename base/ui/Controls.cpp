#include "base/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace quillet::ui {

namespace {

template <class W> W* Place(W* widget, const QString& name, QRect place) {
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

} // namespace

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                 Qt::Alignment align) {
    auto* label = Place(new QLabel(text, parent), name, place);
    label->setAlignment(align);
    return label;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    auto* button = Place(new QPushButton(caption, parent), name, place);
    // Only the dialog's default button answers Enter.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* AddCheck(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    return Place(new QCheckBox(caption, parent), name, place);
}

QRadioButton* AddOption(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    return Place(new QRadioButton(caption, parent), name, place);
}

QComboBox* AddList(QWidget* parent, const QString& name, const QStringList& entries, QRect place) {
    auto* list = Place(new QComboBox(parent), name, place);
    list->addItems(entries);
    list->setEditable(false);
    list->setMaxVisibleItems(16);
    return list;
}

QStringList QtList(const std::vector<std::string>& entries) {
    QStringList list;
    for (const std::string& entry : entries)
        list << QString::fromStdString(entry);
    return list;
}

void ShowIndex(QComboBox* list, int index) {
    if (list->currentIndex() == index)
        return;
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

void ShowChecked(QCheckBox* box, bool checked) {
    if (box->isChecked() == checked)
        return;
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

} // namespace quillet::ui
