// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The cells a text needs: its characters that ASCII does not hold, most
// frequent first, each drawn whole into a cell (Arabic letters in the forms
// the text gives them, drawn to join from cell to cell).
#include "fontio/GlyphImport.h"
#include "text/Text.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillet::text {

// Arabic letters in their forms: always, never, or when the text has Arabic.
enum class Shaping { Auto, On, Off };

struct TextNeeds {
    std::vector<ClusterCount> characters; // most frequent first
    bool shaped = false;
};

// False with a message on invalid UTF-8, or a text with nothing but ASCII.
bool CharactersOfText(std::string_view utf8, Shaping shaping, TextNeeds& needs, std::string& error);

// "3 cells: U+20AC "€", U+0E01 U+0E35 "กี", ..."
std::string NeedsSummary(const TextNeeds& needs);

// Keeps the characters that fit `cells` cells. Without `mostFrequent`, more
// than fit is an error saying how many are needed and which would be left out;
// with it, `left` gets those left out.
bool FitCells(TextNeeds& needs, int cells, bool mostFrequent, std::vector<ClusterCount>& left,
              std::string& error);

// How a cell draws the character: an Arabic form as its letter between the
// joiners that ask for that form.
fontio::DrawnCharacter DrawingOf(const Cluster& cluster);

} // namespace quillet::text
