// SPDX-License-Identifier: GPL-3.0-or-later
// Import from picture on the screen it opens on: run under Xvfb on a small
// screen (1280 x 1024 at scale 2, 1366 x 768 at scale 1) as well as offscreen.
// The frame and every part that shows lie on the screen, with a small logo, a
// block of every cell and a row of every cell in the preview.
#include "app/DlgPicture.h"
#include "app/ui/DlgPicture.h"
#include "app/ui/Registry.h"
#include "ui/MainFixture.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace quillet;
using namespace quillet::ui;

namespace {

// The part of a widget that shows: its rectangle on the screen, cut by each
// widget it lies in.
QRect ShownRect(const QWidget& widget) {
    QRect shown(widget.mapToGlobal(QPoint(0, 0)), widget.size());
    for (const QWidget* holder = widget.parentWidget(); holder; holder = holder->parentWidget()) {
        shown &= QRect(holder->mapToGlobal(QPoint(0, 0)), holder->size());
        if (holder->isWindow())
            break;
    }
    return shown;
}

QString Where(const QRect& r) {
    return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class DlgPictureFitsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterWindows(); }

    void everyPartIsOnTheScreen_data() {
        QTest::addColumn<QString>("cells");
        QTest::addColumn<QString>("start");
        QTest::newRow("a logo of 4 x 2") << "4x2"
                                         << "D0";
        QTest::newRow("every cell, 16 x 8") << "16x8"
                                            << "80";
        QTest::newRow("every cell in a row") << "128x1"
                                             << "80";
    }

    void everyPartIsOnTheScreen() {
        QFETCH(QString, cells);
        QFETCH(QString, start);
        QTemporaryDir folder;
        QImage picture(64, 64, QImage::Format_ARGB32);
        picture.fill(Qt::white);
        QPainter(&picture).fillRect(8, 8, 48, 48, Qt::black);
        const QString path = folder.filePath("logo.png");
        QVERIFY(picture.save(path));

        MainFixture f([&](Program& p, Host&) {
            // As the last import left them.
            p.PictureImport.picture = path.toStdString();
            int across = 0, down = 0;
            QVERIFY(std::sscanf(cells.toLatin1().constData(), "%dx%d", &across, &down) == 2);
            p.PictureImport.across = across;
            p.PictureImport.down = down;
        });
        f.p.SelectedIndex = start.toInt(nullptr, 16) - 0x80;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        bool checked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = dynamic_cast<DlgPictureWindow*>(f.host.CurrentModal());
            if (!w || !w->isVisible())
                return;
            poll.stop();
            // Whatever happens, the dialog closes and the test goes on.
            auto close = qScopeGuard([w] { static_cast<QDialog*>(w)->reject(); });
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QVERIFY(w->findChild<QPushButton*>("CmdOK")->isEnabled());
            const QRect screen = w->screen()->availableGeometry();
            QVERIFY2(screen.contains(w->frameGeometry()),
                     qPrintable(Where(w->frameGeometry()) + " off " + Where(screen)));
            // The title bar, where the window is moved, is on the screen.
            QVERIFY(w->frameGeometry().top() >= screen.top());
            for (QWidget* child : w->findChildren<QWidget*>()) {
                if (!child->isVisible())
                    continue;
                const QRect shown = ShownRect(*child);
                QVERIFY2(shown.isEmpty() || screen.contains(shown),
                         qPrintable(child->objectName() + " at " + Where(shown) + " off " +
                                    Where(screen)));
            }
            // These show whole, not cut by the window's edge.
            for (const char* name :
                 {"PreviewArea", "LblResult", "CmdOK", "CmdCancel", "TxtPicture", "ChkInvert"}) {
                auto* part = w->findChild<QWidget*>(name);
                QVERIFY2(part && part->isVisible(), name);
                const QRect whole(part->mapToGlobal(QPoint(0, 0)), part->size());
                QVERIFY2(ShownRect(*part) == whole && screen.contains(whole),
                         qPrintable(QString(name) + " at " + Where(whole)));
            }
            checked = true;
        });
        poll.start(10);
        f.window->Action("MnuFileImportPicture")->trigger();
        QVERIFY(checked);
    }
};

QTEST_MAIN(DlgPictureFitsScreenTest)
#include "DlgPictureFitsScreenTest.moc"
