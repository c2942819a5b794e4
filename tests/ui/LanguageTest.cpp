// SPDX-License-Identifier: GPL-3.0-or-later
// The windows in every language the program ships: no English left in the
// menus and the main window, and every caption fits its control in every
// window the main window opens. English is checked for fit too.
#include "base/ui/Language.h"
#include "app/ui/GlyphGrid.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "base/ui/CanvasWidget.h"
#include "ui/AccessKeys.h"
#include "ui/EveryWindow.h"
#include "ui/Languages.h"
#include "ui/MainFixture.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStyle>
#include <QTextStream>
#include <QtTest>

#include <clocale>
#include <cstdlib>

using namespace quillet;
using namespace quillet::ui;

namespace {

// The texts the catalogue translates as they are in English ("OK", "Font-A").
QSet<QString> SameInEnglish(const QString& language) {
    // Reads the .po file entry by entry and collects each msgid whose msgstr is identical. An
    // entry with msgid "OK" and msgstr "OK" lands in the set, so noEnglishIsLeft does not take it
    // for a forgotten translation. A file that cannot be opened gives an empty set, and then every
    // identical text with words in it is reported.
    QSet<QString> same;
    QFile file(QString(QUILLET_SOURCE_DIR "/po/%1.po").arg(language));
    if (!file.open(QIODevice::ReadOnly))
        return same;
    // `open` points at the string that the next quoted line continues, id or str. It is null when
    // such a line belongs to neither, as after msgctxt.
    QString id, str, *open = nullptr;
    auto unquote = [](QString s) {
        s = s.trimmed();
        s = s.mid(1, s.size() - 2);
        return s.replace("\\n", "\n").replace("\\\"", "\"").replace("\\\\", "\\");
    };
    auto finish = [&] {
        // The catalogue's header has an empty msgid and is left out here. Clearing both strings
        // afterwards keeps one entry's text from leaking into the next.
        if (!id.isEmpty() && id == str)
            same << id;
        id.clear();
        str.clear();
        open = nullptr;
    };
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        // An entry is judged only once it is whole, because msgid and msgstr may each run over
        // several quoted lines.
        if (line.startsWith("msgctxt") || line.trimmed().isEmpty())
            finish();
        // The space after msgid keeps msgid_plural out, so id starts from the singular, and a
        // plural entry is compared by its msgstr[0].
        if (line.startsWith("msgid ")) {
            id = unquote(line.mid(6));
            open = &id;
        } else if (line.startsWith("msgstr ") || line.startsWith("msgstr[0] ")) {
            str = unquote(line.mid(line.indexOf(' ') + 1));
            open = &str;
        } else if (line.startsWith('"') && open) {
            *open += unquote(line);
        } else if (!line.startsWith("msgid") && !line.startsWith("msgstr")) {
            // Another kind of line, such as a # comment, ends a msgstr, so quoted lines after it
            // are no longer added to it.
            open = open == &str ? nullptr : open;
        }
    }
    // The last entry is still pending when no blank line follows it.
    finish();
    return same;
}

// Words a reader would take for English; codes ("80h"), numbers and
// punctuation are the same in every language.
// Names are the same in every language: the printer's fonts, the program, and
// the model the fixture starts on (data of the model table, not a text).
bool HasWords(QString text) {
    // The names go first, so "Font-A  (12x24)" is judged by "  (12x24)", whose longest run of
    // letters is one. Three letters in a row make a word here, so "OK" does not count either.
    for (const char* name : {"Font-A", "Font-B", "Quillet", "Standard"})
        text.remove(QLatin1String(name));
    static const QRegularExpression word("[A-Za-z]{3,}");
    return word.match(text).hasMatch();
}

// Gives the text as a control draws it, for measuring. A single & only marks the access key and
// takes no room, while a doubled one is drawn once: "&Save" becomes "Save" and "A && B" becomes "A
// & B".
QString Shown(QString text) {
    return text.remove(QRegularExpression("&(?!&)")).replace("&&", "&");
}

// Every text of the menus and of the main window's own controls.
QStringList TextsOf(QWidget& window) {
    // Repeated texts stay in the list, since noEnglishIsLeft compares the lengths of two such
    // lists. Menu items are taken even when hidden, other controls only when they show.
    QStringList texts{window.windowTitle()};
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        texts << menu->title();
        for (QAction* a : menu->actions())
            if (!a->isSeparator())
                texts << a->text();
    }
    for (QWidget* w : window.findChildren<QWidget*>()) {
        // isVisibleTo asks whether the control would show along with the window, so the answer
        // does not depend on the window being on screen.
        if (!w->isVisibleTo(&window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* box = qobject_cast<QGroupBox*>(w))
            texts << box->title();
    }
    texts.removeAll(QString());
    return texts;
}

// Lines of "window/control: text needs N px, has M" for captions cut short.
QStringList CutCaptions(QWidget& window) {
    // Measures each visible control's text in the control's own font against the room it has, with
    // a separate rule for each kind of control. The window is only read, so the same window can be
    // checked again after something in it has been switched on. An empty list means that no rule
    // found a cut.
    QStringList cut;
    auto report = [&](QWidget* w, const QString& text, int needs, int has) {
        cut << QString("%1/%2: \"%3\" needs %4 px, has %5")
                   .arg(window.objectName(), w->objectName(), text)
                   .arg(needs)
                   .arg(has);
    };
    for (QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window) || w->width() <= 0)
            continue;
        const QFontMetrics metrics(w->font());
        if (auto* label = qobject_cast<QLabel*>(w)) {
            if (label->textFormat() == Qt::RichText || label->text().isEmpty() ||
                !label->pixmap().isNull())
                continue;
            // QLabel takes & for an access key mark only when the label has a buddy. Without one
            // the character is drawn and has to be measured.
            const QString text = label->buddy() ? Shown(label->text()) : label->text();
            const QRect room = label->contentsRect();
            if (label->wordWrap()) {
                // A wrapped label can always break its lines, so what may run out is height, not
                // width.
                const int needs = label->heightForWidth(label->width());
                if (needs > label->height())
                    report(w, text, needs, label->height());
                continue;
            }
            const QStringList lines = text.split('\n');
            // Without wrapping, the longest line decides the width.
            int widest = 0;
            for (const QString& line : lines)
                widest = std::max(widest, metrics.horizontalAdvance(line));
            if (widest > room.width())
                report(w, text, widest, room.width());
            // Nor may the text run under a control beside the label.
            if (lines.size() == 1 && !(label->alignment() & Qt::AlignRight)) {
                // The area the text really covers: it starts at the label's left edge and is never
                // wider than the label's room. Right-aligned labels are left out because their
                // text does not start there.
                const QRect text = QRect(label->geometry().topLeft(),
                                         QSize(std::min(widest, room.width()), label->height()));
                // Only direct children of the same parent share the label's coordinates, so their
                // geometry can be compared as it is. With a label at x 16, a text 120 px wide and
                // an edit box at x 100, the report says 120 needed and 84 there.
                for (QWidget* other : label->parentWidget()->findChildren<QWidget*>(
                         QString(), Qt::FindDirectChildrenOnly))
                    if (other != label && other->isVisibleTo(&window) &&
                        (qobject_cast<QAbstractSpinBox*>(other) ||
                         qobject_cast<QLineEdit*>(other) || qobject_cast<QComboBox*>(other) ||
                         qobject_cast<QAbstractButton*>(other)) &&
                        other->geometry().intersects(text))
                        report(w, text.isEmpty() ? QString() : label->text(), widest,
                               other->geometry().left() - label->geometry().left());
            }
            // Three lines of 17 px need 51 px. The room may fall short by one leading per line
            // before it counts as cut, and a single line is not checked for height.
            const int tall = metrics.height() * static_cast<int>(lines.size());
            if (lines.size() > 1 && tall > room.height() + metrics.leading() * lines.size())
                report(w, text, tall, room.height());
        } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            if (button->text().isEmpty())
                continue;
            // The text alone is the least a button needs. Check boxes and radio buttons add their
            // indicator and the gap beside it, push buttons a frame on both sides, so a 60 px text
            // with a 13 px indicator and a 6 px gap needs 79 px.
            int needs = metrics.horizontalAdvance(Shown(button->text()));
            QStyle* style = button->style();
            if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w))
                needs += style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
                         style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w);
            else if (qobject_cast<QPushButton*>(w))
                needs += 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
            if (needs > button->width())
                report(w, button->text(), needs, button->width());
        } else if (auto* box = qobject_cast<QLineEdit*>(w)) {
            // A hint in an empty box is read whole or not at all.
            const int needs = metrics.horizontalAdvance(box->placeholderText()) + 8;
            // Only the hint is measured, with 8 px added. Text in the box itself can be scrolled
            // and is not checked.
            if (!box->placeholderText().isEmpty() && needs > box->width())
                report(w, box->placeholderText(), needs, box->width());
        } else if (auto* list = qobject_cast<QComboBox*>(w)) {
            // Each entry has to fit, not just the current one, since any of them can be chosen.
            // The scroll bar's width is used as the room for the arrow.
            const int arrow = list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, w);
            for (int i = 0; i < list->count(); ++i) {
                const int needs = metrics.horizontalAdvance(list->itemText(i)) + arrow;
                if (needs > list->width())
                    report(w, list->itemText(i), needs, list->width());
            }
        }
    }
    // A menu bar item pushed out of the bar is cut off too.
    for (QMenuBar* bar : window.findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
            if (a->isVisible() && !bar->rect().contains(bar->actionGeometry(a)))
                report(bar, a->text(), bar->actionGeometry(a).right(), bar->width());
    return cut;
}

// Shared access keys in the window's menus and among its own controls; Qt's
// own file dialog has Qt's translations and their keys.
QStringList KeyClashes(QWidget& window) {
    // A file dialog still goes through AccessKeyClashes; only WindowKeyClashes is left out for it.
    QStringList clashes = AccessKeyClashes(window);
    if (!qobject_cast<QFileDialog*>(&window))
        clashes << WindowKeyClashes(window);
    return clashes;
}

} // namespace

// Runs the real windows once per language, one data row each. UseLanguage changes the whole
// process, so noEnglishIsLeft, qtDialogsSpeakTheLanguage and glyphsKeepLeftToRight copy what they
// need into locals and return to English before their verdicts: a failing QVERIFY or QCOMPARE
// leaves the function at once and would otherwise leave the language switched.
class LanguageTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the look and the registered windows are in
    // place for every fixture.
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void everyLanguageIsShipped() {
        QStringList expected{"ar", "de", "es", "fr", "he", "ja", "pl", "ru", "tr", "vi", "zh_CN"};
        // Sorted because the order in LINGUAS does not matter. An unreadable LINGUAS gives an
        // empty list and fails here, whereas the tests with a row per language would simply have
        // fewer rows. A new language has to be added to `expected` as well.
        QStringList shipped = Languages();
        shipped.sort();
        QCOMPARE(shipped, expected);
        for (const QString& language : shipped)
            QVERIFY2(QFile::exists(
                         QString(QUILLET_LOCALE_DIR "/%1/LC_MESSAGES/quillet.mo").arg(language)),
                     qPrintable(language));
    }

    void noEnglishIsLeft_data() {
        QTest::addColumn<QString>("language");
        // Keeps the table from being empty when Languages() finds nothing. The tests using this
        // table return at once on the empty string.
        QTest::newRow("no language") << QString();
        for (const QString& language : Languages())
            QTest::newRow(qPrintable(language)) << language;
    }

    void noEnglishIsLeft() {
        QFETCH(QString, language);
        if (language.isEmpty())
            return;
        UseLanguage("en");
        QStringList english;
        {
            // The scope destroys the English window before the language changes, so the second
            // fixture builds its window from scratch.
            MainFixture f;
            english = TextsOf(*f.window);
        }
        UseLanguage(language);
        MainFixture f;
        const QStringList shown = TextsOf(*f.window);
        UseLanguage("en");
        const QSet<QString> same = SameInEnglish(language);
        QStringList left;
        for (const QString& text : shown)
            if (english.contains(text) && HasWords(text) && !same.contains(text))
                left << text;
        // Guards against passing because hardly anything was collected. The division is in whole
        // numbers: with 105 English texts, 945 / 10 gives 94 as the least allowed.
        QVERIFY2(shown.size() >= english.size() * 9 / 10, "the window shows fewer texts");
        QVERIFY2(left.isEmpty(), qPrintable(language + ": " + left.join(" | ")));
    }

    // And no two controls of one window, or items of one menu, share an access key.
    // Qt's own dialogs: the buttons of a message box and the file dialog, in
    // each language Qt's translations cover.
    void qtDialogsSpeakTheLanguage_data() { noEnglishIsLeft_data(); }

    void qtDialogsSpeakTheLanguage() {
        QFETCH(QString, language);
        if (language.isEmpty())
            return;
        const QString qm =
            QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qt_" + language + ".qm";
        // Checked before the language is switched, so a skipped row leaves English in place.
        if (!QFile::exists(qm))
            QSKIP(qPrintable("Qt has no translation into " + language));
        UseLanguage(language);
        const QString yes = QCoreApplication::translate("QPlatformTheme", "&Yes");
        const QString look = QCoreApplication::translate("QFileDialog", "Look in:");
        const Qt::LayoutDirection direction = QGuiApplication::layoutDirection();
        UseLanguage("en");
        QVERIFY2(yes != "&Yes" && !yes.isEmpty(), qPrintable(language + ": " + yes));
        QVERIFY2(look != "Look in:", qPrintable(language + ": " + look));
        const bool rightToLeft = language == "ar" || language == "he";
        // The direction has to follow the language both ways: right to left for Arabic and Hebrew,
        // and back to left to right once English is set again.
        QCOMPARE(direction, rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    }

    // Under a language written right to left the window turns, the glyph
    // grid and every glyph drawing keep the printer's left to right.
    void glyphsKeepLeftToRight() {
        if (!Languages().contains("ar"))
            QSKIP("no Arabic catalogue");
        UseLanguage("ar");
        MainFixture f;
        // Read while Arabic is still set. The window outlives the switch back to English, and a
        // widget without a direction of its own follows the application's.
        const Qt::LayoutDirection window = f.window->layoutDirection();
        const Qt::LayoutDirection grid = f.window->Grid()->layoutDirection();
        QStringList turned;
        for (CanvasWidget* canvas : f.window->findChildren<CanvasWidget*>())
            if (canvas->layoutDirection() != Qt::LeftToRight)
                turned << canvas->objectName();
        UseLanguage("en");
        QCOMPARE(window, Qt::RightToLeft);
        QCOMPARE(grid, Qt::LeftToRight);
        QVERIFY2(turned.isEmpty(), qPrintable(turned.join(", ")));
    }

    void captionsFitTheirControls_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("en") << QString("en");
        for (const QString& language : Languages())
            QTest::newRow(qPrintable(language)) << language;
    }

    void captionsFitTheirControls() {
        QFETCH(QString, language);
        UseLanguage(language);
        QStringList cut;
        {
            // The callback runs before the window is made, so the window comes up with these menu
            // items already usable.
            MainFixture f([](Program& p, Host&) {
                p.Main.Menu("MnuSetModelEdit").visible = true;
                // Saving asks for the comments of the open file.
                p.Main.Menu("MnuFileSave").enabled = true;
                p.CurrentFilePath = "/home/shop/fonts/receipt-glyphs.cgh";
            });
            cut << CutCaptions(*f.window) << KeyClashes(*f.window);
            // The sample line's strip shows only when asked for.
            f.window->Action("MnuViewSample")->trigger();
            QVERIFY(f.window->findChild<QWidget*>("TxtSample")->isVisible());
            cut << CutCaptions(*f.window);
            f.window->Action("MnuViewSample")->trigger();
            // The main window is measured twice, so a caption cut in both passes is listed twice
            // until here.
            cut.removeDuplicates();
            QSet<QString> seen;
            LookAtWindowsOpenedBy(
                *f.window,
                {"MnuEditEdit", "MnuSetModelEdit", "MnuSetModel", "MnuSetInterface",
                 "MnuHelpVersion", "MnuFileImport", "MnuFileImportPicture", "MnuFileWrite",
                 "MnuFileRead", "MnuFileVerify", "MnuFileSaveNew", "MnuFileSave"},
                [&cut](QDialog& dialog) { cut << CutCaptions(dialog) << KeyClashes(dialog); },
                seen);
            // A dialog that never opened would have nothing to report and so would seem to fit.
            // These must have been seen for the result to mean anything.
            for (const char* window :
                 {"DlgEdit", "DlgMkMdl", "DlgModel", "DlgIF", "DlgImport", "DlgPicture", "DlgSave"})
                QVERIFY2(seen.contains(window), window);
        }
        UseLanguage("en");
        QVERIFY2(cut.isEmpty(), qPrintable(language + ":\n" + cut.join("\n")));
    }
};

// Supplies main() with a QApplication. The .moc file is included below because the Q_OBJECT class
// is declared in a source file rather than a header.
QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
