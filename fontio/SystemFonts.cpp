// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/SystemFonts.h"

#include <fontconfig/fontconfig.h>

namespace quillet::fontio {

std::string SystemFontFile(const char* name) {
    std::string path;
    // The default configuration stays for the program's life: destroying one
    // loses memory in the fontconfig of Debian 12.
    if (!FcInit())
        return path;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
    if (!pattern)
        return path;
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &result)) {
        FcChar8* file = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
            path = reinterpret_cast<const char*>(file);
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return path;
}

} // namespace quillet::fontio
