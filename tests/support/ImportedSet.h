// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A set of imported glyphs and ways to look at its dots, for the suites that
// import from fonts.
#include "base/Program.h"
#include "fontio/GlyphDots.h"
#include "fontio/GlyphImport.h"

#include <set>
#include <string>
#include <vector>

namespace quillet::test {

using fontio::DotSet;
using fontio::ImportedCharacter;

// One imported set: the program holding it, the font (0 A, 1 B) and its cell.
struct ImportedSet {
    Program p;
    int font = 0;
    int width = 0, height = 0;
    std::vector<ImportedCharacter> result;

    bool Dot(int slot, int row, int col) const { return DotSet(p, slot, font, row, col); }

    // The glyph as rows of '#' and '.', for failure messages.
    std::string Picture(int slot) const {
        std::string text = "\n";
        for (int r = 0; r < height; ++r) {
            for (int c = 0; c < width; ++c)
                text += Dot(slot, r, c) ? '#' : '.';
            text += '\n';
        }
        return text;
    }

    std::set<int> InkRows(int slot) const {
        std::set<int> rows;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                if (Dot(slot, r, c))
                    rows.insert(r);
        return rows;
    }
    std::set<int> InkColumns(int slot) const {
        std::set<int> cols;
        for (int r = 0; r < height; ++r)
            for (int c = 0; c < width; ++c)
                if (Dot(slot, r, c))
                    cols.insert(c);
        return cols;
    }
    // Rows with a dot in the column, columns with a dot in the row.
    std::set<int> RowsAt(int slot, int col) const {
        std::set<int> rows;
        for (int r = 0; r < height; ++r)
            if (Dot(slot, r, col))
                rows.insert(r);
        return rows;
    }
    std::set<int> ColumnsAt(int slot, int row) const {
        std::set<int> cols;
        for (int c = 0; c < width; ++c)
            if (Dot(slot, row, c))
                cols.insert(c);
        return cols;
    }
};

} // namespace quillet::test
