// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ImportExport.h"

#include "app/DlgSave.h"
#include "base/Files.h"
#include "base/Program.h"
#include "cli/Cli.h"
#include "cli/Options.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/BdfFont.h"
#include "fontio/CodeMap.h"
#include "fontio/GlyphImport.h"
#include "fontio/PngSheet.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <ostream>
#include <set>

namespace quillet::cli {

using namespace quillet::fontio;

namespace {

constexpr char32_t kLastCodepoint = 0x10FFFF;

bool IsSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

std::string TooManyCharacters(size_t count) {
    return std::to_string(count) + " characters given; a set holds at most " +
           std::to_string(kGlyphCount) + " (codes 80h to FFh)";
}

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

bool ParseOptions(const std::vector<std::string>& args, const std::set<std::string>& flags,
                  const std::set<std::string>& valued,
                  const std::map<std::string, std::string>& aliases, ParsedOptions& parsed,
                  std::string& error) {
    for (size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> value;
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        if (const auto alias = aliases.find(name); alias != aliases.end())
            name = alias->second;
        if (flags.count(name)) {
            if (value) {
                error = name + " takes no value";
                return false;
            }
            parsed.flags.insert(name);
            continue;
        }
        if (!valued.count(name)) {
            error = name.rfind("-", 0) == 0 ? "unknown option \"" + name + "\""
                                            : "unexpected argument \"" + name + "\"";
            return false;
        }
        if (!value) {
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (!parsed.values.emplace(name, *value).second) {
            error = name + " is given twice";
            return false;
        }
    }
    return true;
}

bool ParseStart(const std::string& text, int& code) {
    std::string digits = text;
    if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H'))
        digits.pop_back();
    if (digits.empty() || digits.size() > 2 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    code = std::stoi(digits, nullptr, 16);
    return code >= 0x80;
}

bool ParseSize(const std::string& text, int& size) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    size = std::stoi(text);
    return size >= 1 && size <= kLargestPixelSize;
}

// Control characters would break the mapping file's lines.
bool Printable(char32_t cp) {
    return cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F) && cp != 0x2028 && cp != 0x2029;
}

// A file name as a comment may show it: one line of printable characters.
std::string CommentText(const std::string& text) {
    std::string out;
    for (unsigned char c : text)
        out += c < 0x20 || c == 0x7F ? '?' : static_cast<char>(c);
    return out;
}

std::string FontLetter(int font) {
    return font == 0 ? "A" : "B";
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

bool EndsWithCgh(const std::string& path) {
    const std::string name = FileNameOf(path);
    return Utf8Length(name) > 4 && ToUpperAscii(name.substr(name.size() - 4)) == ".CGH";
}

int Fail(std::ostream& err, const std::string& message) {
    err << "quillet-cli: " << message << "\n";
    return kExitUsage;
}

std::string MapText(const Program& p, const std::string& fontName,
                    const std::vector<ImportedCharacter>& characters) {
    std::string text = "; Codes of Font-" + FontLetter(p.CurrentFont) + ", model " + ModelName(p) +
                       ", and the characters of " + CommentText(fontName) + " they hold" + kCrLf +
                       "; code  Unicode  character" + kCrLf;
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

} // namespace

bool DecodeUtf8(std::string_view text, std::vector<char32_t>& codepoints) {
    for (size_t i = 0; i < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra;
        char32_t cp, least;
        if (lead < 0x80) {
            extra = 0, cp = lead, least = 0;
        } else if ((lead & 0xE0) == 0xC0) {
            extra = 1, cp = lead & 0x1F, least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            extra = 2, cp = lead & 0x0F, least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            extra = 3, cp = lead & 0x07, least = 0x10000;
        } else {
            return false;
        }
        if (i + static_cast<size_t>(extra) >= text.size())
            return false;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (cp < least || cp > kLastCodepoint || IsSurrogate(cp))
            return false;
        codepoints.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

bool ParseCodepoints(std::string_view text, size_t limit, std::vector<char32_t>& codepoints,
                     std::string& error) {
    const auto one = [](std::string_view item, char32_t& cp) {
        const std::string t = TrimBlanks(item);
        if (t.size() < 3 || t.size() > 8 || (t[0] != 'U' && t[0] != 'u') || t[1] != '+' ||
            t.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
            return false;
        cp = static_cast<char32_t>(std::stoul(t.substr(2), nullptr, 16));
        return cp <= kLastCodepoint && !IsSurrogate(cp);
    };
    size_t total = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string item = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        const size_t dash = item.find('-');
        char32_t first = 0, last = 0;
        const bool ok = dash == std::string::npos
                            ? one(item, first) && (last = first, true)
                            : one(std::string_view(item).substr(0, dash), first) &&
                                  one(std::string_view(item).substr(dash + 1), last) &&
                                  first <= last;
        if (!ok) {
            error =
                "--codepoints takes items such as U+20AC or U+0041-U+005A, not \"" + item + "\"";
            return false;
        }
        // Surrogates are not characters: a range over them skips them.
        const char32_t lo = std::max<char32_t>(first, 0xD800),
                       hi = std::min<char32_t>(last, 0xDFFF);
        total += static_cast<size_t>(last - first) + 1 - (lo <= hi ? hi - lo + 1 : 0);
        for (char32_t cp = first; total <= limit && cp <= last; ++cp)
            if (!IsSurrogate(cp))
                codepoints.push_back(cp);
    }
    if (total > limit) {
        error = TooManyCharacters(total);
        return false;
    }
    return true;
}

std::string MapPathFor(const std::string& fontFilePath) {
    return (EndsWithCgh(fontFilePath) ? fontFilePath.substr(0, fontFilePath.size() - 4)
                                      : fontFilePath) +
           ".map";
}

const char* ImportExportHelp() {
    return "  import --font FILE (--chars TEXT | --codepoints U+20AC,U+00A3,...) -o OUT.cgh\n"
           "         [--start 80] [--model NAME] [--font-b] [--keep-positions] [--size PX]\n"
           "               draw characters of any font file (TrueType, OpenType, BDF, PCF)\n"
           "               into codes from --start upwards; writes OUT.cgh and the code map\n"
           "               OUT.map (code, Unicode code point, character); --codepoints also\n"
           "               takes ranges such as U+0041-U+005A; --keep-positions places every\n"
           "               glyph by the font's metrics on one grid fitted to the cell, as box\n"
           "               drawing and blocks always are; --size sets the pixel size\n"
           "  export [--font-a A.cgh] [--font-b B.cgh] [--png SHEET.png] [--bdf OUT.bdf]\n"
           "         [--model NAME]\n"
           "               a PNG sheet of the glyphs in the main window's order, or a BDF\n"
           "               font of one font (codes 80h-FFh as encodings 128-255; with the\n"
           "               code map A.map beside A.cgh, Unicode encodings)\n";
}

int RunImport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err) {
    ParsedOptions o;
    std::string error;
    if (!ParseOptions(args, {"--font-b", "--keep-positions"},
                      {"--font", "--chars", "--codepoints", "--start", "--model", "--size", "-o"},
                      {{"--output", "-o"}}, o, error))
        return Fail(err, "import: " + error);
    const auto fontPath = o.Value("--font");
    const auto output = o.Value("-o");
    const auto chars = o.Value("--chars");
    const auto list = o.Value("--codepoints");
    if (!fontPath)
        return Fail(err, "import: --font FILE is missing");
    if (!output)
        return Fail(err, "import: -o OUT.cgh is missing");
    if (!EndsWithCgh(*output))
        return Fail(err, "import: -o must name a .cgh file, not \"" + *output + "\"");
    if (chars.has_value() == list.has_value())
        return Fail(err, "import: give the characters with either --chars or --codepoints");
    int start = 0x80;
    if (const auto s = o.Value("--start"); s && !ParseStart(*s, start))
        return Fail(err, "import: --start takes a code from 80 to FF, not \"" + *s + "\"");

    ImportOptions options;
    options.firstSlot = start - 0x80;
    options.keepPositions = o.flags.count("--keep-positions") > 0;
    if (const auto size = o.Value("--size"); size && !ParseSize(*size, options.pixelSize))
        return Fail(err, "import: --size takes a pixel size from 1 to " +
                             std::to_string(kLargestPixelSize) + ", not \"" + *size + "\"");

    std::vector<char32_t> codepoints;
    if (chars) {
        if (!DecodeUtf8(*chars, codepoints))
            return Fail(err, "import: --chars is not UTF-8 text");
        if (codepoints.size() > static_cast<size_t>(kGlyphCount))
            return Fail(err, "import: " + TooManyCharacters(codepoints.size()));
    } else if (!ParseCodepoints(*list, kGlyphCount, codepoints, error)) {
        return Fail(err, "import: " + error);
    }
    if (codepoints.empty())
        return Fail(err, "import: no characters given");
    const int last = start + static_cast<int>(codepoints.size()) - 1;
    if (last > 0xFF) {
        char lastCode[16];
        std::snprintf(lastCode, sizeof lastCode, "%Xh", last);
        return Fail(err, "import: " + std::to_string(codepoints.size()) + " characters from code " +
                             CodeLabel(start - 0x80) + " run past FFh (the last would be " +
                             lastCode + ")");
    }

    Program p;
    const int font = o.flags.count("--font-b") ? 1 : 0;
    if (!StartProgram(p, host, programFolder, o.Value("--model"), error) ||
        !UseFont(p, host, font, error))
        return Fail(err, error);

    std::string fontFile;
    if (!ReadWholeFile(*fontPath, fontFile))
        return Fail(err, "cannot read the font file " + *fontPath);
    std::vector<ImportedCharacter> imported;
    if (!ImportGlyphs(p, fontFile, codepoints, options, imported, error))
        return Fail(err, *fontPath + ": " + error);

    int blank = 0;
    bool anyDots = false;
    const FontGeometry& cell = p.Geometry(font);
    for (const ImportedCharacter& c : imported) {
        anyDots = anyDots || c.state == GlyphState::Drawn;
        const std::string character =
            CodepointName(c.codepoint) +
            (Printable(c.codepoint) ? " \"" + EncodeUtf8(c.codepoint) + "\"" : "");
        if (c.fit == GlyphFit::Squeezed)
            err << "quillet-cli: " << *fontPath << ": " << character
                << " cannot be drawn legibly in " << cell.SizeW << " x " << cell.SizeH
                << " dots; code " << CodeLabel(c.slot) << " holds it squeezed\n";
        else if (c.fit == GlyphFit::Cut)
            err << "quillet-cli: " << *fontPath << ": " << character
                << " reaches beyond the cell in its place; code " << CodeLabel(c.slot)
                << " holds it cut at the edge\n";
        if (c.state != GlyphState::Missing && c.state != GlyphState::Empty)
            continue;
        ++blank;
        err << "quillet-cli: " << *fontPath
            << (c.state == GlyphState::Missing ? " has no glyph for " : " draws nothing for ")
            << character << "; code " << CodeLabel(c.slot) << " is left blank\n";
    }
    // A set of blank glyphs is no use to anyone: most likely the wrong font.
    if (!anyDots)
        return Fail(err, *fontPath + ": none of the characters has a glyph with dots");

    const std::string fontName = FileNameOf(*fontPath);
    const std::string mapPath = MapPathFor(*output);
    const std::string header = DlgSave::BuildFontFileHeader(
        {"  " + ModelName(p),
         "===== Font-" + FontLetter(font) + " =====   " + DateText(host.LocalTime()),
         "Imported from " + CommentText(fontName)});
    if (!WriteFileAtomically(*output, FontFileText(p, header)))
        return Fail(err, "cannot write " + *output);
    if (!WriteFileAtomically(mapPath, MapText(p, fontName, imported)))
        return Fail(err, "cannot write " + mapPath);

    out << *output << ": " << imported.size() - static_cast<size_t>(blank) << " characters of "
        << fontName << " in codes " << CodeLabel(start - 0x80) << " to " << CodeLabel(last - 0x80)
        << " of Font-" << FontLetter(font) << ", model " << ModelName(p);
    if (blank > 0)
        out << " (" << blank << " left blank)";
    out << "\n" << mapPath << ": the codes and their characters\n";
    return kExitDone;
}

int RunExport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err) {
    ParsedOptions o;
    std::string error;
    if (!ParseOptions(args, {}, {"--font-a", "--font-b", "--png", "--bdf", "--model"}, {}, o,
                      error))
        return Fail(err, "export: " + error);
    std::vector<std::pair<int, std::string>> files;
    if (const auto a = o.Value("--font-a"))
        files.emplace_back(0, *a);
    if (const auto b = o.Value("--font-b"))
        files.emplace_back(1, *b);
    const auto png = o.Value("--png");
    const auto bdf = o.Value("--bdf");
    if (files.empty())
        return Fail(err, "export: give --font-a A.cgh, --font-b B.cgh or both");
    if (!png && !bdf)
        return Fail(err, "export: give --png SHEET.png, --bdf OUT.bdf or both");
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
        if (!ReadWholeFile(path, content))
            return Fail(err, "cannot read " + path);
        if (StoreGlyphLines(p, content) == 0)
            return Fail(err, path + " holds no glyph lines (\"HD ...\"): not a hex font file");
        fonts.push_back(font);
    }

    // Everything is made before anything is written.
    std::string pngBytes, bdfText;
    GreyImage sheet;
    if (png) {
        sheet = DrawSheet(p, fonts);
        if (!EncodePng(sheet, pngBytes, error))
            return Fail(err, "cannot make " + *png + ": " + error);
    }
    // The code map beside an imported file makes the BDF font one of Unicode.
    UnicodeCodes unicode;
    std::string mapPath;
    if (bdf) {
        mapPath = MapPathFor(files[0].second);
        std::string mapText;
        if (EndsWithCgh(files[0].second) && ReadWholeFile(mapPath, mapText) &&
            !ParseCodeMap(mapText, unicode, error))
            return Fail(err, mapPath + ": " + error);
        bdfText = BdfFontText(p, fonts[0], FileNameOf(files[0].second), unicode);
    }

    if (png && !WriteFileAtomically(*png, pngBytes))
        return Fail(err, "cannot write " + *png);
    if (bdf && !WriteFileAtomically(*bdf, bdfText))
        return Fail(err, "cannot write " + *bdf);
    if (png)
        out << *png << ": a sheet of " << sheet.width << " x " << sheet.height << " pixels\n";
    if (bdf) {
        const FontGeometry& g = p.Geometry(fonts[0]);
        out << *bdf << ": Font-" << FontLetter(fonts[0]) << ", ";
        if (unicode.empty())
            out << "128 glyphs of " << g.SizeW << " x " << g.SizeH << " dots\n";
        else
            out << g.SizeW << " x " << g.SizeH << " dots, the Unicode characters of " << mapPath
                << "\n";
    }
    return kExitDone;
}

} // namespace quillet::cli
