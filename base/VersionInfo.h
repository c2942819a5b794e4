// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The product's version record: the one place for the version number, the
// maker's name, the legal notice and the lines of the version box.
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
    "(C) 2026 Quillet Works. Free software: GPL-3.0-or-later, no warranty.",
    {
        "Printer Tools Department",
        "E-mail: support@quillet.example",
        "TEL: +00-000-000-0000",
        "FAX: +00-000-000-0001",
        "Quillet Works",
        "Programmed by the Quillet development team",
    },
};

} // namespace quillet
