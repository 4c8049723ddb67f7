#pragma once
// A validated basket as it travels to the store, from the principal's own screen or from a phone:
//   {"op_uuid": text, "lignes": [sale record, …]}
// Every line is a `ventes_librairie` record carrying its own "id" and the ticket number in
// "numero_facture", the same on every line. The ticket is written whole or not at all, every line
// under the ticket's op_uuid, so that sending it again writes nothing more.
#include <string>
#include <vector>

#include "core/json_access.h"
#include "core/result.h"

namespace kaldeo {

// More lines than any counter sale holds; a bound on what one request may write.
inline constexpr std::size_t maxTicketLines = 500;

struct Ticket {
    std::string opUuid;
    std::string numero;      // the shared numero_facture
    std::vector<Json> lines;
};

Result<Ticket> readTicket(const Json& document);
Json ticketJson(const Ticket& ticket);

}  // namespace kaldeo
