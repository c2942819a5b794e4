// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgImport.h"

#include "base/Cells.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"

#include <algorithm>

namespace quillet {

namespace {

// A note as the dialog shows it, below the font file's name.
std::string NoteText(const std::string& note) {
    return note.substr(std::min(note.find_first_not_of(": "), note.size()));
}

} // namespace

DlgImport::DlgImport(Program& program) : program_(program) {}
DlgImport::~DlgImport() = default;

void DlgImport::Load(Host&) {
    Cancelled = true;
    program_.CancelFlag = true;
    const int slot = program_.SelectedIndex == kDummySlot ? 0 : program_.SelectedIndex;
    TxtStart = CodeLabel(slot).substr(0, 2);
    LblTarget = FontNameLabel(program_) + "  " + program_.Main.LblModelName.text;
    UpdatePreview();
}

void DlgImport::CmdBrowse_Click(Host& host) {
    FileDialogRequest request;
    request.title = "Import from font";
    request.filter = "Fonts (*.ttf *.otf *.ttc *.otc *.pfb *.pfa *.woff *.woff2 *.bdf *.pcf "
                     "*.pcf.gz)|*.ttf;*.otf;*.ttc;*.otc;*.pfb;*.pfa;*.woff;*.woff2;*.bdf;*.pcf;"
                     "*.pcf.gz|All files (*)|*";
    request.initialPath = TxtFontFile;
    request.mustExist = true;
    const FileDialogResult chosen = host.OpenFileDialog(request);
    if (!chosen.accepted || chosen.path.empty())
        return;
    TxtFontFile = chosen.path;
    UpdatePreview();
}

void DlgImport::TxtFontFile_Change(Host&) {
    UpdatePreview();
}
void DlgImport::TxtCharacters_Change(Host&) {
    UpdatePreview();
}
void DlgImport::TxtStart_Change(Host&) {
    UpdatePreview();
}
void DlgImport::OptCharacters_Click(Host&, int index) {
    if (index == 0 || index == 1)
        OptCharacters = index;
    UpdatePreview();
}

void DlgImport::ChkKeepPositions_Click(Host&) {
    UpdatePreview();
}
void DlgImport::TxtSize_Change(Host&) {
    UpdatePreview();
}

void DlgImport::CmdOK_Click(Host&) {
    if (!CmdOKEnabled)
        return;
    Cancelled = false;
    program_.CancelFlag = false;
    RequestClose();
}

void DlgImport::CmdCancel_Click(Host&) {
    Cancelled = true;
    program_.CancelFlag = true;
    RequestClose();
}

void DlgImport::UpdatePreview() {
    // Every change starts again from the font set as it stands.
    preview_ = std::make_unique<Program>(program_);
    outcome_ = {};
    CmdOKEnabled = false;

    int start = 0x80;
    std::vector<char32_t> codepoints;
    std::string error;
    fontio::ImportOptions options;
    options.keepPositions = ChkKeepPositions;
    const std::string size = TrimBlanks(TxtSize);
    const bool sizeOk =
        size.empty() ||
        (size.size() <= 2 && size.find_first_not_of("0123456789") == std::string::npos &&
         std::stoi(size) >= 1 && std::stoi(size) <= fontio::kLargestPixelSize);
    if (sizeOk && !size.empty())
        options.pixelSize = std::stoi(size);
    if (!fontio::ParseStartCode(TxtStart, start)) {
        LblResult = "The first code is one from 80 to FF.";
    } else if (!sizeOk) {
        LblResult = "The pixel size is one from 1 to " + std::to_string(fontio::kLargestPixelSize) +
                    ", or none for the font's own.";
    } else if (TxtCharacters.empty()) {
        LblResult = "Give the characters to import.";
    } else if (!fontio::ParseCharacters(TxtCharacters, OptCharacters == 1, start, codepoints, error,
                                        OptCharacters == 1 ? "The code point list" : "The text")) {
        LblResult = error + ".";
    } else if (TrimBlanks(TxtFontFile).empty()) {
        LblResult = "Choose a font file.";
    } else if (options.firstSlot = start - 0x80; !fontio::ImportFromFontFile(
                   *preview_, TrimBlanks(TxtFontFile), codepoints, options, outcome_, error)) {
        preview_ = std::make_unique<Program>(program_);
        LblResult = error + ".";
        for (const std::string& note : outcome_.notes)
            LblResult += "\n" + NoteText(note);
    } else {
        firstSlot_ = start - 0x80;
        const int count = static_cast<int>(outcome_.characters.size());
        LblResult = std::to_string(count - outcome_.blank) + " characters into codes " +
                    CodeLabel(firstSlot_) + " to " + CodeLabel(firstSlot_ + count - 1);
        if (outcome_.blank > 0)
            LblResult += " (" + std::to_string(outcome_.blank) + " left blank)";
        LblResult += ".";
        for (const std::string& note : outcome_.notes)
            LblResult += "\n" + NoteText(note);
        CmdOKEnabled = true;
    }
    DrawPreview();
}

void DlgImport::DrawPreview() {
    std::vector<bool> target(kGlyphCount, false);
    for (const fontio::ImportedCharacter& c : outcome_.characters)
        if (c.slot >= 0 && c.slot < kGlyphCount)
            target[static_cast<size_t>(c.slot)] = true;
    DrawPreviewCells(PicPreview, *preview_, target);
}

void DrawPreviewCells(Canvas& canvas, const Program& p, const std::vector<bool>& target) {
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    constexpr int kScale = DlgImport::kPreviewScale;
    canvas.SetBackground(colors::White);
    const int w = std::clamp(g.SizeW, 1, kFontCols) * kScale;
    const int h = std::clamp(g.SizeH, 1, kFontRows) * kScale;
    const size_t offset = static_cast<size_t>(p.CurrentFont) * kFontCols;
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        const int x = DlgImport::CellX(slot), y = DlgImport::CellY(slot);
        canvas.Box(x, y, x + DlgImport::kPreviewPitchX, y + DlgImport::kPreviewPitchY,
                   DlgImport::kPreviewLine);
        // The cell at the model's size, centred in its place of the grid.
        const int cx = x + (DlgImport::kPreviewPitchX - w) / 2,
                  cy = y + (DlgImport::kPreviewPitchY - h) / 2;
        if (static_cast<size_t>(slot) < target.size() && target[static_cast<size_t>(slot)])
            canvas.FilledBox(cx, cy, cx + w - 1, cy + h - 1, colors::Cyan);
        for (int row = 0; row < h / kScale; ++row) {
            const std::string& dots =
                p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row) + 1];
            for (int col = 0; col < w / kScale; ++col) {
                const size_t at = offset + static_cast<size_t>(col);
                if (at < dots.size() && dots[at] == '1')
                    canvas.FilledBox(cx + col * kScale, cy + row * kScale,
                                     cx + col * kScale + kScale - 1, cy + row * kScale + kScale - 1,
                                     colors::Red);
            }
        }
    }
}

void TakeCells(Program& p, const Program& preview, int font, const std::vector<int>& slots) {
    const size_t offset = static_cast<size_t>(font) * kFontCols;
    for (int slot : slots) {
        for (size_t row = 1; row <= kFontRows; ++row) {
            std::string& text = p.FontData[static_cast<size_t>(slot)][row];
            text.resize(2 * kFontCols, '0');
            const std::string& from = preview.FontData[static_cast<size_t>(slot)][row];
            text.replace(offset, kFontCols, from.substr(offset, kFontCols));
        }
        p.SetEditMark(slot, font, '1');
        if (font == p.CurrentFont)
            DrawCell(p, slot, p.SizeH);
    }
    p.ModifiedFlag = true;
    p.Main.Menu("MnuSetModel").enabled = false;
}

void PutImportedGlyphs(Program& p, Host& host, const Program& preview,
                       const fontio::ImportOutcome& outcome, const std::string& fontName) {
    if (outcome.characters.empty())
        return;
    std::vector<int> slots;
    for (const fontio::ImportedCharacter& c : outcome.characters)
        slots.push_back(c.slot);
    TakeCells(p, preview, p.CurrentFont, slots);
    const int first = outcome.characters.front().slot, last = outcome.characters.back().slot;
    ShowStatus(p, host,
               "Imported " +
                   std::to_string(outcome.characters.size() - static_cast<size_t>(outcome.blank)) +
                   " characters of " + fontName + " into " + CodeLabel(first) + " to " +
                   CodeLabel(last));
}

} // namespace quillet
