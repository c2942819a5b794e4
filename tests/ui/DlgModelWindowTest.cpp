// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "editors/DlgModel.h"
#include "editors/ui/DlgModel.h"
#include "support/Models.h"
#include "ui/MainFixture.h"
#include "ui/ScriptedUser.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

using namespace quillet;
using namespace quillet::ui;

namespace {

// Checks how a model is chosen and what the choice does to the program. One test opens the dialog
// directly and looks at its list; the others go through the main window with a fixture that adds a
// usable and a broken model to Standard, and script the user's clicks. The list counts from 0 and
// the model table from 1, so list entry 1 is model 2 throughout.
template <class T> T* Child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

// Zeros in positions 37 to 60 clear the whole Font-B part, which makes Slim a model with one font.
const std::string kSlim = test::PatchedStandard({{1, "Slim      "}, {37, std::string(24, '0')}});
// Position 61 starts the address digits; with 03 there the record still gets into the list but is
// refused when it is set.
const std::string kBroken = test::PatchedStandard({{1, "Broken    "}, {61, "03"}});

struct ModelsFixture : MainFixture {
    ModelsFixture()
        : MainFixture([](Program& p, Host&) {
              p.ModelTable[2] = kSlim;
              p.ModelTable[3] = kBroken;
              p.ModelCount = 3;
          }) {}
    // Chooses list entry `index` in the dialog and presses the button.
    void Choose(int index, const char* button, std::vector<UserStep> more = {}) {
        // Index and button are captured by value, because the step runs later, once the dialog is
        // up.
        std::vector<UserStep> steps{{"DlgModel", [index, button](QWidget& w) {
                                         Child<QComboBox>(w, "CboModel")->setCurrentIndex(index);
                                         QTest::mouseClick(Child<QPushButton>(w, button),
                                                           Qt::LeftButton);
                                     }}};
        // Further steps come after the button press, for windows that the press itself brings up.
        steps.insert(steps.end(), more.begin(), more.end());
        ScriptedUser user(std::move(steps));
        // The scripted user must already exist here, since it has to answer the dialog this opens.
        window->Action("MnuSetModel")->trigger();
        QVERIFY(user.Done());
    }
};

} // namespace

class DlgModelWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void namesAndList() {
        Program p;
        VirtualClockHost host;
        test::StartOnStandard(p, host);
        p.ModelTable[2] = kSlim;
        p.ModelCount = 2;
        // Set before Form_Load, so that the list opens on the current model: 2 in the table, index
        // 1 in the list.
        p.CurrentModel = 2;
        DlgModel logic(p);
        DlgModelWindow w(logic, host, nullptr);
        logic.Form_Load(host);
        w.Render();
        w.show();
        QVERIFY(IsFixedDialog(w, "DlgModel", "Model Setting"));
        QCOMPARE(Child<QLabel>(w, "LblMessage")->text(), QString("Select the model."));
        auto* list = Child<QComboBox>(w, "CboModel");
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->itemText(0), QString(" Standard"));
        QCOMPARE(list->itemText(1), QString(" Slim"));
        QCOMPARE(list->currentIndex(), 1);
        QVERIFY(Child<QPushButton>(w, "CmdSet")->isDefault());
        QCOMPARE(Child<QPushButton>(w, "CmdCancel")->text(), QString("Cancel"));
        if (const char* path = std::getenv("QUILLET_SCREENSHOT"))
            w.grab().save(QString::fromLocal8Bit(path));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(logic.CloseRequested());
        // Escape counts as Cancel: it asks for the close and also raises the flag.
        QVERIFY(p.CancelFlag);
    }

    void setAppliesTheChosenModel() {
        ModelsFixture f;
        f.Choose(1, "CmdSet");
        QCOMPARE(f.p.CurrentModel, 2);
        QCOMPARE(f.Label("LblModelName"), QString("Slim"));
        QCOMPARE(f.Label("LblMessage"), QString(" Model was set to Slim."));
        // Slim has no Font-B, so there is no font to choose and the menu goes off.
        QVERIFY(!f.window->MenuOf("MnuSetFont")->menuAction()->isEnabled());
    }

    void cancelKeepsTheModel() {
        ModelsFixture f;
        f.Choose(1, "CmdCancel");
        QCOMPARE(f.p.CurrentModel, 1);
        QCOMPARE(f.Label("LblMessage"), QString(" Model change"));
    }

    void anInvalidRecordIsReported() {
        ModelsFixture f;
        QString text;
        f.Choose(2, "CmdSet", {{"MessageBox", [&](QWidget& w) {
                                    auto& box = static_cast<QMessageBox&>(w);
                                    text = box.windowTitle() + ": " + box.text();
                                    box.button(QMessageBox::Ok)->click();
                                }}});
        QCOMPARE(text, QString("Model Error!!: There is an Error in the model data."));
        // The refused record leaves the program on Standard, and the message names that model, not
        // Broken.
        QCOMPARE(f.p.CurrentModel, 1);
        QCOMPARE(f.Label("LblMessage"), QString(" Model was set to Standard."));
    }
};

QTEST_MAIN(DlgModelWindowTest)
#include "DlgModelWindowTest.moc"
