#pragma once
// What a validated ticket becomes besides its receipt: the A4 invoice of all its lines (the sale
// module's document) and the summary sent to the messaging application.
#include <string>

#include "core/counter/receipt.h"
#include "core/documents/a4_document.h"

namespace kaldeo {

// The sale module's A4 document for the whole ticket: one row per line (code, designation,
// quantity, unit price, line total) and a totals row whose amount is the sum of the lines. Its
// reference names the ticket, the client and the payment mode.
A4Document ticketInvoice(const Receipt& receipt, const Json& profile);

// "*{organisation} — Ticket {numero}*" then "- " lines: date, client, one per article
// ("{designation} : {q} x {unit price} = {line total}"), total, paid, change or what remains to
// pay, payment mode; separated by line feeds.
std::string ticketSummary(const Receipt& receipt, const Json& profile);

// "facture-{numero}.pdf"
std::string ticketInvoiceFileName(const Receipt& receipt);

}  // namespace kaldeo
