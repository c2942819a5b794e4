// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Tr.h"

#include "base/Files.h"

#include <clocale>
#include <cstring>
#include <filesystem>
#include <libintl.h>

namespace quillet {

namespace {

constexpr const char* kDomain = "quillet";

// gettext keeps a context and its text as one key, joined by EOT; a key it
// does not know comes back as it went in.
std::string ContextKey(const char* context, const char* text) {
    return std::string(context) + '\004' + text;
}

} // namespace

const char* Tr(const char* text) {
    // The empty text is the key of the catalogue's header: it stays empty.
    return text[0] == '\0' ? text : dgettext(kDomain, text);
}

const char* TrC(const char* context, const char* text) {
    const std::string key = ContextKey(context, text);
    const char* found = dgettext(kDomain, key.c_str());
    return found == key.c_str() ? text : found;
}

const char* TrN(const char* one, const char* many, unsigned long n) {
    return dngettext(kDomain, one, many, n);
}

const char* TrNC(const char* context, const char* one, const char* many, unsigned long n) {
    const std::string key = ContextKey(context, one);
    const char* found = dngettext(kDomain, key.c_str(), many, n);
    if (found == key.c_str())
        return one;
    return found;
}

std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string out;
    out.reserve(pattern.size() + 16);
    for (size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char next = pattern[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            const size_t index = static_cast<size_t>(next - '1');
            if (next >= '1' && next <= '9' && index < values.size()) {
                out += values.begin()[index];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

std::string CatalogueFolder(const std::string& programFolder) {
    // The build tree keeps them beside the program folder (bin/); an installed
    // copy under the prefix the program folder (lib/quillet) is in.
    for (const char* up : {"../share/locale", "../../share/locale"}) {
        std::error_code error;
        const std::string folder = JoinPath(programFolder, up);
        if (std::filesystem::is_directory(folder, error))
            return folder;
    }
    return "/usr/share/locale";
}

void UseUserLanguage(const std::string& folder) {
    std::setlocale(LC_MESSAGES, "");
    // The system's own messages (strerror) come in the user's language too,
    // converted to the character set in force: C would turn every letter
    // beyond ASCII into "?". C.UTF-8 classifies ASCII exactly as C does.
    const char* ctype = std::setlocale(LC_CTYPE, nullptr);
    if (ctype == nullptr || std::strcmp(ctype, "C") == 0 || std::strcmp(ctype, "POSIX") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    // gettext looks the folder up at each first use: a relative one would
    // follow the program's changes of working folder.
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(folder, error);
    bindtextdomain(kDomain, error ? folder.c_str() : absolute.c_str());
    // Translations come out as UTF-8 whatever the character type in force.
    bind_textdomain_codeset(kDomain, "UTF-8");
}

std::string TextLanguage() {
    // The catalogue's header is the translation of the empty text.
    const char* header = dgettext(kDomain, "");
    if (header == nullptr || header[0] == '\0')
        return "en";
    const char* line = std::strstr(header, "Language: ");
    if (line == nullptr)
        return "en";
    line += std::strlen("Language: ");
    const size_t length = std::strcspn(line, "\n");
    return length == 0 ? std::string("en") : std::string(line, length);
}

} // namespace quillet
