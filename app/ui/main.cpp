#include "app/ui/Main.h"
#include "app/MainForm.h"
#include "app/Program.h"
#include "app/ui/DlgTitle.h"
#include "app/ui/QtHost.h"
#include "app/ui/Registry.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

using namespace quillet;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName("Quillet");
    ui::UseLookOfTheProgram();
    ui::RegisterWindows();

    QStringList args = QCoreApplication::arguments();
    args.removeFirst();
    const LaunchInfo launch{QCoreApplication::applicationFilePath().toStdString(),
                            args.join(' ').toStdString()};

    Program program;
    ui::QtHost host;
    MainForm form(program, host);
    ui::MainWindow window(program, form, host);
    try {
        form.Form_Load(launch);
    } catch (...) {
        qWarning("start-up failed");
    }
    window.Render();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        window.move(area.center() - window.rect().center());
    }
    window.show();
    return app.exec();
}
