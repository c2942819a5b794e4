// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/ProofSheet.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontio/Characters.h"
#include "fontio/GlyphDots.h"

#include <algorithm>
#include <cmath>

namespace quillet::fontio {

namespace {

// Lays out proof pages for the 128 codes of each requested font. For each font, LayOutProof gets
// the entry size and the number of entries per page from GridFor, then starts each page with
// Header and fills it row by row through Entry. It also records where each glyph went. Positions
// are in points from the top left of the page, and HeaderHeight ties the header to the first row
// of entries, so both move together.
constexpr double kMargin = 40;
constexpr double kLabelColumn = 30; // the code and its character, left of the glyph
constexpr double kGap = 10;         // between one entry and the next
constexpr double kTrueGap = 8;      // between the enlarged glyph and its true size
constexpr double kRowGap = 12;
constexpr uint8_t kGridGrey = 200;
constexpr uint8_t kRuleGrey = 120;

// entryW and entryH are the steps from one entry to the next, gaps included; top is where the
// first row of glyphs begins.
struct Grid {
    int dotsW = 0, dotsH = 0;
    int across = 1, down = 1;
    double entryW = 0, entryH = 0;
    double top = 0;
    int PerPage() const { return across * down; }
};

std::string FontTitle(const Program& p, int font) {
    const FontGeometry& g = p.Geometry(font);
    return std::string(kFontNames[font]) + " (" + std::to_string(g.SizeW) + "x" +
           std::to_string(g.SizeH) + ")";
}

// The taller header makes room for the extra line that explains the true-size glyphs.
double HeaderHeight(bool trueSize) {
    return trueSize ? 62 : 50;
}

Grid GridFor(const Program& p, int font, const ProofRequest& r) {
    Grid grid;
    const FontGeometry& g = p.Geometry(font);
    grid.dotsW = std::clamp(g.SizeW, 1, kFontCols);
    grid.dotsH = std::clamp(g.SizeH, 1, kFontRows);
    grid.entryW = kLabelColumn + grid.dotsW * kProofDot + kGap;
    if (r.trueSize)
        grid.entryW += kTrueGap + grid.dotsW * TrueDotPoints();
    // A flat cell still gets 30 points, because Entry places the character 28 points below the top
    // of the glyph. A 24-dot cell takes 60 + 12 = 72, a 9-dot cell 30 + 12 = 42 instead of 34.5.
    grid.entryH = std::max(grid.dotsH * kProofDot, 30.0) + kRowGap;
    grid.top = kMargin + HeaderHeight(r.trueSize);
    // The last entry in a row needs no gap after it, so one gap is added back: a paper 630 wide
    // gives 630 - 80 + 10 = 560, exactly 8 entries of 70. The height is treated the same way.
    const double roomW = r.paper.width - 2 * kMargin + kGap;
    const double roomH = r.paper.height - grid.top - kMargin + kRowGap;
    // At least one entry each way, even on paper too small for it; LayOutProof divides by these
    // numbers.
    grid.across = std::max(1, static_cast<int>(roomW / grid.entryW));
    grid.down = std::max(1, static_cast<int>(roomH / grid.entryH));
    return grid;
}

void Header(Page& page, const Program& p, const ProofRequest& r, int font, int number, int count) {
    const double right = r.paper.width - kMargin;
    double y = kMargin + 14;
    // TRANSLATORS: %1 is a font and its cell, such as Font-A (12x24).
    page.Text(kMargin, y, Fmt(Tr("Proof sheet of %1"), FontTitle(p, font)), 14, TextFace::SansBold);
    page.Text(right, y, Fmt(Tr("Page %1 of %2"), Num(number), Num(count)), 9, TextFace::Sans,
              TextAlign::Right);
    y += 18;
    const std::string& file = r.files[static_cast<size_t>(font)];
    const std::string shownFile =
        file.empty() ? std::string(TrC("proof sheet file", "(not saved)")) : file;
    // TRANSLATORS: The proof sheet's header line: %1 a file, %2 a printer model, %3 a date.
    const char* line = Tr("File: %1     Model: %2     Date: %3");
    page.Text(kMargin, y, Fmt(line, shownFile, r.model, r.date), 9);
    // The number shown comes from the constant that TrueDotPoints divides by, so the sentence and
    // the drawn size stay in step.
    if (r.trueSize) {
        y += 13;
        page.Text(kMargin, y,
                  // TRANSLATORS: %1 is the printer's dots per inch (180).
                  Fmt(Tr("Right of each glyph: the glyph at the size a %1 dpi receipt printer "
                         "prints it."),
                      Num(static_cast<int>(kReceiptDotsPerInch))),
                  8);
    }
    // The rule lies 10 points above grid.top, with or without the extra line.
    page.Fill(kMargin, kMargin + HeaderHeight(r.trueSize) - 10, right - kMargin, 0.75, kRuleGrey);
}

void Entry(Page& page, const Program& p, const ProofRequest& r, const Grid& grid, int font,
           int slot, ProofEntry& entry) {
    // glyphX already includes the label column, so stepping back by it gives the left edge of the
    // entry.
    const double x = entry.glyphX - kLabelColumn;
    const double y = entry.glyphY;
    page.Text(x, y + 9, CodeLabel(slot), 9, TextFace::Mono);
    // The map is looked up by slot, 0 to 127, not by the code from 80h on. A slot without a
    // printable character shows its code alone.
    const auto& codes = r.codes[static_cast<size_t>(font)];
    if (const auto found = codes.find(slot); found != codes.end() && Printable(found->second))
        page.Text(x + 10, y + 28, EncodeUtf8(found->second), 14, TextFace::Sans, TextAlign::Centre);

    const double w = grid.dotsW * kProofDot, h = grid.dotsH * kProofDot;
    // Hairlines are centred on the dot boundaries by half their width. They go down before the
    // dots, so neighbouring black dots join without a grey line between them.
    for (int c = 1; c < grid.dotsW; ++c)
        page.Fill(entry.glyphX + c * kProofDot - 0.125, y, 0.25, h, kGridGrey);
    for (int row = 1; row < grid.dotsH; ++row)
        page.Fill(entry.glyphX, y + row * kProofDot - 0.125, w, 0.25, kGridGrey);
    for (int row = 0; row < grid.dotsH; ++row)
        for (int c = 0; c < grid.dotsW; ++c)
            if (DotSet(p, slot, font, row, c))
                page.Fill(entry.glyphX + c * kProofDot, y + row * kProofDot, kProofDot, kProofDot,
                          0);
    // Drawn after the dots, so that ink at the edge of the cell does not hide the frame.
    page.Frame(entry.glyphX, y, w, h, kRuleGrey, 0.5);

    if (!r.trueSize)
        return;
    const double pitch = TrueDotPoints();
    for (int row = 0; row < grid.dotsH; ++row)
        for (int c = 0; c < grid.dotsW; ++c)
            if (DotSet(p, slot, font, row, c))
                page.Fill(entry.trueX + c * pitch, entry.trueY + row * pitch, pitch, pitch, 0);
}

} // namespace

Proof LayOutProof(const Program& p, const ProofRequest& r) {
    Proof proof;
    proof.document.paper = r.paper;
    for (const int font : r.fonts) {
        // Other numbers are skipped: codes and files in the request have just two elements,
        // indexed by font.
        if (font != 0 && font != 1)
            continue;
        const Grid grid = GridFor(p, font, r);
        // Rounds up so that a partly filled last page counts: with 70 entries a page, (128 + 69) /
        // 70 = 2, and the second page holds slots 70 to 127.
        const int count = (128 + grid.PerPage() - 1) / grid.PerPage();
        for (int n = 0; n < count; ++n) {
            proof.document.pages.emplace_back();
            // Taken afresh for each page, since adding the next one may move those before it.
            Page& page = proof.document.pages.back();
            Header(page, p, r, font, n + 1, count);
            const int first = n * grid.PerPage();
            for (int slot = first; slot < std::min(128, first + grid.PerPage()); ++slot) {
                const int at = slot - first;
                ProofEntry entry;
                entry.font = font;
                entry.slot = slot;
                // An index into the whole document, running on across fonts, while the page number
                // in the header starts again at 1 for each font.
                entry.page = static_cast<int>(proof.document.pages.size()) - 1;
                entry.glyphX = kMargin + (at % grid.across) * grid.entryW + kLabelColumn;
                entry.glyphY = grid.top + (at / grid.across) * grid.entryH;
                // Filled in even when no true-size glyph is drawn; only the request tells whether
                // there is one.
                entry.trueX = entry.glyphX + grid.dotsW * kProofDot + kTrueGap;
                entry.trueY = entry.glyphY;
                Entry(page, p, r, grid, font, slot, entry);
                proof.entries.push_back(entry);
            }
        }
    }
    return proof;
}

} // namespace quillet::fontio
