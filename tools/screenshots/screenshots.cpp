// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the README's pictures of the real windows: the main window with a
// glyph set, the glyph editor, the transfer dialog and an import preview.
// Usage: quillet-screenshots OUT_FOLDER GLYPHS.cgh FONT_FILE
// Ends with status 1 when a window does not show.
#include "app/DlgImport.h"
#include "app/FileCommands.h"
#include "app/MainForm.h"
#include "app/ui/DlgImport.h"
#include "app/ui/GlyphGrid.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/ui/QtHost.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <string>

using namespace quillet;
using namespace quillet::ui;

namespace {

// The program's fixed pauses pass at once: time moves on with every look at the clock.
class ShotHost : public QtHost {
public:
    int64_t now = 1'000'000;
    int64_t NowMs() override { return now += 50; }
    void WaitUntil(int64_t deadlineMs) override { now = std::max(now, deadlineMs); }
};

QString outFolder;
int failures = 0;

// A picture that shows something: a window that never painted is one colour.
bool Save(QWidget& w, const char* name) {
    if (!QTest::qWaitForWindowExposed(&w, 20000)) {
        std::fprintf(stderr, "quillet-screenshots: %s did not show\n", name);
        ++failures;
        return false;
    }
    QApplication::processEvents();
    const QImage image = w.grab().toImage();
    bool varied = false;
    for (int y = 0; y < image.height() && !varied; y += 3)
        for (int x = 0; x < image.width() && !varied; x += 3)
            varied = image.pixel(x, y) != image.pixel(0, 0);
    const QString path = outFolder + "/" + name + ".png";
    if (image.isNull() || !varied || !image.save(path)) {
        std::fprintf(stderr, "quillet-screenshots: no picture of %s\n", name);
        ++failures;
        return false;
    }
    std::printf("%s\n", qPrintable(path));
    return true;
}

// Runs `shoot` on the dialog's window once it is up, then the menu item that opens it.
void WithDialog(ShotHost& host, MainWindow& window, const char* item,
                const std::function<void(ModalWindow&)>& shoot) {
    bool seen = false;
    QTimer poll;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ModalWindow* w = host.CurrentModal()) {
            poll.stop();
            seen = true;
            shoot(*w);
            w->reject();
        } else if (waited.elapsed() > 30000) {
            poll.stop();
        }
    });
    poll.start(20);
    window.Action(item)->trigger();
    if (!seen) {
        std::fprintf(stderr, "quillet-screenshots: %s opened no window\n", item);
        ++failures;
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: quillet-screenshots OUT_FOLDER GLYPHS.cgh FONT_FILE\n");
        return 2;
    }
    outFolder = QDir(argv[1]).absolutePath();
    const std::string glyphs = QDir(argv[2]).absolutePath().toStdString();
    const std::string font = QDir(argv[3]).absolutePath().toStdString();
    UseLookOfTheProgram();
    RegisterWindows();

    // A program folder of its own, so that no settings are touched.
    QTemporaryDir folder;
    WriteFileAtomically(JoinPath(folder.path().toStdString(), "Models.Dat"),
                        "QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
    Program p;
    ShotHost host;
    MainForm form(p, host);
    LaunchInfo launch{JoinPath(folder.path().toStdString(), "quillet"), ""};
    form.Form_Load(launch);
    if (form.Locked()) {
        std::fprintf(stderr, "quillet-screenshots: the program did not start\n");
        return 1;
    }
    // No printer here: the signal display stays off.
    form.MnuViewIFSignal_Click();
    MainWindow window(p, form, host);
    host.SetMainWindow(&window);
    window.Render();
    window.show();

    if (!LoadFontFile(p, host, glyphs, 0) && p.CurrentFilePath.empty()) {
        std::fprintf(stderr, "quillet-screenshots: cannot read %s\n", glyphs.c_str());
        return 1;
    }
    // The picture shows the grid as the keyboard leaves it: focused, with
    // A3h selected by the arrows from the Dummy cell.
    window.activateWindow();
    const bool active = QTest::qWaitForWindowActive(&window, 20000);
    window.Grid()->setFocus();
    for (Qt::Key key :
         {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
        QTest::keyClick(window.Grid(), key);
    if (!active || !window.Grid()->hasFocus() || p.SelectedIndex != 0x23) {
        std::fprintf(stderr, "quillet-screenshots: the keys did not reach the glyph grid\n");
        ++failures;
    }
    window.Render();
    Save(window, "main-window");

    WithDialog(host, window, "MnuEditEdit", [](ModalWindow& w) { Save(w, "glyph-editor"); });
    WithDialog(host, window, "MnuFileWrite", [](ModalWindow& w) { Save(w, "transfer-dialog"); });
    form.PicFont_Click(0x50);
    window.Render();
    WithDialog(host, window, "MnuFileImport", [&](ModalWindow& w) {
        auto& dialog = static_cast<DlgImportWindow&>(w);
        DlgImport& logic = dialog.Logic();
        logic.TxtFontFile = font;
        logic.TxtCharacters = "Quillet\u20AC\u00A3";
        logic.TxtCharacters_Change(host);
        dialog.Render();
        Save(w, "import-preview");
    });
    form.MnuFileNew_Click();
    return failures == 0 ? 0 : 1;
}
