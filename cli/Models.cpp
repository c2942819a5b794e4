// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Models.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "cli/ConsoleHost.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "cli/Report.h"
#include "fontcore/Model.h"

#include <ostream>

namespace quillet::cli {

namespace {

// Lists the printer models of the model table in use, as aligned text lines or as one JSON object.
// RunModels reads its options, fills a Program through StartProgram, as the printer commands do,
// and then walks the parsed table records, writing each cell size through CellText. The list goes
// to standard output; in text mode the closing count goes to the error stream, so a pipe receives
// model lines only.
std::string CellText(const FontGeometry& g) {
    return std::to_string(g.SizeW) + "x" + std::to_string(g.SizeH);
}

} // namespace

int RunModels(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    bool json = false;
    std::string error;
    // The table gives models a single option, --json, so the callback need not look at which one
    // it was handed.
    const bool read = ReadOptions(
        invocation.args, CommandBitOf("models"),
        [&](const OptionSpec&, const std::string&, std::string&) { return json = true; }, error);
    if (!read) {
        err << "quillet-cli: " << SeeHelp(error) << "\n";
        return kExitUsage;
    }
    Program p;
    ConsoleHost host(err, false, invocation.clock);
    StartProgram(p, host, invocation.programFolder);
    const std::string table = ModelTablePath(p);
    std::string list;
    // Models are numbered from 1, the numbering CurrentModel uses too.
    for (int i = 1; i <= p.ModelCount; ++i) {
        const ModelFields f = ParseModelRecord(p.ModelTable[static_cast<size_t>(i)]);
        // A Font-B cell of width 0 marks a model without that font; JSON then says null.
        const bool fontB = f.FontB.SizeW != 0;
        if (json) {
            list += std::string(i > 1 ? "," : "") + "{" + JsonString("name") + ":" +
                    JsonString(f.Name) + "," + JsonString("font_a") + ":" +
                    JsonString(CellText(f.FontA)) + "," + JsonString("font_b") + ":" +
                    (fontB ? JsonString(CellText(f.FontB)) : "null") + "}";
        } else {
            // Pads to 10 columns without cutting: a name of 8 letters gains 2 blanks, one of 12
            // stays whole.
            std::string name = f.Name;
            name.resize(std::max<size_t>(name.size(), 10), ' ');
            out << name
                << "  "
                // TRANSLATORS: %1 and %2 are cells in dots, width x height, such as 12x24
                << (fontB ? Fmt(Tr("Font-A %1 dots, Font-B %2 dots"), CellText(f.FontA),
                                CellText(f.FontB))
                          : Fmt(Tr("Font-A %1 dots, no Font-B"), CellText(f.FontA)))
                << "\n";
        }
    }
    if (json)
        out << "{" << JsonString("table") << ":" << JsonString(table) << "," << JsonString("models")
            << ":[" << list << "]}\n";
    else
        err << "quillet-cli: "
            // TRANSLATORS: %1 is how many models, %2 the model table's file
            << Fmt(TrN("%1 model in %2", "%1 models in %2",
                       static_cast<unsigned long>(p.ModelCount)),
                   Num(p.ModelCount), table)
            << "\n";
    return kExitDone;
}

} // namespace quillet::cli
