#include "app/ui/Registry.h"

#include "app/ui/DlgTitle.h"
#include "fontcore/ui/DlgSave.h"

#include <QFont>

namespace quillet::ui {

void UseLookOfTheProgram() {
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"});
}

void RegisterWindows() {
    DlgTitleWindow::Register();
    DlgSaveWindow::Register();
}

} // namespace quillet::ui
