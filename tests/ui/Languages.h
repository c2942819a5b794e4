// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The languages the program ships, from the build's catalogues: the test
// program is built with QUILLET_SOURCE_DIR and QUILLET_LOCALE_DIR.
#include "base/Tr.h"
#include "base/ui/Language.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <clocale>
#include <cstdlib>

namespace quillet::ui {

inline QStringList Languages() {
    QFile file(QUILLET_SOURCE_DIR "/po/LINGUAS");
    QStringList found;
    if (!file.open(QIODevice::ReadOnly))
        return found;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n'))
        if (!line.startsWith('#'))
            found << line.split(' ', Qt::SkipEmptyParts);
    return found;
}

// The texts and the windows in `language` from here on; "en" is the program's own.
inline void UseLanguage(const QString& language) {
    if (language == "en") {
        unsetenv("LANGUAGE");
        std::setlocale(LC_MESSAGES, "C");
    } else {
        setenv("LANGUAGE", language.toUtf8().constData(), 1);
        std::setlocale(LC_MESSAGES, "en_US.UTF-8");
    }
    UseUserLanguage(QUILLET_LOCALE_DIR);
    UseLanguageInWindows();
}

} // namespace quillet::ui
