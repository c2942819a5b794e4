// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Report.h"

#include "cli/Cli.h"
#include "fontcore/FontData.h"
#include "fontio/Characters.h"

#include <algorithm>
#include <cstdio>

namespace quillet::cli {

namespace {

std::string CodeList(const std::vector<GlyphCode>& codes) {
    std::string text = "[";
    for (size_t i = 0; i < codes.size(); ++i)
        text += (i ? "," : "") + JsonString(std::string(kFontNames[codes[i].first & 1]) + " " +
                                            CodeLabel(codes[i].second));
    return text + "]";
}

std::string Field(const char* name, const std::string& json) {
    return JsonString(name) + ":" + json;
}

} // namespace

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
    text += Field("kept", r.kept < 0 ? "null" : JsonString(kFontNames[r.kept & 1])) + ",";
    text += Field("differ", CodeList(r.differ)) + ",";
    text += Field("unread", CodeList(r.unread)) + ",";
    text += Field("files", files);
    return text + "}";
}

std::string JsonOf(const std::string& command, const std::vector<PrinterResult>& results,
                   int status) {
    std::string printers = "[";
    for (size_t i = 0; i < results.size(); ++i)
        printers += (i ? "," : "") + JsonOf(results[i]);
    printers += "]";
    std::string counts = "{";
    bool first = true;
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
        if (i == limit)
            return text + " and " + std::to_string(codes.size() - i) + " more";
        const auto& [f, slot] = codes[i];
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
    std::sort(r.differ.begin(), r.differ.end());
    r.differ.erase(std::unique(r.differ.begin(), r.differ.end()), r.differ.end());
    std::sort(r.unread.begin(), r.unread.end());
    r.unread.erase(std::unique(r.unread.begin(), r.unread.end()), r.unread.end());
    if (r.status != kExitDifferences || !r.message.empty())
        return;
    std::string text;
    if (!r.differ.empty())
        text = std::to_string(r.differ.size()) + " of " + std::to_string(r.compared) +
               " glyphs differ: " + CodesText(r.differ, kCodesNamed);
    if (!r.unread.empty())
        text += (text.empty() ? "" : "; ") + std::to_string(r.unread.size()) + " of " +
                std::to_string(r.compared) +
                " glyphs were not read back: " + CodesText(r.unread, kCodesNamed);
    r.message = r.port + ": " + (text.empty() ? "the glyphs differ" : text);
}

std::string LineOf(const PrinterResult& r) {
    const std::string who = r.name.empty() ? r.port : r.name + " (" + r.port + ")";
    std::string text = who + ": " + OutcomeWord(r.status);
    std::string what;
    if (r.status == kExitDone || r.status == kExitDifferences) {
        if (r.command == "clear")
            what = "NV user memory cleared";
        if (r.written > 0)
            what = "written " + std::to_string(r.written) + " glyphs";
        if (r.kept >= 0)
            what += std::string(" (") + kFontNames[r.kept & 1] + " kept)";
        if (r.command == "read")
            what = "read " + std::to_string(r.read) + " glyphs";
        if (r.compared > 0)
            what += (what.empty() ? "" : ", ") +
                    (r.differ.empty() && r.unread.empty()
                         ? "verified " + std::to_string(r.compared) + " glyphs"
                     : r.differ.empty()
                         ? std::to_string(r.unread.size()) + " of " + std::to_string(r.compared) +
                               " glyphs not read back: " + CodesText(r.unread, kCodesNamed)
                         : std::to_string(r.differ.size()) + " of " + std::to_string(r.compared) +
                               " glyphs differ: " + CodesText(r.differ, kCodesNamed));
        if (!r.model.empty())
            what += (what.empty() ? "" : ", ") + std::string("model ") + r.model;
    } else {
        // The line begins with the device already.
        const std::string prefix = r.port + ": ";
        what = r.message.rfind(prefix, 0) == 0 ? r.message.substr(prefix.size()) : r.message;
    }
    return what.empty() ? text : text + ": " + what;
}

std::string SummaryOf(const std::vector<PrinterResult>& results) {
    std::string text = std::to_string(results.size()) + " printers:";
    bool first = true;
    for (int s : {kExitDone, kExitDifferences, kExitUsage, kExitPrinter, kExitStopped}) {
        const auto n = std::count_if(results.begin(), results.end(),
                                     [s](const PrinterResult& r) { return r.status == s; });
        if (n == 0)
            continue;
        text += (first ? " " : ", ") + std::to_string(n) + " " + OutcomeWord(s);
        first = false;
    }
    return text;
}

int WorstStatus(const std::vector<PrinterResult>& results) {
    int worst = kExitDone;
    for (const PrinterResult& r : results)
        worst = std::max(worst, r.status);
    return worst;
}

} // namespace quillet::cli
