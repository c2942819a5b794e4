// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program's texts in the user's language, through the system's message
// catalogues (gettext, text domain "quillet"). English is the source
// language and the answer wherever a catalogue lacks a text.
//
// A text with values in it carries numbered places (%1, %2, ...) that a
// translation may put in any order; Fmt fills them. Never build a sentence
// from translated pieces.
#include <initializer_list>
#include <string>
#include <string_view>

namespace quillet {

// Marks a text for the catalogue where it is only named (a table of
// captions); it is translated where it is shown.
#define TrNoop(text) text
#define TrNoopC(context, text) text

// The text in the user's language.
const char* Tr(const char* text);
// The same, for an English word that means different things in different
// places: the context tells them apart for the translator.
const char* TrC(const char* context, const char* text);
// The form of a text for the count `n` (languages have from one to six).
const char* TrN(const char* one, const char* many, unsigned long n);
const char* TrNC(const char* context, const char* one, const char* many, unsigned long n);

// `pattern` with %1..%9 replaced by the values, in their order; "%%" is one
// percent sign, and any other "%" stays as it stands.
std::string Fmt(std::string_view pattern, std::initializer_list<std::string_view> values);
template <typename... Values> std::string Fmt(std::string_view pattern, const Values&... values) {
    return Fmt(pattern, {std::string_view(values)...});
}
// A number as the user's texts show it.
inline std::string Num(long long n) {
    return std::to_string(n);
}

// Where the catalogues are: the build tree's own or the installed ones.
std::string CatalogueFolder(const std::string& programFolder);
// Takes the user's language from the environment (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG) and the catalogues from `folder`. Only the messages
// category changes: numbers and letters keep the C rules the file formats
// are read and written with.
void UseUserLanguage(const std::string& folder);
// The language of the catalogue in use ("de", "zh_CN", ...), "en" where none is.
std::string TextLanguage();

} // namespace quillet
