// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The proof sheet of a font set, as both programs print it: for each code its
// label, the character the code map gives it, the glyph enlarged on its dot
// grid and, when asked, the glyph at the printer's own size; a header names
// the file, model, font and date. Laid out here once; the PDF writer and the
// window program's printer only draw the pages.
#include "base/PageDrawing.h"
#include "fontio/CodeMap.h"

#include <array>
#include <string>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

// A receipt printer's dot pitch: 203 dots an inch (8 a millimetre).
inline constexpr double kReceiptDotsPerInch = 203.0;
// The side of an enlarged dot, in points.
inline constexpr double kProofDot = 2.5;

struct ProofRequest {
    std::vector<int> fonts{0};         // 0 Font-A, 1 Font-B, in the order printed
    std::array<UnicodeCodes, 2> codes; // the characters of each font's codes, if known
    std::array<std::string, 2> files;  // the file each font comes from ("" unnamed)
    std::string model;
    std::string date;
    PaperSize paper = kPaperA4;
    bool trueSize = false; // each glyph also at the receipt printer's dot pitch
};

// Where one glyph lies on the sheet, for whoever looks at it again.
struct ProofEntry {
    int font = 0, slot = 0, page = 0;
    double glyphX = 0, glyphY = 0; // top-left of the enlarged glyph's first dot
    double trueX = 0, trueY = 0;   // the same of the glyph at true size
};

struct Proof {
    Document document;
    std::vector<ProofEntry> entries;
};

Proof LayOutProof(const Program& program, const ProofRequest& request);

// The size of one dot at the printer's pitch, in points.
inline constexpr double TrueDotPoints() {
    return 72.0 / kReceiptDotsPerInch;
}

} // namespace quillet::fontio
