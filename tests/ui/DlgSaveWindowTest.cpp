// SPDX-License-Identifier: GPL-3.0-or-later
// The save dialog's message and its file name line: each shown whole or, the
// file name line, shortened in the middle with the whole line at hand; neither
// runs into the other or into the controls under them, in any length of path
// and in a language with longer words.
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "base/ui/Controls.h"
#include "ui/EveryWindow.h"
#include "ui/Languages.h"
#include "ui/MainFixture.h"

#include <QDialog>
#include <QLabel>
#include <QtTest>

using namespace quillet;
using namespace quillet::ui;

namespace {

// Lines "A and B overlap" for the window's own controls, and "A is outside" for
// one that is not whole inside it.
QStringList Overlaps(const QWidget& window) {
    QStringList found;
    const QList<QWidget*> controls =
        window.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QWidget* a = controls[i];
        if (!a->isVisibleTo(&window))
            continue;
        if (!window.rect().contains(a->geometry()))
            found << a->objectName() + " is outside";
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            if (controls[j]->isVisibleTo(&window) &&
                a->geometry().intersects(controls[j]->geometry()))
                found << a->objectName() + " and " + controls[j]->objectName() + " overlap";
    }
    return found;
}

// The room the label's text takes when drawn as the label draws it.
QSize TextNeeds(const QLabel& label) {
    const int flags = Qt::TextWordWrap | static_cast<int>(label.alignment());
    return label.fontMetrics()
        .boundingRect(QRect(0, 0, label.contentsRect().width(), 100000), flags, label.text())
        .size();
}

QString AsRead(QString text) {
    return text.remove(QChar(0x200B));
}

} // namespace

class DlgSaveWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    // A line too narrow for a path breaks it after a folder's slash where it
    // can, inside a folder name only where the name alone is too wide; short
    // words and blanks stay as they are.
    void aPathBreaksAfterItsFoldersFirst() {
        const QFont font("DejaVu Sans", 10);
        const QString longName(80, 'g');
        const QString text = "Filename: /home/december/" + longName + "/shop.cgh";
        const QString shown = BreakableAnywhere(text, font, 200);
        QCOMPARE(AsRead(shown), text);
        QVERIFY2(shown.startsWith(QString("Filename: /\u200Bhome/\u200Bdecember/\u200Bg\u200Bg")),
                 qPrintable(shown));
        QVERIFY2(shown.endsWith(QString("g\u200Bg\u200B/\u200Bshop.cgh")), qPrintable(shown));
        QCOMPARE(BreakableAnywhere("Storing font data?", font, 200), QString("Storing font data?"));
    }

    void messageAndFileNameShowWhole_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("folders");
        const QString deep = "/projects/receipt-printers/2026/december/" + QString(80, 'g') +
                             "/customer-orders/glyphs-for-the-new-shop-front";
        QTest::newRow("short path") << "en" << QString();
        QTest::newRow("200 characters") << "en" << deep;
        QTest::newRow("200 characters with blanks") << "en" << QString(deep).replace('-', ' ');
        QTest::newRow("German, short path") << "de" << QString();
        QTest::newRow("German, 200 characters") << "de" << deep;
    }

    void messageAndFileNameShowWhole() {
        QFETCH(QString, language);
        QFETCH(QString, folders);
        UseLanguage(language);
        MainFixture f([](Program& p, Host&) { p.Main.Menu("MnuFileSave").enabled = true; });
        const QString path = f.dir.path() + folders + "/font.cgh";
        f.p.CurrentFilePath = path.toStdString();
        QString message, fileName, fileNameTip, fileNameDescription;
        QSize messageRoom, messageNeeds, fileNameRoom, fileNameNeeds;
        QStringList overlaps;
        QSet<QString> seen;
        LookAtWindowsOpenedBy(
            *f.window, {"MnuFileSave"},
            [&](QDialog& dialog) {
                if (dialog.objectName() != "DlgSave")
                    return;
                const auto* lblMessage = dialog.findChild<QLabel*>("LblMessage");
                const auto* lblFileName = dialog.findChild<QLabel*>("LblFileName");
                message = lblMessage->text();
                messageRoom = lblMessage->contentsRect().size();
                messageNeeds = TextNeeds(*lblMessage);
                fileName = lblFileName->text();
                fileNameTip = lblFileName->toolTip();
                fileNameDescription = lblFileName->accessibleDescription();
                fileNameRoom = lblFileName->contentsRect().size();
                fileNameNeeds = QSize(lblFileName->fontMetrics().horizontalAdvance(fileName),
                                      lblFileName->fontMetrics().height());
                overlaps = Overlaps(dialog);
            },
            seen);
        UseLanguage("en");
        QVERIFY(seen.contains("DlgSave"));

        QVERIFY2(overlaps.isEmpty(), qPrintable(overlaps.join('\n')));
        QVERIFY2(AsRead(message).endsWith(path), qPrintable(message));
        QVERIFY2(messageNeeds.width() <= messageRoom.width() &&
                     messageNeeds.height() <= messageRoom.height(),
                 qPrintable(QString("the message needs %1x%2, has %3x%4")
                                .arg(messageNeeds.width())
                                .arg(messageNeeds.height())
                                .arg(messageRoom.width())
                                .arg(messageRoom.height())));
        QVERIFY2(fileNameNeeds.width() <= fileNameRoom.width() &&
                     fileNameNeeds.height() <= fileNameRoom.height(),
                 qPrintable(fileName));
        if (fileName.contains(QChar(0x2026))) {
            QVERIFY2(fileNameTip.endsWith(path), qPrintable(fileNameTip));
            QCOMPARE(fileNameDescription, fileNameTip);
            QVERIFY2(fileName.endsWith(path.right(8)), qPrintable(fileName));
        } else {
            QVERIFY2(fileName.endsWith(": " + path), qPrintable(fileName));
            QVERIFY(fileNameTip.isEmpty());
        }
        if (folders.isEmpty())
            QVERIFY2(!fileName.contains(QChar(0x2026)), qPrintable(fileName));
    }
};

QTEST_MAIN(DlgSaveWindowTest)
#include "DlgSaveWindowTest.moc"
