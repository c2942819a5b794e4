// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgImport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"
#include "text/TextImport.h"

#include <algorithm>
#include <vector>

namespace quillet {

namespace {

// An error text from below as a sentence of the dialog.
std::string Sentence(const std::string& error) {
    // TRANSLATORS: %1 is an error message; this ends it as a sentence.
    return Fmt(Tr("%1."), error);
}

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
    request.title = TrC("file dialog", "Import from font");
    request.filter =
        Fmt("%1|*.ttf;*.otf;*.ttc;*.otc;*.pfb;*.pfa;*.woff;*.woff2;*.bdf;*.pcf;*.pcf.gz|%2|*",
            TrC("file dialog", "Fonts (*.ttf *.otf *.ttc *.otc *.pfb *.pfa *.woff "
                               "*.woff2 *.bdf *.pcf *.pcf.gz)"),
            TrC("file dialog", "All files (*)"));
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
        request.title = TrC("file dialog", "Characters of a text file");
        request.filter = Fmt("%1|*.txt|%2|*", TrC("file dialog", "Texts (*.txt)"),
                             TrC("file dialog", "All files (*)"));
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
        LblResult = Tr("The first code is one from 80 to FF.");
    } else if (!sizeOk) {
        // TRANSLATORS: %1 is the largest pixel size, such as 48.
        LblResult = Fmt(Tr("The pixel size is one from 1 to %1, or none for the font's own."),
                        Num(fontio::kLargestPixelSize));
    } else if (TxtCharacters.empty()) {
        LblResult = Tr("Give the characters to import.");
    } else if (OptCharacters == 2 && !TextCharacters(start, drawn, needs, error)) {
        LblResult = error;
    } else if (OptCharacters != 2 &&
               !fontio::ParseCharacters(TxtCharacters, OptCharacters == 1, start, codepoints, error,
                                        OptCharacters == 1
                                            // TRANSLATORS: how an error message names the list
                                            // of code points given for an import.
                                            ? TrC("characters given", "The code point list")
                                            // TRANSLATORS: how an error message names the text
                                            // whose characters are imported.
                                            : TrC("characters given", "The text"))) {
        LblResult = Sentence(error);
    } else if (TrimBlanks(TxtFontFile).empty()) {
        LblResult = Tr("Choose a font file.");
    } else if (options.firstSlot = start - 0x80;
               OptCharacters != 2
                   ? !fontio::ImportFromFontFile(*preview_, TrimBlanks(TxtFontFile), codepoints,
                                                 options, outcome_, error)
                   : !fontio::ImportFromFontFile(*preview_, TrimBlanks(TxtFontFile), drawn, options,
                                                 outcome_, error)) {
        StartOver();
        LblResult = needs + Sentence(error);
        for (const std::string& note : outcome_.notes)
            LblResult += "\n" + NoteText(note);
    } else {
        const int first = start - 0x80;
        const int count = static_cast<int>(outcome_.characters.size());
        const auto drawn = static_cast<unsigned long>(count - outcome_.blank);
        if (outcome_.blank > 0) {
            // TRANSLATORS: what OK would import: %1 characters into the codes %2 to %3 (such
            // as 81h), %4 of them left blank since the font has no glyph for them.
            const char* pattern = TrN("%1 characters into codes %2 to %3 (%4 left blank).",
                                      "%1 characters into codes %2 to %3 (%4 left blank).", drawn);
            LblResult = needs + Fmt(pattern, Num(count - outcome_.blank), CodeLabel(first),
                                    CodeLabel(first + count - 1), Num(outcome_.blank));
        } else {
            // TRANSLATORS: what OK would import: %1 characters into the codes %2 to %3 (such
            // as 81h).
            const char* pattern = TrN("%1 characters into codes %2 to %3.",
                                      "%1 characters into codes %2 to %3.", drawn);
            LblResult = needs + Fmt(pattern, Num(count - outcome_.blank), CodeLabel(first),
                                    CodeLabel(first + count - 1));
        }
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
        error = Tr("The text file cannot be read.");
        return false;
    }
    text::TextNeeds found;
    if (!text::CharactersOfText(content, text::Shaping::Auto, found, error)) {
        // TRANSLATORS: %1 says what is wrong with the text file whose characters are imported.
        error = Fmt(Tr("The text file: %1."), error);
        return false;
    }
    const size_t total = found.characters.size();
    std::vector<text::ClusterCount> left;
    text::FitCells(found, 0x100 - start, true, left, error);
    if (left.empty()) {
        // TRANSLATORS: %1 is the number of cells the text's characters take.
        needs = Fmt(TrN("The text needs %1 cell.", "The text needs %1 cells.", total),
                    Num(static_cast<long long>(total)));
    } else {
        const std::string leftOut =
            // TRANSLATORS: %1 is the number of characters that do not fit in the codes left.
            Fmt(TrN("the %1 rarest do not fit and are left out",
                    "the %1 rarest do not fit and are left out", left.size()),
                Num(static_cast<long long>(left.size())));
        // TRANSLATORS: %1 is the number of cells, %2 says how many of them are left out.
        needs = Fmt(TrN("The text needs %1 cell; %2.", "The text needs %1 cells; %2.", total),
                    Num(static_cast<long long>(total)), leftOut);
    }
    // The sentence after it follows on the same line.
    needs += " ";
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
    const size_t drawn = outcome.characters.size() - static_cast<size_t>(outcome.blank);
    // TRANSLATORS: %1 characters of the font file %2 were imported into the codes %3 to %4
    // (such as 81h).
    const char* pattern = TrN("Imported %1 characters of %2 into %3 to %4",
                              "Imported %1 characters of %2 into %3 to %4", drawn);
    ShowStatus(p, host,
               Fmt(pattern, Num(static_cast<long long>(drawn)), fontName, CodeLabel(first),
                   CodeLabel(last)));
}

} // namespace quillet
