// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgImport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"

#include <algorithm>
#include <vector>

namespace quillet {

namespace {

// A note as the dialog shows it, below the font file's name.
std::string NoteText(const std::string& note) {
    return note.substr(std::min(note.find_first_not_of(": "), note.size()));
}

std::vector<int> ImportedSlots(const fontio::ImportOutcome& outcome) {
    std::vector<int> slots;
    for (const fontio::ImportedCharacter& c : outcome.characters)
        slots.push_back(c.slot);
    return slots;
}

} // namespace

DlgImport::DlgImport(Program& program) : CellImportDialog(program) {}
DlgImport::~DlgImport() = default;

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

void DlgImport::UpdatePreview() {
    StartOver();
    outcome_ = {};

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
        StartOver();
        LblResult = error + ".";
        for (const std::string& note : outcome_.notes)
            LblResult += "\n" + NoteText(note);
    } else {
        const int first = start - 0x80;
        const int count = static_cast<int>(outcome_.characters.size());
        LblResult = std::to_string(count - outcome_.blank) + " characters into codes " +
                    CodeLabel(first) + " to " + CodeLabel(first + count - 1);
        if (outcome_.blank > 0)
            LblResult += " (" + std::to_string(outcome_.blank) + " left blank)";
        LblResult += ".";
        for (const std::string& note : outcome_.notes)
            LblResult += "\n" + NoteText(note);
        CmdOKEnabled = true;
    }
    DrawPreview(ImportedSlots(outcome_));
}

void PutImportedGlyphs(Program& p, Host& host, const Program& preview,
                       const fontio::ImportOutcome& outcome, const std::string& fontName) {
    if (outcome.characters.empty())
        return;
    TakeCells(p, preview, p.CurrentFont, ImportedSlots(outcome));
    const int first = outcome.characters.front().slot, last = outcome.characters.back().slot;
    ShowStatus(p, host,
               "Imported " +
                   std::to_string(outcome.characters.size() - static_cast<size_t>(outcome.blank)) +
                   " characters of " + fontName + " into " + CodeLabel(first) + " to " +
                   CodeLabel(last));
}

} // namespace quillet
