// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PrintCommand.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/ModelTable.h"
#include "fontio/ProofSheet.h"

namespace quillet {

void MnuFilePrint_Click(Program& p, Host& host, const fontio::UnicodeCodes& codes) {
    fontio::ProofRequest request;
    request.fonts = p.HasFontB ? std::vector<int>{0, 1} : std::vector<int>{0};
    const std::string file = p.CurrentFilePath.empty() ? "" : FileNameOf(p.CurrentFilePath);
    request.codes = {codes, codes};
    request.files = {file, file};
    request.model = ModelName(p);
    request.date = DateText(host.LocalTime());

    PrintJob job;
    job.title = "Proof sheet of " + (file.empty() ? std::string("the font set") : file);
    job.trueSize = p.ProofTrueSize;
    job.layOut = [&p, &request](const PaperSize& paper, bool trueSize) {
        fontio::ProofRequest r = request;
        r.paper = paper;
        r.trueSize = trueSize;
        return fontio::LayOutProof(p, r).document;
    };
    ShowStatus(p, host, "Print font ...");
    const PrintOutcome outcome = host.Print(job);
    switch (outcome.result) {
    case PrintResult::Printed:
        p.ProofTrueSize = outcome.trueSize;
        ShowStatus(p, host,
                   "Proof sheet: " + std::to_string(outcome.pages) +
                       (outcome.pages == 1 ? " page to " : " pages to ") + outcome.printer);
        break;
    case PrintResult::Cancelled:
        ShowStatus(p, host, "");
        break;
    case PrintResult::Failed:
        ShowStatus(p, host, "");
        host.MessageBox(
            {outcome.message, "Print font", MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
        break;
    }
}

} // namespace quillet
