// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgImport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"
#include "text/TextImport.h"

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
void DlgImport::OptCharacters_Click(Host& host, int index) {
    if (index == 2) {
        FileDialogRequest request;
        request.title = "Characters of a text file";
        request.filter = "Texts (*.txt)|*.txt|All files (*)|*";
        request.initialPath = OptCharacters == 2 ? TxtCharacters : "";
        request.mustExist = true;
        const FileDialogResult chosen = host.OpenFileDialog(request);
        if (chosen.accepted && !chosen.path.empty()) {
            OptCharacters = 2;
            TxtCharacters = chosen.path;
        }
    } else if (index == 0 || index == 1) {
        OptCharacters = index;
    }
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
    std::vector<fontio::DrawnCharacter> drawn;
    std::string error, needs;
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
    } else if (OptCharacters == 2 && !TextCharacters(start, drawn, needs, error)) {
        LblResult = error;
    } else if (OptCharacters != 2 &&
               !fontio::ParseCharacters(TxtCharacters, OptCharacters == 1, start, codepoints, error,
                                        OptCharacters == 1 ? "The code point list" : "The text")) {
        LblResult = error + ".";
    } else if (TrimBlanks(TxtFontFile).empty()) {
        LblResult = "Choose a font file.";
    } else if (options.firstSlot = start - 0x80;
               OptCharacters != 2
                   ? !fontio::ImportFromFontFile(*preview_, TrimBlanks(TxtFontFile), codepoints,
                                                 options, outcome_, error)
                   : !fontio::ImportFromFontFile(*preview_, TrimBlanks(TxtFontFile), drawn, options,
                                                 outcome_, error)) {
        StartOver();
        LblResult = needs + error + ".";
        for (const std::string& note : outcome_.notes)
            LblResult += "\n" + NoteText(note);
    } else {
        const int first = start - 0x80;
        const int count = static_cast<int>(outcome_.characters.size());
        LblResult = needs + std::to_string(count - outcome_.blank) + " characters into codes " +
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

bool DlgImport::TextCharacters(int start, std::vector<fontio::DrawnCharacter>& drawn,
                               std::string& needs, std::string& error) {
    std::string content;
    if (!ReadWholeFile(TrimBlanks(TxtCharacters), content)) {
        error = "The text file cannot be read.";
        return false;
    }
    text::TextNeeds found;
    if (!text::CharactersOfText(content, text::Shaping::Auto, found, error)) {
        error = "The text file: " + error + ".";
        return false;
    }
    const size_t total = found.characters.size();
    needs = "The text needs " + std::to_string(total) + (total == 1 ? " cell" : " cells");
    std::vector<text::ClusterCount> left;
    text::FitCells(found, 0x100 - start, true, left, error);
    needs += left.empty()
                 ? ". "
                 : "; the " + std::to_string(left.size()) + " rarest do not fit and are left out. ";
    for (const text::ClusterCount& c : found.characters)
        drawn.push_back(text::DrawingOf(c.cluster));
    return true;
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
