// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Main.h"
#include "app/CommandLine.h"
#include "app/MainForm.h"
#include "app/ui/DlgTitle.h"
#include "app/ui/Registry.h"
#include "app/ui/Termination.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "base/ui/Language.h"
#include "base/ui/QtHost.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace quillet;

namespace {

// Milliseconds since this process started, from the kernel's own record.
long MsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long startTicks = 0;
    // Field 22 (starttime) counts from field 3 (state), the first after the name.
    for (int i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22)
            startTicks = std::strtoull(field.c_str(), nullptr, 10);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double startMs = 1000.0 * static_cast<double>(startTicks) / sysconf(_SC_CLK_TCK);
    return static_cast<long>(now.tv_sec * 1000.0 + now.tv_nsec / 1e6 - startMs);
}

} // namespace

int main(int argc, char** argv) {
    std::error_code noFolder;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", noFolder);
    UseUserLanguage(CatalogueFolder(noFolder ? std::string(".") : self.parent_path().string()));
    // These print and end before any display is needed.
    const CommandLine early = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (early.help || early.version) {
        std::fputs((early.help ? HelpText() : VersionText()).c_str(), stdout);
        return 0;
    }

    QApplication app(argc, argv);
    app.setApplicationName("Quillet");
    ui::UseLanguageInWindows();
    ui::UseLookOfTheProgram();
    ui::RegisterWindows();

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    std::vector<std::string> arguments;
    for (const QString& arg : args)
        arguments.push_back(arg.toStdString());
    const CommandLine line = ParseCommandLine(arguments);
    LaunchInfo launch{QCoreApplication::applicationFilePath().toStdString(), line.text};
    launch.openFile = line.file;

    Program program;
    ui::QtHost host;
    MainForm form(program, host);
    // The main window is built while the title box idles, not before it.
    std::unique_ptr<ui::MainWindow> main;
    auto build = [&] {
        if (main)
            return;
        main = std::make_unique<ui::MainWindow>(program, form, host);
        // Painting it once off screen loads its fonts before it is needed.
        main->grab();
    };
    QTimer::singleShot(300, build);
    try {
        form.Form_Load(launch);
    } catch (...) {
        qWarning("%s", Tr("start-up failed"));
    }
    build();
    ui::MainWindow& window = *main;
    window.Render();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - window.rect().center());
    }
    window.show();
    ui::CloseOnTermination(window, form);
    QTimer::singleShot(0, &window, [&] { window.Forward([&] { form.Form_Shown(launch); }); });
    // For the start-up benchmark: when the window is up, say how long it took.
    if (std::getenv("QUILLET_REPORT_STARTUP"))
        QTimer::singleShot(0, [] {
            std::fprintf(stderr, "main window shown %ld ms after process start\n",
                         MsSinceProcessStart());
        });
    return app.exec();
}
