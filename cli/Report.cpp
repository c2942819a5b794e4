// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Report.h"

#include "base/Tr.h"
#include "cli/Cli.h"
#include "fontcore/FontData.h"
#include "fontio/Characters.h"

#include <algorithm>
#include <cstdio>

namespace quillet::cli {

namespace {

// Unlike CodesText it has no limit, so a script gets each code in full, with the font name
// repeated in every entry: the pairs (0, 0) and (1, 5) give ["Font-A 80h","Font-B 85h"]. An empty
// list gives []. The & 1 keeps the index inside the two font names.
std::string CodeList(const std::vector<GlyphCode>& codes) {
    std::string text = "[";
    for (size_t i = 0; i < codes.size(); ++i)
        text += (i ? "," : "") + JsonString(std::string(kFontNames[codes[i].first & 1]) + " " +
                                            CodeLabel(codes[i].second));
    return text + "]";
}

// Only the name is quoted here; `json` goes in as it stands, so the caller must pass finished
// JSON: a JsonString result, a number, null, an array or an object.
std::string Field(const char* name, const std::string& json) {
    return JsonString(name) + ":" + json;
}

// "3 of 256 glyphs differ: Font-A 80h, 81h, 82h".
std::string DifferText(const PrinterResult& r) {
    // TRANSLATORS: %1 of %2 glyphs, %3 a list of codes such as "Font-A 80h, 81h"
    return Fmt(TrN("%1 of %2 glyphs differ: %3", "%1 of %2 glyphs differ: %3",
                   static_cast<unsigned long>(r.compared)),
               Num(static_cast<long long>(r.differ.size())), Num(r.compared),
               CodesText(r.differ, kCodesNamed));
}

// How many printers ended so, as "%1 done" for the summary.
const char* OutcomeCount(int status, unsigned long n) {
    // The text still holds %1, which SummaryOf fills with Num(n); `n` only picks the plural form
    // here.
    switch (status) {
    case kExitDone:
        return TrN("%1 done", "%1 done", n);
    case kExitDifferences:
        return TrN("%1 differences", "%1 differences", n);
    case kExitUsage:
        return TrN("%1 usage error", "%1 usage error", n);
    case kExitPrinter:
        return TrN("%1 failed", "%1 failed", n);
    default:
        return TrN("%1 stopped", "%1 stopped", n);
    }
}

} // namespace

// These words stay untranslated because both JsonOf functions write them, as values and as the
// keys of "outcomes"; changing one changes what scripts see. A status without a case of its own
// reads as "stopped".
std::string OutcomeWord(int status) {
    switch (status) {
    case kExitDone:
        return "done";
    case kExitDifferences:
        return "differences";
    case kExitUsage:
        return "usage error";
    case kExitPrinter:
        return "failed";
    default:
        return "stopped";
    }
}

// The cases must match those of OutcomeWord, or the line for people and the JSON would name
// different outcomes for one status. The "outcome" context lets these short words be translated
// apart from the same words elsewhere.
std::string OutcomeText(int status) {
    switch (status) {
    case kExitDone:
        return TrC("outcome", "done");
    case kExitDifferences:
        return TrC("outcome", "differences");
    case kExitUsage:
        return TrC("outcome", "usage error");
    case kExitPrinter:
        return TrC("outcome", "failed");
    default:
        return TrC("outcome", "stopped");
    }
}

// Walks the text one UTF-8 sequence at a time, so the result is valid JSON even when a path or a
// system message holds stray bytes. The surrounding quotes are part of the result.
std::string JsonString(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        char32_t codepoint = 0;
        const size_t n = fontio::Utf8SequenceAt(text, i, codepoint);
        if (n == 0) {
            out += "\\ufffd";
            ++i;
            continue;
        }
        // Sequences of several bytes are copied unescaped, since JSON text may hold UTF-8
        // directly.
        if (n > 1) {
            out.append(text.substr(i, n));
            i += n;
            continue;
        }
        const char c = text[i++];
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(c));
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

std::string JsonOf(const PrinterResult& r) {
    std::string files = "[";
    for (size_t i = 0; i < r.files.size(); ++i)
        files += (i ? "," : "") + JsonString(r.files[i]);
    files += "]";
    std::string text = "{";
    text += Field("command", JsonString(r.command)) + ",";
    text += Field("port", JsonString(r.port)) + ",";
    text += Field("name", JsonString(r.name)) + ",";
    text += Field("model", JsonString(r.model)) + ",";
    text += Field("outcome", JsonString(OutcomeWord(r.status))) + ",";
    text += Field("status", std::to_string(r.status)) + ",";
    text += Field("message", JsonString(r.message)) + ",";
    text += Field("written", std::to_string(r.written)) + ",";
    text += Field("read", std::to_string(r.read)) + ",";
    text += Field("compared", std::to_string(r.compared)) + ",";
    // With no font kept the value is a bare null, not a string, so a script can tell it from a
    // font name.
    text += Field("kept", r.kept < 0 ? "null" : JsonString(kFontNames[r.kept & 1])) + ",";
    text += Field("differ", CodeList(r.differ)) + ",";
    text += Field("unread", CodeList(r.unread)) + ",";
    text += Field("files", files);
    return text + "}";
}

// `status` comes from the caller and is not worked out from `results`, so the two must agree;
// RunPrinterCommand passes WorstStatus, or the status of a clear that was not confirmed.
std::string JsonOf(const std::string& command, const std::vector<PrinterResult>& results,
                   int status) {
    std::string printers = "[";
    for (size_t i = 0; i < results.size(); ++i)
        printers += (i ? "," : "") + JsonOf(results[i]);
    printers += "]";
    std::string counts = "{";
    bool first = true;
    // Outcomes that did not occur are listed with 0, so every key is present: two done and one
    // failed give "done":2, "differences":0, "usage error":0, "failed":1, "stopped":0.
    for (int s : {kExitDone, kExitDifferences, kExitUsage, kExitPrinter, kExitStopped}) {
        const auto n = std::count_if(results.begin(), results.end(),
                                     [s](const PrinterResult& r) { return r.status == s; });
        counts += (first ? "" : ",") + JsonString(OutcomeWord(s)) + ":" + std::to_string(n);
        first = false;
    }
    counts += "}";
    return "{" + Field("command", JsonString(command)) + "," +
           Field("outcome", JsonString(OutcomeWord(status))) + "," +
           Field("status", std::to_string(status)) + "," +
           Field("count", std::to_string(results.size())) + "," + Field("outcomes", counts) + "," +
           Field("printers", printers) + "}";
}

std::string CodesText(const std::vector<GlyphCode>& codes, size_t limit) {
    std::string text;
    int font = -1;
    for (size_t i = 0; i < codes.size(); ++i) {
        // Reached only if codes remain: 8 codes with a limit of 8 are listed whole, while 11 stop
        // at i = 8 and end in "and 3 more".
        if (i == limit) {
            const size_t rest = codes.size() - i;
            // TRANSLATORS: %1 is a list of codes such as "Font-A 80h, 81h", %2 how many follow
            return Fmt(TrN("%1 and %2 more", "%1 and %2 more", rest), text, Num(rest));
        }
        const auto& [f, slot] = codes[i];
        // The font is named only where it changes, so the list must be sorted by font or names
        // would recur. Starting at -1 makes the first code open a group without "; ".
        if (f != font) {
            text += (font < 0 ? "" : "; ") + std::string(kFontNames[f & 1]) + " ";
            font = f;
        } else {
            text += ", ";
        }
        text += CodeLabel(slot);
    }
    return text;
}

void CompleteResult(PrinterResult& r) {
    // std::unique drops only neighbouring duplicates, so sorting must come first. Pairs sort by
    // font, then slot, which is also the grouping CodesText needs. The counts in the message below
    // are taken after this.
    std::sort(r.differ.begin(), r.differ.end());
    r.differ.erase(std::unique(r.differ.begin(), r.differ.end()), r.differ.end());
    std::sort(r.unread.begin(), r.unread.end());
    r.unread.erase(std::unique(r.unread.begin(), r.unread.end()), r.unread.end());
    // A message already set is kept, so a second call changes nothing.
    if (r.status != kExitDifferences || !r.message.empty())
        return;
    std::string text;
    if (!r.differ.empty())
        text = DifferText(r);
    if (!r.unread.empty()) {
        const auto compared = static_cast<unsigned long>(r.compared);
        text += (text.empty() ? "" : "; ") +
                // TRANSLATORS: %1 of %2 glyphs, %3 a list of codes such as "Font-A 80h, 81h"
                Fmt(TrN("%1 of %2 glyphs were not read back: %3",
                        "%1 of %2 glyphs were not read back: %3", compared),
                    Num(static_cast<long long>(r.unread.size())), Num(r.compared),
                    CodesText(r.unread, kCodesNamed));
    }
    // Both parts may appear, joined by "; ". The fallback covers a "differences" outcome with no
    // codes recorded.
    r.message = r.port + ": " + (text.empty() ? std::string(Tr("the glyphs differ")) : text);
}

std::string LineOf(const PrinterResult& r) {
    // TRANSLATORS: %1 is a printer's name, %2 its device such as /dev/ttyUSB0
    const std::string who = r.name.empty() ? r.port : Fmt(Tr("%1 (%2)"), r.name, r.port);
    std::string text = who + ": " + OutcomeText(r.status);
    std::string what;
    // These two outcomes are told from the counts, and r.message is not used; the others have only
    // their message to tell.
    if (r.status == kExitDone || r.status == kExitDifferences) {
        const auto written = static_cast<unsigned long>(r.written);
        const std::string kept = r.kept >= 0 ? kFontNames[r.kept & 1] : "";
        if (r.command == "clear")
            what = Tr("NV user memory cleared");
        if (r.written > 0 && r.kept >= 0)
            // TRANSLATORS: %2 is the font read back and written again, Font-A or Font-B
            what = Fmt(TrN("written %1 glyphs (%2 kept)", "written %1 glyphs (%2 kept)", written),
                       Num(r.written), kept);
        else if (r.written > 0)
            what = Fmt(TrN("written %1 glyphs", "written %1 glyphs", written), Num(r.written));
        else if (r.kept >= 0)
            // TRANSLATORS: %1 is the font read back and written again, Font-A or Font-B
            what += " " + Fmt(Tr("(%1 kept)"), kept);
        // The command is tested, not the count, because a write that keeps a font or verifies also
        // raises r.read.
        if (r.command == "read")
            what = Fmt(TrN("read %1 glyphs", "read %1 glyphs", static_cast<unsigned long>(r.read)),
                       Num(r.read));
        const auto compared = static_cast<unsigned long>(r.compared);
        // Appended to what came before: a write of both fonts with --verify gives "written 256
        // glyphs, verified 256 glyphs". Differing codes take precedence over unread ones here;
        // CompleteResult's message tells both.
        if (r.compared > 0)
            what += (what.empty() ? "" : ", ") +
                    (r.differ.empty() && r.unread.empty()
                         ? Fmt(TrN("verified %1 glyphs", "verified %1 glyphs", compared),
                               Num(r.compared))
                     : r.differ.empty()
                         // TRANSLATORS: %1 of %2 glyphs, %3 a list of codes such as "Font-A 80h"
                         ? Fmt(TrN("%1 of %2 glyphs not read back: %3",
                                   "%1 of %2 glyphs not read back: %3", compared),
                               Num(static_cast<long long>(r.unread.size())), Num(r.compared),
                               CodesText(r.unread, kCodesNamed))
                         : DifferText(r));
        if (!r.model.empty())
            // TRANSLATORS: %1 is a printer model's name
            what += (what.empty() ? "" : ", ") + Fmt(Tr("model %1"), r.model);
    } else {
        // The line begins with the device already.
        const std::string prefix = r.port + ": ";
        // Only a prefix at the very start is cut: "/dev/ttyUSB0: not every glyph was read; nothing
        // saved" loses its device, while "not started" stays whole.
        what = r.message.rfind(prefix, 0) == 0 ? r.message.substr(prefix.size()) : r.message;
    }
    return what.empty() ? text : text + ": " + what;
}

std::string SummaryOf(const std::vector<PrinterResult>& results) {
    std::string counts;
    // The order of this list, not that of the printers, sets the order in the summary; unlike the
    // JSON counts, outcomes with no printer are left out.
    for (int s : {kExitDone, kExitDifferences, kExitUsage, kExitPrinter, kExitStopped}) {
        const auto n = static_cast<unsigned long>(std::count_if(
            results.begin(), results.end(), [s](const PrinterResult& r) { return r.status == s; }));
        if (n != 0)
            counts += (counts.empty() ? "" : ", ") + Fmt(OutcomeCount(s, n), Num(n));
    }
    // TRANSLATORS: %1 is how many printers, %2 how each ended such as "2 done, 1 failed"
    return Fmt(TrN("%1 printers: %2", "%1 printers: %2", results.size()), Num(results.size()),
               counts);
}

// Relies on the exit codes being numbered so that a larger one is worse; renumbering them changes
// which outcome a run on several printers reports. An empty list gives kExitDone.
int WorstStatus(const std::vector<PrinterResult>& results) {
    int worst = kExitDone;
    for (const PrinterResult& r : results)
        worst = std::max(worst, r.status);
    return worst;
}

} // namespace quillet::cli
