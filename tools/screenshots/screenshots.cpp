// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the README's pictures of the real windows: the main window with a
// glyph set, the glyph editor, the transfer dialog, an import preview, and a
// logo drawn here with the picture import's preview of it in cells.
// Usage: quillet-screenshots OUT_FOLDER GLYPHS.cgh FONT_FILE [CATALOGUES]
// With CATALOGUES (a folder of compiled catalogues) the windows are in the
// language the environment asks for, and each picture's name ends in it
// ("main-window-ar").
// Ends with status 1 when a window does not show.
#include "app/DlgImport.h"
#include "app/DlgPicture.h"
#include "app/FileCommands.h"
#include "app/MainForm.h"
#include "app/ui/DlgImport.h"
#include "app/ui/DlgPicture.h"
#include "app/ui/GlyphGrid.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "base/ui/Language.h"
#include "base/ui/Printing.h"
#include "base/ui/QtHost.h"
#include "fontio/Export.h"
#include "fontio/ProofSheet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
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
QString suffix;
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
    const QString path = outFolder + "/" + name + suffix + ".png";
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

// A shop's logo as someone would draw it: a cup with steam and the word
// beside it on a transparent ground, twice as wide as high, for four cells
// of 12 x 24 dots side by side.
bool DrawLogo(const QString& path) {
    QImage logo(480, 240, QImage::Format_ARGB32);
    logo.fill(Qt::transparent);
    QPainter paint(&logo);
    paint.setRenderHint(QPainter::Antialiasing);
    const QColor ink(40, 30, 20);
    paint.setPen(Qt::NoPen);
    paint.setBrush(ink);
    QPainterPath cup;
    cup.moveTo(20, 100);
    cup.lineTo(150, 100);
    cup.cubicTo(150, 180, 125, 205, 85, 205);
    cup.cubicTo(45, 205, 20, 180, 20, 100);
    paint.drawPath(cup);
    paint.setBrush(Qt::NoBrush);
    paint.setPen(QPen(ink, 14));
    paint.drawEllipse(QRect(138, 118, 40, 40));
    paint.drawLine(5, 224, 175, 224);
    paint.setPen(QPen(QColor(90, 90, 90), 12, Qt::SolidLine, Qt::RoundCap));
    for (int x : {55, 95}) {
        QPainterPath steam;
        steam.moveTo(x, 84);
        steam.cubicTo(x - 20, 60, x + 20, 44, x, 16);
        paint.drawPath(steam);
    }
    QFont font("Liberation Sans");
    font.setPixelSize(140);
    font.setBold(true);
    paint.setFont(font);
    paint.setPen(ink);
    // The word squeezed into the rest of the width.
    const QRect room(200, 40, 276, 190);
    const QRect word = QFontMetrics(font).tightBoundingRect("CAFE");
    paint.translate(room.left(), room.bottom());
    paint.scale(std::min(1.0, room.width() / double(word.width())), 1.0);
    paint.drawText(-word.left(), -word.bottom(), "CAFE");
    paint.end();
    const bool saved = logo.save(path);
    if (saved)
        std::printf("%s\n", qPrintable(path));
    else
        ++failures;
    return saved;
}

// The cells a picture import fills, enlarged: eight pixels a dot, a grey
// line round each cell.
void SaveCells(const Program& p, const std::vector<int>& codes, int across, const char* name) {
    constexpr int kDot = 8;
    const int w = p.SizeW, h = p.SizeH;
    const int down = static_cast<int>(codes.size()) / across;
    QImage image(across * (w * kDot + 1) + 1, down * (h * kDot + 1) + 1, QImage::Format_RGB32);
    image.fill(QColor(176, 176, 176));
    QPainter paint(&image);
    for (size_t i = 0; i < codes.size(); ++i) {
        const int x0 = static_cast<int>(i) % across * (w * kDot + 1) + 1;
        const int y0 = static_cast<int>(i) / across * (h * kDot + 1) + 1;
        for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
                const std::string& row =
                    p.FontData[static_cast<size_t>(codes[i])][static_cast<size_t>(r) + 1];
                const bool dot = row[static_cast<size_t>(12 * p.CurrentFont + c)] == '1';
                paint.fillRect(x0 + c * kDot, y0 + r * kDot, kDot, kDot,
                               dot ? QColor(0, 0, 0) : QColor(255, 255, 255));
            }
    }
    paint.end();
    const QString path = outFolder + "/" + name + suffix + ".png";
    if (!image.save(path)) {
        ++failures;
        return;
    }
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr,
                     "usage: quillet-screenshots OUT_FOLDER GLYPHS.cgh FONT_FILE [CATALOGUES]\n");
        return 2;
    }
    if (argc == 5) {
        UseUserLanguage(argv[4]);
        UseLanguageInWindows();
        suffix = QString::fromStdString("-" + TextLanguage());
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
    form.MenuClick("MnuViewIFSignal");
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

    // The sample line with a text of the set's characters in its
    // glyphs, the rest in the stand-in for the printer's own.
    window.Action("MnuViewSample")->trigger();
    if (auto* text = window.findChild<QLineEdit*>("TxtSample")) {
        text->setFocus();
        text->setText(QString::fromUtf8("Gr\u00F6\u00DFe \u00BD  \u00A33.50  \u20AC4  \u0429"));
        window.Forward([&] {
            form.SpnSampleDot_Change(2);
            form.TxtSample_Change(text->text().toStdString());
        });
    } else {
        ++failures;
    }
    Save(window, "sample-line");
    window.Action("MnuViewSample")->trigger();

    // A page of the proof sheet as File > Print font draws it on a printer.
    {
        fontio::CodeMapBeside map;
        std::string error;
        fontio::ReadCodeMapBeside(glyphs, map, error);
        fontio::ProofRequest request;
        request.fonts = {0};
        request.codes[0] = map.codes;
        request.files[0] = FileNameOf(glyphs);
        request.model = "Standard";
        request.date = "12-15-2026";
        request.trueSize = true;
        const Document proof = fontio::LayOutProof(p, request).document;
        if (proof.pages.empty())
            ++failures;
        constexpr double kScale = 1.5; // 108 dpi
        QImage page(static_cast<int>(proof.paper.width * kScale),
                    static_cast<int>(proof.paper.height * kScale), QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter paint(&page);
        if (!proof.pages.empty())
            DrawPage(paint, proof.pages.front(), kScale);
        paint.end();
        const QString path = outFolder + "/proof-sheet" + suffix + ".png";
        if (!page.save(path))
            ++failures;
        else
            std::printf("%s\n", qPrintable(path));
    }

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
    const QString logo = outFolder + "/logo.png";
    if (DrawLogo(logo)) {
        form.PicFont_Click(0x50);
        window.Render();
        WithDialog(host, window, "MnuFileImportPicture", [&](ModalWindow& w) {
            auto& dialog = static_cast<DlgPictureWindow&>(w);
            DlgPicture& logic = dialog.Logic();
            // Named as a user in the folder would: the picture shows no build path.
            QDir::setCurrent(outFolder);
            logic.TxtPicture = "logo.png";
            logic.TxtCells = "4x1";
            logic.TxtCells_Change(host);
            dialog.Render();
            Save(w, "picture-preview");
            if (logic.CmdOKEnabled)
                SaveCells(logic.Preview(), logic.Slots(), 4, "logo-cells");
            else
                ++failures;
        });
    }
    form.MenuClick("MnuFileNew");
    return failures == 0 ? 0 : 1;
}
