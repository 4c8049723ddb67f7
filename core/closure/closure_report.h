#pragma once
// The A4 closure report of a day, from the figures the store answered to the closure
// (host/store/closure_store.cpp): one row per payment mode that moved, their totals, then the cash
// expected, counted and the difference.
#include <string>

#include "core/documents/a4_document.h"
#include "core/json_access.h"

namespace kaldeo {

A4Document closureReport(const Json& figures, const Json& profile, Orientation orientation = Orientation::Portrait);
// "cloture-caisse-2026-12-15.pdf" for 15/12/2026.
std::string closureReportFileName(const Json& figures);

// The same figures for a spreadsheet (core/csv.h): a header, one row per payment mode that moved,
// then the day's total with the cash expected, counted and the difference; amounts as plain
// numbers in the currency's unit.
std::string closureCsv(const Json& figures);
// "cloture-caisse-2026-12-15.csv" for 15/12/2026.
std::string closureCsvFileName(const Json& figures);

}  // namespace kaldeo
