// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The product's version record: the one place for the version number, the
// maker's name, the legal notice and the lines of the version box. The texts
// among them are translated where they are shown.
#include "base/Tr.h"

#include <array>

namespace quillet {

struct VersionRecord {
    int major;
    int minor;
    const char* companyName;
    const char* legalNotice;
    // Department, e-mail address, telephone, fax, company name, author credit.
    std::array<const char*, 6> makerLines;
};

inline constexpr VersionRecord kVersionRecord{
    1,
    0,
    "Quillet Works",
    // TRANSLATORS: keep the name of the licence as it is
    TrNoop("(C) 2026 Quillet Works. Free software: GPL-3.0-or-later, no warranty."),
    {
        TrNoop("Printer Tools Department"),
        // TRANSLATORS: keep the address as it is
        TrNoop("E-mail: support@quillet.example"),
        // TRANSLATORS: TEL and FAX lead the numbers of the telephone and the fax
        TrNoop("TEL: +00-000-000-0000"),
        TrNoop("FAX: +00-000-000-0001"),
        "Quillet Works",
        TrNoop("Programmed by the Quillet development team"),
    },
};

} // namespace quillet
