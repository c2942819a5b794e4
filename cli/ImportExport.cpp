// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ImportExport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Tr.h"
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
#include "text/Encode.h"
#include "text/TextImport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <iostream>
#include <iterator>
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
    // Holds names as the option table spells them, so lookups use the dashes too, as in
    // "--dither". A flag given twice is harmless, because the set keeps one entry.
    std::set<std::string> flags;
    std::map<std::string, std::string> values;

    // Returns a copy of the value, or nullopt when the option was not given. Callers use that
    // difference to tell a missing option from one with a bad value.
    std::optional<std::string> Value(const std::string& name) const {
        const auto found = values.find(name);
        // The explicit std::optional gives both branches a common type; nullopt and a plain string
        // have none.
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
};

// Flags, and options that take a value, each value at most once.
bool ParseOptions(const std::vector<std::string>& args, unsigned form, ParsedOptions& parsed,
                  std::string& error) {
    // The form selects which command's options are accepted. The lambda sorts each option into
    // flags or values, and returns false with a message when emplace finds the name already there.
    return ReadOptions(
        args, form,
        [&](const OptionSpec& option, const std::string& value, std::string& message) {
            if (!option.TakesValue()) {
                parsed.flags.insert(option.name);
            } else if (!parsed.values.emplace(option.name, value).second) {
                // TRANSLATORS: %1 is an option such as --font
                message = Fmt(Tr("%1 is given twice"), option.name);
                return false;
            }
            return true;
        },
        error);
}

// Accepts one or two digits and nothing else, so "12" and "07" pass, while "", "+8" and "100" do
// not. The size is stored before the range check, so "0" fails with size already set to 0; callers
// must give up on false.
bool ParseSize(const std::string& text, int& size) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // With at most two digits, stoi can neither throw nor overflow.
    size = std::stoi(text);
    return size >= 1 && size <= kLargestPixelSize;
}

// A file name as a comment may show it: one line of printable characters.
std::string CommentText(const std::string& text) {
    // Control bytes and DEL become "?", so a line break in a file name cannot end the comment line
    // and start a line of data. The loop variable is unsigned because UTF-8 bytes from 80h up
    // would be negative as signed chars, fall below 20h and be replaced as well.
    std::string out;
    for (unsigned char c : text)
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return out;
}

// The window program's state for a command: settings, model table and the
// chosen model, with a fresh font set.
bool StartProgram(Program& p, Host& host, const std::string& programFolder,
                  const std::optional<std::string>& model, std::string& error) {
    // Without --model the optional stays empty and PrepareProgram settles the model itself. The
    // font set is made only after that succeeds, and callers then pick a font with UseFont.
    PrinterOptions options;
    options.model = model;
    if (!PrepareProgram(p, host, programFolder, options, error))
        return false;
    NewFontSet(p, host);
    return true;
}

// Used when the content of an export cannot be built. A failure to put finished content on disk
// gets its message from WriteOutput instead.
std::string MakeError(const std::string& path, const std::string& why) {
    // TRANSLATORS: %1 is a file to be written, %2 why it cannot be made
    return Fmt(Tr("cannot make %1: %2"), path, why);
}

// Prints the message and hands back the exit status, so a caller can end with "return Fail(...)".
// Failed reads and writes take this path too, and give the same status as a wrong option.
int Fail(std::ostream& err, const std::string& message) {
    err << "quillet-cli: " << message << "\n";
    return kExitUsage;
}

bool WriteOutput(const std::string& path, std::string_view content, std::string& error) {
    // Cleared first because a successful call need not reset errno; otherwise a value left by some
    // earlier call could be reported as the reason for this failure.
    errno = 0;
    if (WriteFileAtomically(path, content))
        return true;
    // A write can fail without setting errno, and EIO then stands in so that the message still has
    // a reason.
    error = WriteError(path, errno != 0 ? errno : EIO);
    return false;
}

// Builds the code map written beside an imported font. The heading names p.CurrentFont, so the
// font chosen with UseFont must still be the current one when this runs.
std::string MapText(const Program& p, const std::string& fontName,
                    const std::vector<ImportedCharacter>& characters) {
    std::string text = "; Codes of " + std::string(kFontNames[p.CurrentFont]) + ", model " +
                       ModelName(p) + ", and the characters of " + CommentText(fontName) +
                       " they hold" + kCrLf + "; code  Unicode  character" + kCrLf;
    for (const ImportedCharacter& c : characters) {
        // Used by the first three cases below; the last one leaves the whole line to CodeMapLine.
        const std::string line = CodeLabel(c.slot) + "  " + CodepointNames(c.cluster);
        // A character left blank is still listed, but behind ";", so the line is a comment and
        // does not claim that the code holds that character. A single code point that cannot be
        // printed keeps a real line, with its character column empty. Clusters of several code
        // points go to CodeMapLine.
        if (c.state == GlyphState::Missing)
            text += "; " + line + "  not in the font: left blank" + kCrLf;
        else if (c.state == GlyphState::Empty)
            text += "; " + line + "  draws nothing in the font: left blank" + kCrLf;
        else if (c.cluster.size() == 1 && !Printable(c.codepoint))
            text += line + "  " + kCrLf;
        else
            text += CodeMapLine(c.slot, c.cluster) + kCrLf;
    }
    return text;
}

// --image and --sheet make the import one of pictures.
bool ImportsPicture(const std::vector<std::string>& args) {
    // Looks at the raw arguments because the two kinds of import accept different option sets, and
    // the right one must be known before parsing. The name must match fully or be followed by "=",
    // so "--image=a.png" counts and "--images" does not. Index 0 is skipped, as in TakeInputName.
    for (size_t i = 1; i < args.size(); ++i)
        for (const char* name : {"--image", "--sheet"})
            if (args[i] == name || args[i].rfind(std::string(name) + "=", 0) == 0)
                return true;
    return false;
}

// Takes the text by value so that one trailing "%" can be cut off: "50" and "50%" both give 50,
// while "%" and "50%%" are refused. No lower bound is tested, since a minus sign does not get past
// the digit check.
bool ParsePercent(std::string text, int& percent) {
    if (!text.empty() && text.back() == '%')
        text.pop_back();
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    // Three digits give at most 999, so stoi cannot overflow; 101 to 999 are then refused by the
    // comparison.
    percent = std::stoi(text);
    return percent <= 100;
}

// Checks the options before starting the program or reading the picture, so a usage mistake costs
// no work. It then decodes, places the dots in the font and writes a single hex font file; unlike
// the import from a font file, it writes no code map.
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
        return Fail(err, "import: " + std::string(Tr("give either --image or --sheet")));
    if (!output)
        return Fail(err, "import: " + std::string(Tr("-o OUT.cgh is missing")));
    if (!HasHexFontEnding(FileNameOf(*output)))
        return Fail(err, "import: " + Fmt(Tr("-o must name a .cgh file, not \"%1\""), *output));
    PictureOptions options;
    // A sheet brings its own layout, so PutSheet is not given the picture options at all. The five
    // options that would fill them are refused here rather than silently ignored.
    if (sheet) {
        for (const char* name : {"--cells", "--start", "--threshold"})
            if (o.Value(name))
                return Fail(err, "import: " + Fmt(Tr("%1 is for --image, not --sheet"), name));
        for (const char* name : {"--dither", "--invert"})
            if (o.flags.count(name))
                return Fail(err, "import: " + Fmt(Tr("%1 is for --image, not --sheet"), name));
    } else {
        const auto cells = o.Value("--cells");
        if (!cells)
            return Fail(err, "import: " + std::string(Tr("--cells WxH is missing (such as 4x1)")));
        if (!ParseCells(*cells, options.across, options.down))
            return Fail(
                err,
                "import: " +
                    Fmt(Tr("--cells takes cells across and down such as 4x1, not \"%1\""), *cells));
        // Codes are what the user types, slots are what the program counts: code 80h is slot 0, so
        // a start of A0h becomes slot 32.
        int start = 0x80;
        if (const auto s = o.Value("--start"); s && !ParseStartCode(*s, start))
            return Fail(err, "import: " + CodeRangeError("--start", *s));
        options.firstSlot = start - 0x80;
        options.dither = o.flags.count("--dither") > 0;
        options.invert = o.flags.count("--invert") > 0;
        // Dithering and a fixed threshold are two ways to turn grey into dots, so only one may be
        // given. With neither, thresholdPercent keeps its default, and the summary prints the
        // value PutPicture reports back.
        if (const auto t = o.Value("--threshold")) {
            if (options.dither)
                return Fail(err,
                            "import: " + std::string(Tr("give either --threshold or --dither")));
            if (!ParsePercent(*t, options.thresholdPercent))
                return Fail(
                    err,
                    "import: " +
                        Fmt(Tr("--threshold takes a percentage from 0 to 100, not \"%1\""), *t));
        }
        // Runs once the grid and the first slot are both known, and before the picture is read.
        if (!CheckCells(options, error))
            return Fail(err, "import: " + error);
    }

    Program p;
    // The number is also the index into kFontNames: 0 is Font-A and 1 is Font-B.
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
    // Decoding must succeed before either placing function sees the picture. Errors from these
    // steps concern the file's content and get the path put in front; the message of ReadInputFile
    // above is printed as it stands.
    if (!DecodePicture(bytes, picture, error) ||
        !(image ? PutPicture(p, picture, options, placed, error)
                : PutSheet(p, picture, font, fonts, error)))
        return Fail(err, path + ": " + error);

    const std::string name = FileNameOf(path);
    // The name goes through CommentText because it lands in the header of the font file, where a
    // line break would split the line.
    const std::string header = FontFileHeader(
        {"  " + ModelName(p),
         "===== " + std::string(kFontNames[font]) + " =====   " + DateText(host.LocalTime()),
         (image ? "Imported from " : "Read back from the sheet ") + CommentText(name)});
    // The output is touched only after the picture was placed, so a picture that cannot be used
    // leaves an existing file as it was.
    if (!WriteOutput(*output, FontFileText(p, header), error))
        return Fail(err, error);
    out << *output << ": ";
    if (image) {
        // TRANSLATORS: %1 is a picture's file, %2 x %3 cells across and down, %4 x %5 dots,
        // %6 and %7 codes such as 80h, %8 Font-A or Font-B, %9 a model's name
        out << Fmt(Tr("%1 in %2 x %3 cells (%4 x %5 dots), codes %6 to %7 of %8, model %9"), name,
                   Num(options.across), Num(options.down), Num(placed.dotsW), Num(placed.dotsH),
                   CodeLabel(placed.slots.front()), CodeLabel(placed.slots.back()),
                   kFontNames[font], ModelName(p))
            << ", "
            // TRANSLATORS: how the picture's grey became black and white dots
            << (options.dither ? std::string(Tr("dithered"))
                               : Fmt(Tr("threshold %1 %%"), Num(placed.thresholdPercent)));
    } else {
        // TRANSLATORS: %1 is a sheet's file, %2 Font-A or Font-B, %3 a model's name
        out << Fmt(Tr("the glyphs of %1, codes 80h to FFh of %2, model %3"), name, kFontNames[font],
                   ModelName(p));
    }
    out << "\n";
    return kExitDone;
}

// A file the user named, or standard input for "-".
bool ReadTextInput(const std::string& path, std::istream* input, std::string& content,
                   std::string& error) {
    // Only the exact name "-" means standard input; a file with that name can still be reached as
    // "./-".
    if (path != "-")
        return ReadInputFile(path, content, error);
    // RunImport passes no stream, so "--text -" ends here with a message instead of reading
    // through a null pointer.
    if (!input) {
        error = Tr("standard input cannot be read");
        return false;
    }
    // Stream buffer iterators copy every character up to the end of input; formatted reading with
    // >> would drop spaces and line breaks.
    content.assign(std::istreambuf_iterator<char>(*input), std::istreambuf_iterator<char>());
    return true;
}

} // namespace

// For callers that have no standard input to offer: everything works as in RunImportFrom except
// "--text -", which is refused.
int RunImport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err) {
    return RunImportFrom(args, programFolder, host, nullptr, out, err);
}

// Turns the chosen characters into one list, whichever option they came from, then draws them from
// the font file and writes the hex font and its code map. Options and characters are dealt with
// first, so mistakes there show before the model is prepared or the font is opened.
int RunImportFrom(const std::vector<std::string>& args, const std::string& programFolder,
                  Host& host, std::istream* input, std::ostream& out, std::ostream& err) {
    // Must come before ParseOptions, which would otherwise check a picture's options against the
    // set for font files.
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
        return Fail(err, "import: " + std::string(Tr("--font FILE is missing")));
    if (!output)
        return Fail(err, "import: " + std::string(Tr("-o OUT.cgh is missing")));
    if (!HasHexFontEnding(FileNameOf(*output)))
        return Fail(err, "import: " + Fmt(Tr("-o must name a .cgh file, not \"%1\""), *output));
    const auto textPath = o.Value("--text");
    // The three booleans add up as integers, so the test lets exactly one source through: none
    // gives 0, two give 2, and both are refused.
    if (chars.has_value() + list.has_value() + textPath.has_value() != 1)
        return Fail(err, "import: " + std::string(Tr("give the characters with either --chars, "
                                                     "--codepoints or --text")));
    // Two flags give three states. When neither is set, the choice below is Shaping::Auto, so "not
    // on" must not be read as "off".
    const bool shapeOn = o.flags.count("--shape") > 0, shapeOff = o.flags.count("--no-shape") > 0;
    if (!textPath && (shapeOn || shapeOff || o.flags.count("--most-frequent")))
        return Fail(err, "import: " + std::string(Tr("--shape, --no-shape and --most-frequent are "
                                                     "for --text")));
    if (shapeOn && shapeOff)
        return Fail(err, "import: " + std::string(Tr("give either --shape or --no-shape")));
    int start = 0x80;
    if (const auto s = o.Value("--start"); s && !ParseStartCode(*s, start))
        return Fail(err, "import: " + CodeRangeError("--start", *s));

    ImportOptions options;
    options.firstSlot = start - 0x80;
    options.keepPositions = o.flags.count("--keep-positions") > 0;
    // ParseSize writes straight into the options, so without --size the default pixel size stays.
    if (const auto size = o.Value("--size"); size && !ParseSize(*size, options.pixelSize))
        return Fail(err, "import: " + Fmt(Tr("--size takes a pixel size from 1 to %1, not \"%2\""),
                                          Num(kLargestPixelSize), *size));

    // One entry per cell, in the order of the codes. Both branches below fill it, and the rest of
    // the function no longer cares where the characters came from.
    std::vector<DrawnCharacter> drawn;
    std::vector<text::ClusterCount> leftOut;
    if (textPath) {
        std::string content;
        if (!ReadTextInput(*textPath, input, content, error))
            return Fail(err, error);
        text::TextNeeds needs;
        const text::Shaping shaping = shapeOn    ? text::Shaping::On
                                      : shapeOff ? text::Shaping::Off
                                                 : text::Shaping::Auto;
        // The room runs from the start code to FFh: a start of 80h offers 128 cells, F0h offers
        // 16. FitCells also learns whether --most-frequent was given, and reports the characters
        // it dropped in leftOut.
        if (!text::CharactersOfText(content, shaping, needs, error) ||
            !text::FitCells(needs, 0x100 - start, o.flags.count("--most-frequent") > 0, leftOut,
                            error))
            return Fail(
                err,
                "import: " + (*textPath == "-" ? std::string(Tr("standard input")) : *textPath) +
                    ": " + error);
        // Runs after FitCells, so needs.characters holds just the characters that got a cell.
        for (const text::ClusterCount& c : needs.characters)
            drawn.push_back(text::DrawingOf(c.cluster));
    } else {
        std::vector<char32_t> codepoints;
        // One parser serves both options; the third-from-start flag below is true for
        // --codepoints, and the last argument lets messages name the option the user typed.
        if (!ParseCharacters(chars ? *chars : *list, !chars, start, codepoints, error,
                             chars ? "--chars" : "--codepoints"))
            return Fail(err, "import: " + error);
        // Each code point becomes a cluster of its own, with none of the extra drawing data that
        // DrawingOf supplies for text.
        for (char32_t cp : codepoints)
            drawn.push_back({std::u32string(1, cp), {}, false, false});
    }
    // The last code is inclusive: three characters from 80h end at 82h.
    const int last = start + static_cast<int>(drawn.size()) - 1;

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
    // The result is kept instead of returning at once, so that the notes below are printed even
    // when the import failed.
    const bool done = ImportFromFontFile(p, *fontPath, drawn, options, imported, error);
    // A note is appended directly to the path, so it has to bring its own separator.
    for (const std::string& note : imported.notes)
        err << "quillet-cli: " << *fontPath << note << "\n";
    // Once the file was read, the error is about its content and needs the path in front. Before
    // that, the message is printed as it is.
    if (!done)
        return Fail(err, imported.fileRead ? *fontPath + ": " + error : error);

    const std::string fontName = FileNameOf(*fontPath);
    const std::string mapPath = MapPathFor(*output);
    const std::string header = FontFileHeader(
        {"  " + ModelName(p),
         "===== " + std::string(kFontNames[font]) + " =====   " + DateText(host.LocalTime()),
         "Imported from " + CommentText(fontName)});
    // The map is written only after the font file succeeded, so a new map does not appear beside a
    // font that could not be written. If the map fails, the font file is already in place.
    if (!WriteOutput(*output, FontFileText(p, header), error) ||
        !WriteOutput(mapPath, MapText(p, fontName, imported.characters), error))
        return Fail(err, error);

    const int blank = imported.blank;
    // Blank characters are listed in the outcome but not drawn: 10 characters with 2 blank are
    // reported as 8, with "2 left blank" added.
    const size_t drawnCount = imported.characters.size() - static_cast<size_t>(blank);
    const std::string count = Num(static_cast<long long>(drawnCount));
    // CodeLabel takes a slot, not a code, so the 80h added for the user is taken off again: code
    // 82h is slot 2.
    const std::string first = CodeLabel(start - 0x80), lastCode = CodeLabel(last - 0x80);
    out << *output << ": "
        << (blank > 0
                // TRANSLATORS: %1 is how many characters, %2 a font file, %3 and %4 codes such as
                // 80h, %5 Font-A or Font-B, %6 a model's name, %7 how many characters are blank
                ? Fmt(TrN("%1 characters of %2 in codes %3 to %4 of %5, model %6 (%7 left "
                          "blank)",
                          "%1 characters of %2 in codes %3 to %4 of %5, model %6 (%7 left "
                          "blank)",
                          drawnCount),
                      count, fontName, first, lastCode, kFontNames[font], ModelName(p), Num(blank))
                : Fmt(TrN("%1 characters of %2 in codes %3 to %4 of %5, model %6",
                          "%1 characters of %2 in codes %3 to %4 of %5, model %6", drawnCount),
                      count, fontName, first, lastCode, kFontNames[font], ModelName(p)))
        << "\n"
        << mapPath << ": " << Tr("the codes and their characters") << "\n";
    // Leaving characters out was asked for and is no failure, so the status stays kExitDone. The
    // names go to the error stream and keep the summary on the normal one short.
    if (!leftOut.empty()) {
        std::string names;
        for (const text::ClusterCount& c : leftOut)
            names += (names.empty() ? "" : " ") + CharacterName(c.cluster);
        err << "quillet-cli: "
            // TRANSLATORS: %1 is how many characters, %2 the characters' names
            << Fmt(TrN("%1 rarest characters of the text left out: %2",
                       "%1 rarest characters of the text left out: %2", leftOut.size()),
                   Num(static_cast<long long>(leftOut.size())), names)
            << "\n";
    }
    return kExitDone;
}

namespace {

// Each glyph of the current font as a small picture: "Font-A 80h", then a
// line per row of the cell, "#" a dot and "." none, then an empty line.
std::string GlyphPictures(const Program& p) {
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    // Clamping keeps a cell within one font's share of a row, and turns a negative size into 0
    // before it is cast to an unsigned type.
    const size_t width = static_cast<size_t>(std::clamp(g.SizeW, 0, kFontCols));
    const int height = std::clamp(g.SizeH, 0, kFontRows);
    // A stored row holds both fonts side by side: Font-A starts at column 0 and Font-B at column
    // kFontCols.
    const size_t from = static_cast<size_t>(p.CurrentFont) * kFontCols;
    std::string text;
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        text += std::string(kFontNames[p.CurrentFont]) + " " + CodeLabel(slot) + "\n";
        // Rows are counted from 1 in FontData, so the last one is height itself, not height - 1.
        for (int row = 1; row <= height; ++row) {
            // substr throws when its start lies past the end of the string. The minimum moves the
            // start back to the end for a row too short to reach this font, which gives an empty
            // string.
            std::string dots =
                p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row)].substr(
                    std::min(
                        from,
                        p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row)].size()),
                    width);
            // Missing columns are filled with "0", so a short or empty row still prints at full
            // width, as dots without ink.
            dots.resize(width, '0');
            for (char& dot : dots)
                dot = dot == '1' ? '#' : '.';
            text += dots + "\n";
        }
        text += "\n";
    }
    return text;
}

} // namespace

// Checks the options, loads the given hex fonts into one program state, builds all requested
// outputs in memory and only then writes them.
int RunExport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err) {
    ParsedOptions o;
    std::string error;
    if (!ParseOptions(args, kExport, o, error))
        return Fail(err, "export: " + error);
    std::vector<std::pair<int, std::string>> files;
    // Font-A is listed first whatever the order on the command line, so files[0] is Font-A when
    // both are given. The title of the proof sheet relies on this.
    if (const auto a = o.Value("--font-a"))
        files.emplace_back(0, *a);
    if (const auto b = o.Value("--font-b"))
        files.emplace_back(1, *b);
    const auto png = o.Value("--png");
    const auto bdf = o.Value("--bdf");
    const auto text = o.Value("--text");
    const auto pdf = o.Value("--pdf");
    if (files.empty())
        return Fail(err,
                    "export: " + std::string(Tr("give --font-a A.cgh, --font-b B.cgh or both")));
    if (!png && !bdf && !text && !pdf)
        return Fail(err, "export: " + std::string(Tr("give --png SHEET.png, --bdf OUT.bdf, --text "
                                                     "OUT.txt, --pdf PROOF.pdf or more than one")));
    PaperSize paper = kPaperA4;
    // The name is compared in upper case, so "a4", "A4" and "Letter" all work. Without --paper the
    // size is A4.
    if (const auto name = o.Value("--paper")) {
        if (!pdf)
            return Fail(err, "export: " + std::string(Tr("--paper is for --pdf")));
        if (ToUpperAscii(*name) == "LETTER")
            paper = kPaperLetter;
        else if (ToUpperAscii(*name) != "A4")
            // TRANSLATORS: keep a4 and letter: they are what the option takes
            return Fail(err, "export: " + Fmt(Tr("--paper takes a4 or letter, not \"%1\""), *name));
    }
    if (o.flags.count("--true-size") && !pdf)
        return Fail(err, "export: " + std::string(Tr("--true-size is for --pdf")));
    // This check is what allows the BDF code below to look at files[0] alone.
    if (bdf && files.size() > 1)
        return Fail(err, "export: " + std::string(Tr("a BDF font holds one font: give --font-a or "
                                                     "--font-b with --bdf")));

    Program p;
    if (!StartProgram(p, host, programFolder, o.Value("--model"), error))
        return Fail(err, error);
    std::vector<int> fonts;
    std::string pictures;
    for (const auto& [font, path] : files) {
        // The font has to be chosen before its file is stored, and GlyphPictures reads
        // p.CurrentFont. That is why the pictures are collected inside the loop, while each font
        // is still the current one.
        if (!UseFont(p, host, font, error))
            return Fail(err, error);
        std::string content;
        if (!ReadInputFile(path, content, error))
            return Fail(err, error);
        // A file of some other kind would load without a single glyph line; it is refused here
        // instead of being exported as an empty font.
        if (StoreGlyphLines(p, content) == 0)
            return Fail(err,
                        // TRANSLATORS: %1 is a file; keep "HD ...", the beginning of a glyph line
                        Fmt(Tr("%1 holds no glyph lines (\"HD ...\"): not a hex font file"), path));
        fonts.push_back(font);
        pictures += GlyphPictures(p);
    }

    // Everything is made before anything is written.
    std::string pngBytes, bdfBytes, pngSummary, bdfSummary;
    // The tests for png, bdf and pdf come first, so an output that was not asked for is neither
    // built nor able to fail.
    if (png && !MakeExport(p, ExportFormat::Png, fonts, "", {}, pngBytes, pngSummary, error))
        return Fail(err, MakeError(*png, error));
    if (bdf) {
        // The code map beside an imported file makes the BDF font one of Unicode.
        CodeMapBeside codes;
        if (!ReadCodeMapBeside(files[0].second, codes, error))
            return Fail(err, error);
        if (!MakeExport(p, ExportFormat::Bdf, fonts, FileNameOf(files[0].second), codes, bdfBytes,
                        bdfSummary, error))
            return Fail(err, MakeError(*bdf, error));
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
        // The entries are indexed by font number, not by position in the list: with --font-b
        // alone, entry 1 is filled and entry 0 keeps its default.
        for (const auto& [font, path] : files) {
            CodeMapBeside codes;
            if (!ReadCodeMapBeside(path, codes, error))
                return Fail(err, error);
            request.codes[static_cast<size_t>(font)] = codes.codes;
            request.files[static_cast<size_t>(font)] = FileNameOf(path);
        }
        const Proof proof = LayOutProof(p, request);
        pages = static_cast<int>(proof.document.pages.size());
        // TRANSLATORS: the document's title; %1 is a hex font file
        if (!WritePdf(proof.document, Fmt(Tr("Proof sheet of %1"), FileNameOf(files[0].second)),
                      pdfBytes, error))
            return Fail(err, MakeError(*pdf, error));
    }

    // Writing stops at the first failure, and files written before it stay. The text pictures come
    // after these, and the summary lines are printed only when every write succeeded.
    if ((png && !WriteOutput(*png, pngBytes, error)) ||
        (bdf && !WriteOutput(*bdf, bdfBytes, error)) ||
        (pdf && !WriteOutput(*pdf, pdfBytes, error)))
        return Fail(err, error);
    // For "-" the pictures go to the normal output, followed by the summary lines of any files
    // written. The text output has no summary line of its own.
    if (text && *text == "-")
        out << pictures;
    else if (text && !WriteOutput(*text, pictures, error))
        return Fail(err, error);
    if (png)
        out << *png << ": " << pngSummary << "\n";
    if (bdf)
        out << *bdf << ": " << bdfSummary << "\n";
    if (pdf)
        out << *pdf
            << ": "
            // TRANSLATORS: %1 is how many pages, %2 the paper such as A4
            << Fmt(TrN("a proof sheet of %1 page, %2", "a proof sheet of %1 pages, %2",
                       static_cast<unsigned long>(pages)),
                   Num(pages), paper.name)
            << "\n";
    return kExitDone;
}

namespace {

// The positional argument of encode (the text's file or "-"), taken out of
// the options.
bool TakeInputName(std::vector<std::string>& args, std::string& name, std::string& error) {
    // Removes the name from the arguments so that ParseOptions sees only options. Without a name,
    // the text comes from standard input.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& a = args[i];
        // A lone "-" counts as a name, not as an option.
        if (a != "-" && a.rfind("-", 0) == 0) {
            const OptionSpec* option = FindOption(a, kEncode);
            // The value in the next argument belongs to the option: in "--map a.map in.txt", a.map
            // is stepped over and in.txt becomes the name. An option the table does not know stays
            // in place for ParseOptions.
            if (option && option->TakesValue())
                ++i;
            continue;
        }
        if (!name.empty()) {
            // TRANSLATORS: %1 and %2 are the files given
            error = Fmt(Tr("give one text to encode, not \"%1\" and \"%2\""), name, a);
            return false;
        }
        // Copied before the erase, because the reference a points into the vector being changed.
        name = a;
        args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
        // The erase moved the next argument into this position, so the index steps back to let the
        // loop's increment land on it. It cannot wrap, since i is at least 1.
        --i;
    }
    if (name.empty())
        name = "-";
    return true;
}

} // namespace

int RunEncode(const std::vector<std::string>& given, std::istream* input, std::ostream& out,
              std::ostream& err) {
    // A copy, because TakeInputName removes the text's name and the caller's arguments must stay
    // as they are.
    std::vector<std::string> args = given;
    std::string inputName, error;
    ParsedOptions o;
    if (!TakeInputName(args, inputName, error) || !ParseOptions(args, kEncode, o, error))
        return Fail(err, "encode: " + error);
    const auto mapPath = o.Value("--map");
    const auto output = o.Value("-o");
    if (!mapPath)
        return Fail(err, "encode: " + std::string(Tr("--map A.map is missing")));
    if (!output)
        return Fail(err, "encode: " + std::string(Tr("-o OUT is missing")));
    text::EncodeOptions options;
    options.crlf = o.flags.count("--crlf") > 0;
    if (const auto r = o.Value("--replace")) {
        // Exactly one byte from space to "~" is accepted. A character beyond ASCII takes several
        // bytes in UTF-8 and already fails on the length.
        if (r->size() != 1 || (*r)[0] < 0x20 || (*r)[0] > 0x7E)
            return Fail(err, "encode: " +
                                 Fmt(Tr("--replace takes one ASCII character, not \"%1\""), *r));
        options.replacement = (*r)[0];
    }
    std::string mapText, content, bytes;
    text::PrinterCodes codes;
    if (!ReadInputFile(*mapPath, mapText, error))
        return Fail(err, error);
    // The map is read and checked before the text, so a bad map is reported without first waiting
    // for standard input.
    if (!text::ReadPrinterCodes(mapText, codes, error))
        return Fail(err, *mapPath + ": " + error);
    if (!ReadTextInput(inputName, input, content, error))
        return Fail(err, error);
    std::vector<text::Replaced> replaced;
    const std::string name = inputName == "-" ? std::string(Tr("standard input")) : inputName;
    if (!text::EncodeText(content, codes, options, bytes, replaced, error))
        return Fail(err, name + ": " + error);
    // One note per replaced character, on the error stream. Each note dereferences
    // options.replacement, so EncodeText may fill this list only when a replacement was given.
    for (const text::Replaced& r : replaced)
        err << "quillet-cli: "
            // TRANSLATORS: %1 is a file, %2 where the character is and which, %3 the one printed
            << Fmt(Tr("%1: %2 replaced by \"%3\""), name,
                   text::PlaceText(r.line, r.column, r.cluster),
                   std::string(1, *options.replacement))
            << "\n";
    if (!WriteOutput(*output, bytes, error))
        return Fail(err, error);
    // This count selects the plural form in TrN, while Num turns the same number into the text
    // shown.
    const auto count = static_cast<unsigned long>(bytes.size());
    out << *output << ": "
        << (replaced.empty()
                // TRANSLATORS: %1 is how many bytes the text became.
                ? Fmt(TrN("%1 bytes for the printer", "%1 bytes for the printer", count),
                      Num(static_cast<long long>(count)))
                // TRANSLATORS: %1 is how many bytes, %2 how many characters were replaced.
                : Fmt(TrN("%1 bytes for the printer (%2 characters replaced)",
                          "%1 bytes for the printer (%2 characters replaced)", count),
                      Num(static_cast<long long>(count)),
                      Num(static_cast<long long>(replaced.size()))))
        << "\n";
    return kExitDone;
}

} // namespace quillet::cli
