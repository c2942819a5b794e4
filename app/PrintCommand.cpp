// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PrintCommand.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/ModelTable.h"
#include "fontio/ProofSheet.h"

#include <algorithm>

namespace quillet {

// Collects the fonts, code map, model and date once, then hands the host a job whose layout
// callback can be run again for whichever paper and size choice the dialog ends on. The outcome
// decides what the status line says, and only a printed job changes the remembered true-size
// choice.
void MnuFilePrint_Click(Program& p, Host& host, const fontio::UnicodeCodes& codes) {
    fontio::ProofRequest request;
    request.fonts = p.HasFontB ? std::vector<int>{0, 1} : std::vector<int>{0};
    const std::string file = p.CurrentFilePath.empty() ? "" : FileNameOf(p.CurrentFilePath);
    request.codes = {codes, codes};
    request.files = {file, file};
    request.model = ModelName(p);
    request.date = DateText(host.LocalTime());

    PrintJob job;
    job.title = Tr("Proof sheet of the font set");
    if (!file.empty()) {
        // TRANSLATORS: %1 is the name of the hex font file printed.
        job.title = Fmt(Tr("Proof sheet of %1"), file);
    }
    job.trueSize = p.ProofTrueSize;
    // The callback holds `p` and `request` by reference, so it may run only while Print is under
    // way. It fills in a copy of the request, so one call's paper and size do not carry over to
    // the next.
    job.layOut = [&p, &request](const PaperSize& paper, bool trueSize) {
        fontio::ProofRequest r = request;
        r.paper = paper;
        r.trueSize = trueSize;
        return fontio::LayOutProof(p, r).document;
    };
    ShowStatus(p, host, Tr("Print font ..."));
    const PrintOutcome outcome = host.Print(job);
    switch (outcome.result) {
    case PrintResult::Printed: {
        p.ProofTrueSize = outcome.trueSize;
        // A negative count turned into an unsigned number would be huge, so -1 chooses the plural
        // form as 0 does.
        const auto pages = static_cast<unsigned long>(std::max(outcome.pages, 0));
        const char* pattern =
            // TRANSLATORS: %1 is the number of pages, %2 the printer's name or the file printed to.
            TrN("Proof sheet: %1 page to %2", "Proof sheet: %1 pages to %2", pages);
        ShowStatus(p, host, Fmt(pattern, Num(outcome.pages), outcome.printer));
        break;
    }
    case PrintResult::Cancelled:
        ShowStatus(p, host, "");
        break;
    case PrintResult::Failed:
        ShowStatus(p, host, "");
        host.MessageBox({outcome.message, TrC("message title", "Print font"), MsgIcon::Warning,
                         MsgButtons::Ok, MsgAnswer::Ok});
        break;
    }
}

} // namespace quillet
