// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Help.h"

#include "base/Tr.h"
#include "cli/OptionTable.h"

#include <algorithm>

namespace quillet::cli {

namespace {

// One way of giving a command: what follows its name, and what it does.
struct Form {
    const char* synopsis; // after "quillet-cli NAME "
    const char* summary;  // lines, indented where shown
};

struct Command {
    const char* name;
    std::vector<Form> forms;
    bool printer; // takes the printer options
};

const Command kCommands[] = {
    {"write",
     {{"(--font-a A.cgh | --font-b B.cgh)... [--verify] [--blank-other]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("write glyphs into the printer's NV memory; the memory takes both\n"
              "fonts at once, so a font not given is first read back from the\n"
              "printer and written again unchanged (--blank-other: send blank\n"
              "glyphs for it instead); --verify reads everything back afterwards\n")}},
     true},
    {"read",
     {{"[--font-a OUT.cgh] [--font-b OUT.cgh] [--from 80 --to FF]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("read glyphs back from NV memory into hex font files; codes outside\n"
              "--from..--to are left blank in the files\n")}},
     true},
    {"verify",
     {{"[--font-a A.cgh] [--font-b B.cgh]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("read back and compare; prints the codes that differ\n")}},
     true},
    {"clear",
     {{"[--yes]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("erase the printer's NV user memory; asks first on a terminal,\n"
              "and needs --yes otherwise\n")}},
     true},
    {"import",
     {{"--font FILE (--chars TEXT | --codepoints U+20AC,U+00A3,...) -o OUT.cgh\n"
       "         [--start 80] [--model NAME] [--font-b] [--keep-positions] [--size PX]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("draw characters of any font file (TrueType, OpenType, BDF, PCF)\n"
              "into codes from --start upwards; writes OUT.cgh and the code map\n"
              "OUT.map (code, Unicode code point, character); --codepoints also\n"
              "takes ranges such as U+0041-U+005A; --keep-positions places every\n"
              "glyph by the font's metrics on one grid fitted to the cell, as box\n"
              "drawing and blocks always are; --size sets the pixel size\n")},
      {"--font FILE --text FILE|- -o OUT.cgh [--start 80] [--most-frequent]\n"
       "         [--shape | --no-shape] [--model NAME] [--font-b] [--size PX]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("the characters a UTF-8 text needs beyond ASCII (what a reader sees\n"
              "as one character: a letter with its marks is one cell), most\n"
              "frequent first, into codes from --start on; Arabic letters in the\n"
              "forms the text gives them, drawn to join from cell to cell (on\n"
              "for Arabic text; --no-shape: as they are); more than fit is an\n"
              "error, or --most-frequent takes what fits and lists the rest\n")},
      {"--image PICTURE --cells WxH -o OUT.cgh [--start 80] [--model NAME]\n"
       "         [--font-b] [--threshold PERCENT | --dither] [--invert]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("a picture (PNG; transparent pixels are paper) scaled, keeping its\n"
              "aspect, across W x H cells and put into codes from --start on, row\n"
              "by row; dots darker than PERCENT of white are black (default: a\n"
              "threshold from the picture's histogram), or --dither diffuses the\n"
              "grey; --invert swaps black and white\n")},
      {"--sheet SHEET.png -o OUT.cgh [--font-b] [--model NAME]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("the glyphs of a sheet that export wrote, edited or not, back into\n"
              "a hex font file of Font-A (--font-b: Font-B)\n")}},
     false},
    {"export",
     {{"[--font-a A.cgh] [--font-b B.cgh] [--png SHEET.png] [--bdf OUT.bdf]\n"
       "         [--text OUT.txt] [--model NAME]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("a PNG sheet of the glyphs in the main window's order, or a BDF\n"
              "font of one font (codes 80h-FFh as encodings 128-255; with the\n"
              "code map A.map beside A.cgh, Unicode encodings); --text writes\n"
              "each glyph as a small picture of # and . (OUT.txt - : standard\n"
              "output)\n")},
      {"[--font-a A.cgh] [--font-b B.cgh] --pdf PROOF.pdf\n"
       "         [--paper a4|letter] [--true-size] [--model NAME]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("a proof sheet as File > Print font prints it: each code with its\n"
              "character from the code map, the glyph enlarged on its dot grid\n"
              "and, with --true-size, as a 203 dpi receipt printer prints it\n")}},
     false},
    {"models",
     {{"[--json]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("list the printer models of the model table in use (Models.Dat),\n"
              "the model names the other commands take, with each font's cell\n"
              "in dots\n")}},
     false},
    {"encode",
     {{"--map A.map [FILE|-] -o OUT [--replace C] [--crlf]",
       // TRANSLATORS: keep option names, capitals and examples as they are.
       TrNoop("a UTF-8 text (FILE, or standard input) into the bytes the printer\n"
              "prints: ASCII as it is, every other character as the code the map\n"
              "gives it, right-to-left runs in the order they are printed (numbers\n"
              "kept in theirs), Arabic in the forms the map holds; a character\n"
              "the map lacks is an error naming line and column, or with\n"
              "--replace C printed as C and listed; LF line ends, or --crlf\n")}},
     false},
};

const char* const kPrinterStatuses =
    // TRANSLATORS: keep the numbers and option names as they are.
    TrNoop("Exit status: 0 done, 1 verify found differences, 2 usage or input file error,\n"
           "3 the printer or the link failed (a question of the printer answered No too),\n"
           "4 stopped (Ctrl+C or SIGTERM, or clear not confirmed).\n");

const char* const kFileStatuses = TrNoop("Exit status: 0 done, 2 usage or file error.\n");

const Command* Find(const std::string& name) {
    const auto found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                    [&](const Command& c) { return name == c.name; });
    return found == std::end(kCommands) ? nullptr : found;
}

// Each line of a summary in the user's language, below the synopsis; a
// translation that leaves out the last line break loses no line.
std::string Indented(const char* summary) {
    const std::string text = Tr(summary);
    std::string out;
    for (size_t from = 0; from < text.size();) {
        const size_t end = std::min(text.find('\n', from), text.size());
        out += std::string(15, ' ') + text.substr(from, end - from) + "\n";
        from = end + 1;
    }
    return out;
}

// The first form after `lead`, the others each on a line of their own.
std::string Forms(const Command& c, const std::string& lead) {
    std::string text;
    for (const Form& f : c.forms) {
        text += (text.empty() ? lead : std::string(7, ' ')) + c.name + " " + f.synopsis + "\n" +
                Indented(f.summary);
    }
    return text;
}

} // namespace

const std::vector<std::string>& CommandNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> list;
        for (const Command& c : kCommands)
            list.emplace_back(c.name);
        return list;
    }();
    return names;
}

std::string ProgramHelp() {
    // TRANSLATORS: keep "quillet-cli" and "--help"; the second line lines up with the first.
    std::string text = std::string(Tr("Usage: quillet-cli COMMAND [OPTIONS]\n"
                                      "       quillet-cli COMMAND --help\n")) +
                       "\n" + TrC("help heading", "Commands:") + "\n";
    for (const Command& c : kCommands)
        text += Forms(c, "  ");
    text += std::string("  --help       ") + Tr("show this text") + "\n" + "  --version    " +
            Tr("show the program's version and licence") + "\n\n";
    text += PrinterOptionsHelp();
    text += "\n";
    text += Tr(kPrinterStatuses);
    text += Tr("import, export, encode and models end with 0 when done and 2 on a usage or file "
               "error.\n");
    return text;
}

std::optional<std::string> CommandHelp(const std::string& command) {
    const Command* c = Find(command);
    if (!c)
        return std::nullopt;
    std::string text =
        Forms(*c, TrC("help heading", "Usage:") + std::string(" quillet-cli ")) + "\n";
    if (c->printer)
        text += PrinterOptionsHelp() + "\n" + Tr(kPrinterStatuses);
    else
        text += Tr(kFileStatuses);
    return text;
}

} // namespace quillet::cli
