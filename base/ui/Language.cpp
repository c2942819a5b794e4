// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ui/Language.h"

#include "base/Tr.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quillet::ui {

// Carries the language of the gettext catalogue over to Qt. The two text functions convert the
// catalogue's UTF-8 to QString; UseLanguageInWindows sets the default locale, Qt's own translation
// and the layout direction, and may be called again after a change of language.
QString QTr(const char* text) {
    return QString::fromUtf8(Tr(text));
}

QString QTrC(const char* context, const char* text) {
    return QString::fromUtf8(TrC(context, text));
}

void UseLanguageInWindows() {
    // One translation of Qt's own texts at a time: the one installed last wins.
    static QTranslator* qt = nullptr;
    if (qt != nullptr) {
        QCoreApplication::removeTranslator(qt);
        delete qt;
        qt = nullptr;
    }
    const QString language = QString::fromStdString(TextLanguage());
    // "en" also stands for no catalogue, so Qt's texts stay untranslated while the locale follows
    // the system.
    if (language == "en") {
        QLocale::setDefault(QLocale::system());
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        return;
    }
    const QLocale locale(language);
    QLocale::setDefault(locale);
    qt = new QTranslator(QCoreApplication::instance());
    // A translator that fails to load is not installed but stays in `qt`, and the next call
    // deletes it.
    if (qt->load(locale, "qt", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    QGuiApplication::setLayoutDirection(locale.textDirection());
}

} // namespace quillet::ui
