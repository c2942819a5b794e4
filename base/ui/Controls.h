#pragma once
// Placing the controls of a dialog window: each gets its documented control
// name, its caption and its place in pixels.
#include <QRect>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quillet::ui {

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, QRect place);
QCheckBox* AddCheck(QWidget* parent, const QString& name, const QString& caption, QRect place);
QRadioButton* AddOption(QWidget* parent, const QString& name, const QString& caption, QRect place);
// A fixed drop-down list of the given entries.
QComboBox* AddList(QWidget* parent, const QString& name, const QStringList& entries, QRect place);

QStringList QtList(const std::vector<std::string>& entries);

// Sets a control's state from the logic without reporting it back as a user's change.
void ShowIndex(QComboBox* list, int index);
void ShowChecked(QCheckBox* box, bool checked);

} // namespace quillet::ui
