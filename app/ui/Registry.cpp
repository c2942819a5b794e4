// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Registry.h"

#include "app/ui/DlgImport.h"
#include "app/ui/DlgPicture.h"
#include "app/ui/DlgSave.h"
#include "app/ui/DlgTitle.h"
#include "editors/ui/DlgEdit.h"
#include "editors/ui/DlgMkMdl.h"
#include "editors/ui/DlgModel.h"
#include "link/ui/DlgIF.h"
#include "nvmem/ui/DlgRead.h"
#include "nvmem/ui/DlgWrite.h"

#include <QFont>

namespace quillet::ui {

// Prepares what later windows rely on: Qt's font substitutions, and the windows that the dialog
// classes register for themselves. main calls both functions once, after QApplication exists and
// before it creates the main form.
void UseLookOfTheProgram() {
    // Qt tries the substitutes in list order.
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "Tinos", "DejaVu Serif"});
}

void RegisterWindows() {
    DlgTitleWindow::Register();
    DlgSaveWindow::Register();
    DlgImportWindow::Register();
    DlgPictureWindow::Register();
    DlgWriteWindow::Register();
    DlgReadWindow::Register();
    DlgEditWindow::Register();
    DlgIFWindow::Register();
    DlgModelWindow::Register();
    DlgMkMdlWindow::Register();
}

} // namespace quillet::ui
