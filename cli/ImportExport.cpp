// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ImportExport.h"

#include "app/DlgSave.h"
#include "base/Files.h"
#include "base/Program.h"
#include "cli/Cli.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"
#include "fontio/CodeMap.h"
#include "fontio/Export.h"
#include "fontio/FontImport.h"
#include "fontio/PdfWriter.h"
#include "fontio/PictureImport.h"
#include "fontio/ProofSheet.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace quillet::cli {

using namespace quillet::fontio;

namespace {

// The options of one command: flags, and options that take a value (as
// "--name value" or "--name=value"), each at most once.
struct ParsedOptions {
    std::set<std::string> flags;
    std::map<std::string, std::string> values;

    std::optional<std::string> Value(const std::string& name) const {
        const auto found = values.find(name);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
};

// Flags, and options that take a value, each value at most once.
bool ParseOptions(const std::vector<std::string>& args, unsigned form, ParsedOptions& parsed,
                  std::string& error) {
    return ReadOptions(
        args, form,
        [&](const OptionSpec& option, const std::string& value, std::string& message) {
            if (!option.TakesValue()) {
                parsed.flags.insert(option.name);
            } else if (!parsed.values.emplace(option.name, value).second) {
                message = option.name + " is given twice";
                return false;
            }
            return true;
        },
        error);
}

bool ParseSize(const std::string& text, int& size) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    size = std::stoi(text);
    return size >= 1 && size <= kLargestPixelSize;
}

// A file name as a comment may show it: one line of printable characters.
std::string CommentText(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return out;
}

// The window program's state for a command: settings, model table and the
// chosen model, with a fresh font set.
bool StartProgram(Program& p, Host& host, const std::string& programFolder,
                  const std::optional<std::string>& model, std::string& error) {
    PrinterOptions options;
    options.model = model;
    if (!PrepareProgram(p, host, programFolder, options, error))
        return false;
    NewFontSet(p, host);
    return true;
}

int Fail(std::ostream& err, const std::string& message) {
    err << "quillet-cli: " << message << "\n";
    return kExitUsage;
}

bool WriteOutput(const std::string& path, std::string_view content, std::string& error) {
    errno = 0;
    if (WriteFileAtomically(path, content))
        return true;
    error = FileError(path, "written", errno != 0 ? errno : EIO);
    return false;
}

std::string MapText(const Program& p, const std::string& fontName,
                    const std::vector<ImportedCharacter>& characters) {
    std::string text = "; Codes of " + std::string(kFontNames[p.CurrentFont]) + ", model " +
                       ModelName(p) + ", and the characters of " + CommentText(fontName) +
                       " they hold" + kCrLf + "; code  Unicode  character" + kCrLf;
    for (const ImportedCharacter& c : characters) {
        const std::string line = CodeLabel(c.slot) + "  " + CodepointName(c.codepoint);
        if (c.state == GlyphState::Missing)
            text += "; " + line + "  not in the font: left blank" + kCrLf;
        else if (c.state == GlyphState::Empty)
            text += "; " + line + "  draws nothing in the font: left blank" + kCrLf;
        else
            text += line + "  " + (Printable(c.codepoint) ? EncodeUtf8(c.codepoint) : "") + kCrLf;
    }
    return text;
}

// --image and --sheet make the import one of pictures.
bool ImportsPicture(const std::vector<std::string>& args) {
    for (size_t i = 1; i < args.size(); ++i)
        for (const char* name : {"--image", "--sheet"})
            if (args[i] == name || args[i].rfind(std::string(name) + "=", 0) == 0)
                return true;
    return false;
}

bool ParsePercent(std::string text, int& percent) {
    if (!text.empty() && text.back() == '%')
        text.pop_back();
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    percent = std::stoi(text);
    return percent <= 100;
}

int RunPictureImport(const std::vector<std::string>& args, const std::string& programFolder,
                     Host& host, std::ostream& out, std::ostream& err) {
    ParsedOptions o;
    std::string error;
    if (!ParseOptions(args, kImportPicture, o, error))
        return Fail(err, "import: " + error);
    const auto image = o.Value("--image");
    const auto sheet = o.Value("--sheet");
    const auto output = o.Value("-o");
    if (image && sheet)
        return Fail(err, "import: give either --image or --sheet");
    if (!output)
        return Fail(err, "import: -o OUT.cgh is missing");
    if (!HasHexFontEnding(FileNameOf(*output)))
        return Fail(err, "import: -o must name a .cgh file, not \"" + *output + "\"");
    PictureOptions options;
    if (sheet) {
        for (const char* name : {"--cells", "--start", "--threshold"})
            if (o.Value(name))
                return Fail(err, std::string("import: ") + name + " is for --image, not --sheet");
        for (const char* name : {"--dither", "--invert"})
            if (o.flags.count(name))
                return Fail(err, std::string("import: ") + name + " is for --image, not --sheet");
    } else {
        const auto cells = o.Value("--cells");
        if (!cells)
            return Fail(err, "import: --cells WxH is missing (such as 4x1)");
        if (!ParseCells(*cells, options.across, options.down))
            return Fail(err, "import: --cells takes cells across and down such as 4x1, not \"" +
                                 *cells + "\"");
        int start = 0x80;
        if (const auto s = o.Value("--start"); s && !ParseStartCode(*s, start))
            return Fail(err, "import: --start takes a code from 80 to FF, not \"" + *s + "\"");
        options.firstSlot = start - 0x80;
        options.dither = o.flags.count("--dither") > 0;
        options.invert = o.flags.count("--invert") > 0;
        if (const auto t = o.Value("--threshold")) {
            if (options.dither)
                return Fail(err, "import: give either --threshold or --dither");
            if (!ParsePercent(*t, options.thresholdPercent))
                return Fail(err, "import: --threshold takes a percentage from 0 to 100, not \"" +
                                     *t + "\"");
        }
        if (!CheckCells(options, error))
            return Fail(err, "import: " + error);
    }

    Program p;
    const int font = o.flags.count("--font-b") ? 1 : 0;
    if (!StartProgram(p, host, programFolder, o.Value("--model"), error) ||
        !UseFont(p, host, font, error))
        return Fail(err, error);
    const std::string& path = image ? *image : *sheet;
    std::string bytes;
    if (!ReadInputFile(path, bytes, error))
        return Fail(err, error);
    Picture picture;
    PictureOutcome placed;
    std::vector<int> fonts;
    if (!DecodePicture(bytes, picture, error) ||
        !(image ? PutPicture(p, picture, options, placed, error)
                : PutSheet(p, picture, font, fonts, error)))
        return Fail(err, path + ": " + error);

    const std::string name = FileNameOf(path);
    const std::string header = DlgSave::BuildFontFileHeader(
        {"  " + ModelName(p),
         "===== " + std::string(kFontNames[font]) + " =====   " + DateText(host.LocalTime()),
         (image ? "Imported from " : "Read back from the sheet ") + CommentText(name)});
    if (!WriteOutput(*output, FontFileText(p, header), error))
        return Fail(err, error);
    out << *output << ": ";
    if (image) {
        out << name << " in " << options.across << " x " << options.down << " cells ("
            << placed.dotsW << " x " << placed.dotsH << " dots), codes "
            << CodeLabel(placed.slots.front()) << " to " << CodeLabel(placed.slots.back());
    } else {
        out << "the glyphs of " << name << ", codes 80h to FFh";
    }
    out << " of " << kFontNames[font] << ", model " << ModelName(p);
    if (image)
        out << (options.dither ? ", dithered"
                               : ", threshold " + std::to_string(placed.thresholdPercent) + " %");
    out << "\n";
    return kExitDone;
}
} // namespace

int RunImport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err) {
    if (ImportsPicture(args))
        return RunPictureImport(args, programFolder, host, out, err);
    ParsedOptions o;
    std::string error;
    if (!ParseOptions(args, kImport, o, error))
        return Fail(err, "import: " + error);
    const auto fontPath = o.Value("--font");
    const auto output = o.Value("-o");
    const auto chars = o.Value("--chars");
    const auto list = o.Value("--codepoints");
    if (!fontPath)
        return Fail(err, "import: --font FILE is missing");
    if (!output)
        return Fail(err, "import: -o OUT.cgh is missing");
    if (!HasHexFontEnding(FileNameOf(*output)))
        return Fail(err, "import: -o must name a .cgh file, not \"" + *output + "\"");
    if (chars.has_value() == list.has_value())
        return Fail(err, "import: give the characters with either --chars or --codepoints");
    int start = 0x80;
    if (const auto s = o.Value("--start"); s && !ParseStartCode(*s, start))
        return Fail(err, "import: --start takes a code from 80 to FF, not \"" + *s + "\"");

    ImportOptions options;
    options.firstSlot = start - 0x80;
    options.keepPositions = o.flags.count("--keep-positions") > 0;
    if (const auto size = o.Value("--size"); size && !ParseSize(*size, options.pixelSize))
        return Fail(err, "import: --size takes a pixel size from 1 to " +
                             std::to_string(kLargestPixelSize) + ", not \"" + *size + "\"");

    std::vector<char32_t> codepoints;
    if (!ParseCharacters(chars ? *chars : *list, !chars, start, codepoints, error,
                         chars ? "--chars" : "--codepoints"))
        return Fail(err, "import: " + error);
    const int last = start + static_cast<int>(codepoints.size()) - 1;

    Program p;
    const int font = o.flags.count("--font-b") ? 1 : 0;
    if (!StartProgram(p, host, programFolder, o.Value("--model"), error) ||
        !UseFont(p, host, font, error))
        return Fail(err, error);

    // The command line says why a font file cannot be read.
    std::string fontFile;
    if (!ReadInputFile(*fontPath, fontFile, error))
        return Fail(err, error);
    ImportOutcome imported;
    const bool done = ImportFromFontFile(p, *fontPath, codepoints, options, imported, error);
    for (const std::string& note : imported.notes)
        err << "quillet-cli: " << *fontPath << note << "\n";
    if (!done)
        return Fail(err, imported.fileRead ? *fontPath + ": " + error : error);

    const std::string fontName = FileNameOf(*fontPath);
    const std::string mapPath = MapPathFor(*output);
    const std::string header = DlgSave::BuildFontFileHeader(
        {"  " + ModelName(p),
         "===== " + std::string(kFontNames[font]) + " =====   " + DateText(host.LocalTime()),
         "Imported from " + CommentText(fontName)});
    if (!WriteOutput(*output, FontFileText(p, header), error) ||
        !WriteOutput(mapPath, MapText(p, fontName, imported.characters), error))
        return Fail(err, error);

    const int blank = imported.blank;
    out << *output << ": " << imported.characters.size() - static_cast<size_t>(blank)
        << " characters of " << fontName << " in codes " << CodeLabel(start - 0x80) << " to "
        << CodeLabel(last - 0x80) << " of " << kFontNames[font] << ", model " << ModelName(p);
    if (blank > 0)
        out << " (" << blank << " left blank)";
    out << "\n" << mapPath << ": the codes and their characters\n";
    return kExitDone;
}

int RunExport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err) {
    ParsedOptions o;
    std::string error;
    if (!ParseOptions(args, kExport, o, error))
        return Fail(err, "export: " + error);
    std::vector<std::pair<int, std::string>> files;
    if (const auto a = o.Value("--font-a"))
        files.emplace_back(0, *a);
    if (const auto b = o.Value("--font-b"))
        files.emplace_back(1, *b);
    const auto png = o.Value("--png");
    const auto bdf = o.Value("--bdf");
    const auto pdf = o.Value("--pdf");
    if (files.empty())
        return Fail(err, "export: give --font-a A.cgh, --font-b B.cgh or both");
    if (!png && !bdf && !pdf)
        return Fail(
            err, "export: give --png SHEET.png, --bdf OUT.bdf, --pdf PROOF.pdf or more than one");
    PaperSize paper = kPaperA4;
    if (const auto name = o.Value("--paper")) {
        if (!pdf)
            return Fail(err, "export: --paper is for --pdf");
        if (ToUpperAscii(*name) == "LETTER")
            paper = kPaperLetter;
        else if (ToUpperAscii(*name) != "A4")
            return Fail(err, "export: --paper takes a4 or letter, not \"" + *name + "\"");
    }
    if (o.flags.count("--true-size") && !pdf)
        return Fail(err, "export: --true-size is for --pdf");
    if (bdf && files.size() > 1)
        return Fail(err, "export: a BDF font holds one font: give --font-a or --font-b with --bdf");

    Program p;
    if (!StartProgram(p, host, programFolder, o.Value("--model"), error))
        return Fail(err, error);
    std::vector<int> fonts;
    for (const auto& [font, path] : files) {
        if (!UseFont(p, host, font, error))
            return Fail(err, error);
        std::string content;
        if (!ReadInputFile(path, content, error))
            return Fail(err, error);
        if (StoreGlyphLines(p, content) == 0)
            return Fail(err, path + " holds no glyph lines (\"HD ...\"): not a hex font file");
        fonts.push_back(font);
    }

    // Everything is made before anything is written.
    std::string pngBytes, bdfBytes, pngSummary, bdfSummary;
    if (png && !MakeExport(p, ExportFormat::Png, fonts, "", {}, pngBytes, pngSummary, error))
        return Fail(err, "cannot make " + *png + ": " + error);
    if (bdf) {
        // The code map beside an imported file makes the BDF font one of Unicode.
        CodeMapBeside codes;
        if (!ReadCodeMapBeside(files[0].second, codes, error))
            return Fail(err, error);
        if (!MakeExport(p, ExportFormat::Bdf, fonts, FileNameOf(files[0].second), codes, bdfBytes,
                        bdfSummary, error))
            return Fail(err, "cannot make " + *bdf + ": " + error);
    }

    std::string pdfBytes;
    int pages = 0;
    if (pdf) {
        ProofRequest request;
        request.fonts = fonts;
        request.model = ModelName(p);
        request.date = DateText(host.LocalTime());
        request.paper = paper;
        request.trueSize = o.flags.count("--true-size") > 0;
        for (const auto& [font, path] : files) {
            CodeMapBeside codes;
            if (!ReadCodeMapBeside(path, codes, error))
                return Fail(err, error);
            request.codes[static_cast<size_t>(font)] = codes.codes;
            request.files[static_cast<size_t>(font)] = FileNameOf(path);
        }
        const Proof proof = LayOutProof(p, request);
        pages = static_cast<int>(proof.document.pages.size());
        if (!WritePdf(proof.document, "Proof sheet of " + FileNameOf(files[0].second), pdfBytes,
                      error))
            return Fail(err, "cannot make " + *pdf + ": " + error);
    }

    if ((png && !WriteOutput(*png, pngBytes, error)) ||
        (bdf && !WriteOutput(*bdf, bdfBytes, error)) ||
        (pdf && !WriteOutput(*pdf, pdfBytes, error)))
        return Fail(err, error);
    if (png)
        out << *png << ": " << pngSummary << "\n";
    if (bdf)
        out << *bdf << ": " << bdfSummary << "\n";
    if (pdf)
        out << *pdf << ": a proof sheet of " << pages << (pages == 1 ? " page" : " pages") << ", "
            << paper.name << "\n";
    return kExitDone;
}

} // namespace quillet::cli
