// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for each control the user can reach: a name
// taken from what the user sees, never empty and never a control's internal
// name. The main window opens each window; the check runs while it shows.
#include "app/ui/GlyphGrid.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "ui/EveryWindow.h"
#include "ui/MainFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QSet>
#include <QtTest>

using namespace quillet;
using namespace quillet::ui;

namespace {

QString NameOf(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    return face ? face->text(QAccessible::Name) : QString();
}

// What a screen reader takes for the control's name: on this desktop a list
// gives its entry as name and is named by the label that stands for it.
QString LabelledAs(QWidget* w) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
    if (!face)
        return QString();
    const auto labels = face->relations(QAccessible::Label);
    return labels.isEmpty() ? face->text(QAccessible::Name)
                            : labels.first().first->text(QAccessible::Name);
}

// "window/control: name" for every control that takes the focus, or that the
// window lists in `alsoNamed`, and says nothing or an internal name.
QStringList BadNames(QWidget& window, const QStringList& alsoNamed = {}) {
    QStringList bad;
    QStringList objectNames;
    const QList<QWidget*> all = window.findChildren<QWidget*>();
    for (QWidget* w : all)
        if (!w->objectName().isEmpty())
            objectNames << w->objectName();
    for (QWidget* w : all) {
        if (w->focusPolicy() == Qt::NoFocus && !alsoNamed.contains(w->objectName()))
            continue;
        if (!w->isVisibleTo(&window))
            continue;
        const QString name = NameOf(w);
        if (name.trimmed().isEmpty() || objectNames.contains(name))
            bad << window.objectName() + "/" + w->objectName() + ": \"" + name + "\"";
    }
    return bad;
}

} // namespace

class AccessibleNameTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void everyControlIsNamedAsTheUserSeesIt() {
        MainFixture f;
        QStringList bad = BadNames(*f.window);
        QCOMPARE(NameOf(f.window->Grid()), QString("Glyphs"));

        QSet<QString> seen;
        QMap<QString, QString> said; // "window/control": what a screen reader says
        for (const char* command : {"MnuFileImportPicture", "MnuSetInterface"}) {
            const qsizetype before = seen.size();
            LookAtWindowsOpenedBy(
                *f.window, {command},
                [&](QDialog& w) {
                    bad << BadNames(w, {"PicPreview"});
                    for (QWidget* control : w.findChildren<QWidget*>())
                        said[w.objectName() + "/" + control->objectName()] = LabelledAs(control);
                },
                seen);
            QVERIFY2(seen.size() == before + 1, command);
        }
        QCOMPARE(said.value("DlgPicture/TxtPicture"), QString("Picture"));
        QCOMPARE(said.value("DlgPicture/TxtStart"), QString("First code"));
        QCOMPARE(said.value("DlgPicture/TxtThreshold"), QString("Threshold %"));
        QCOMPARE(said.value("DlgIF/CboCOMBaud"), QString("Baud rate"));
        QCOMPARE(said.value("DlgIF/CboLPTPort"), QString("Port No."));
        QVERIFY2(bad.isEmpty(), qPrintable(bad.join("\n")));
    }

    // The check itself: an unnamed box and one named by its control name are found.
    void anInternalOrEmptyNameIsFound() {
        QWidget window;
        window.setObjectName("W");
        auto* box = new QLineEdit(&window);
        box->setObjectName("TxtA");
        auto* other = new QLineEdit(&window);
        other->setObjectName("TxtB");
        other->setAccessibleName("TxtA");
        QCOMPARE(BadNames(window), QStringList({"W/TxtA: \"\"", "W/TxtB: \"TxtA\""}));
        box->setAccessibleName("Width");
        other->setAccessibleName("Height");
        QVERIFY(BadNames(window).isEmpty());
    }
};

QTEST_MAIN(AccessibleNameTest)
#include "AccessibleNameTest.moc"
