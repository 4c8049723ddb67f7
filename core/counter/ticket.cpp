/*
 * Reads a ticket document into a Ticket, or refuses it with one user-facing message and a
 * technical detail. The op_uuid must be present, and the line count must be between 1 and
 * maxTicketLines. Every line must be an object with an id and a numero_facture, and all lines must
 * share that number. ticketJson writes the op_uuid and lines back in the same shape.
 */
#include "core/counter/ticket.h"

namespace kaldeo {
namespace {

Error malformed(std::string detail) { return makeError("Le ticket reçu est incomplet ; il n'a pas été enregistré.", std::move(detail)); }

}  // namespace

Result<Ticket> readTicket(const Json& document) {
    if (!document.is_object()) return malformed("ticket is not an object");
    Ticket ticket;
    ticket.opUuid = textOr(document, "op_uuid");
    if (ticket.opUuid.empty()) return malformed("ticket without op_uuid");
    const Json* lines = arrayAt(document, "lignes");
    if (!lines || lines->empty()) return malformed("ticket without lignes");
    // The size bound is checked before any line is examined, so an oversized request is refused
    // without walking its lines.
    if (lines->size() > maxTicketLines) return malformed("ticket of " + std::to_string(lines->size()) + " lines");
    for (const Json& line : *lines) {
        if (!line.is_object()) return malformed("a line is not an object");
        const std::string numero = textOr(line, "numero_facture");
        if (textOr(line, "id").empty()) return malformed("a line without id");
        if (numero.empty()) return malformed("a line without numero_facture");
        // The first line fixes the ticket's number, and each later line must carry the same one:
        // lines numbered F12 then F13 refuse the whole ticket.
        if (ticket.lines.empty()) ticket.numero = numero;
        if (numero != ticket.numero) return malformed("lines of tickets " + ticket.numero + " and " + numero);
        ticket.lines.push_back(line);
    }
    return ticket;
}

Json ticketJson(const Ticket& ticket) {
    Json lines = Json::array();
    for (const Json& line : ticket.lines) lines.push_back(line);
    return Json{{"op_uuid", ticket.opUuid}, {"lignes", std::move(lines)}};
}

}  // namespace kaldeo
