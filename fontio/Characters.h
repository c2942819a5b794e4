// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The characters to import, as both programs take them: UTF-8 text or a list
// of code points, and the first code they go to.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::fontio {

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
// The length of the sequence that begins at byte `at` of `text`, with its
// code point; 0 when the bytes there are not one.
size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t& codepoint);
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& codepoints);
std::string EncodeUtf8(char32_t codepoint);
std::string EncodeUtf8(const std::u32string& codepoints);

// "U+20AC,U+00A3,U+0041-U+005A": code points and ranges, in the order given.
// Fails with a message on a malformed item, or once more than `limit` are given.
// `name` is how the error message calls the list.
bool ParseCodepoints(std::string_view text, size_t limit, std::vector<char32_t>& codepoints,
                     std::string& error, std::string_view name = "--codepoints");

// "N characters given; a set holds at most 128 (codes 80h to FFh)"
std::string TooManyCharacters(size_t count);

// "80" to "FF", with or without a trailing "h": the code, 80h..FFh.
bool ParseStartCode(std::string_view text, int& code);

// A character that may stand in a line of text (no control characters).
bool Printable(char32_t codepoint);

// The characters of an import: `text` as UTF-8 (asCodepoints false) or as a
// code point list; at least one, at most a set's 128, and from `startCode`
// (80h..FFh) they must end by FFh. `name` is how an error message calls the
// text: an option of the command line, or a box of the window.
bool ParseCharacters(std::string_view text, bool asCodepoints, int startCode,
                     std::vector<char32_t>& codepoints, std::string& error, std::string_view name);

} // namespace quillet::fontio
