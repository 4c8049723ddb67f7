/*
 * Checks that readTicket refuses malformed ticket documents, and that a valid one is read and
 * written back unchanged by ticketJson.
 */
#include <gtest/gtest.h>

#include "core/counter/ticket.h"

using namespace kaldeo;

TEST(TicketReading, AMalformedTicketIsRefused) {
    const Json line = {{"id", "l1"}, {"numero_facture", "VEN-1"}};
    Json otherTicket = line;
    otherTicket["numero_facture"] = "VEN-2";
    Json noId = line;
    noId.erase("id");
    Json tooMany = Json::array();
    // `i <= maxTicketLines` pushes maxTicketLines + 1 lines, one more than the limit.
    for (std::size_t i = 0; i <= maxTicketLines; ++i) tooMany.push_back(line);
    // The refused cases, in order: not an object, no op_uuid, no lines, a line that is not an
    // object, a line from another invoice number, a line with no id, and too many lines.
    const Json cases[] = {
        Json::array(),
        {{"lignes", Json::array({line})}},
        {{"op_uuid", "op"}, {"lignes", Json::array()}},
        {{"op_uuid", "op"}, {"lignes", Json::array({line, 3})}},
        {{"op_uuid", "op"}, {"lignes", Json::array({line, otherTicket})}},
        {{"op_uuid", "op"}, {"lignes", Json::array({line, noId})}},
        {{"op_uuid", "op"}, {"lignes", tooMany}},
    };
    for (const Json& document : cases) EXPECT_FALSE(readTicket(document).ok()) << document.dump().substr(0, 200);
    // Two identical lines are accepted, so duplicate lines alone are not grounds for refusal.
    const auto read = readTicket({{"op_uuid", "op"}, {"lignes", Json::array({line, line})}});
    ASSERT_TRUE(read.ok());
    // The ticket number is taken from the lines' shared numero_facture.
    EXPECT_EQ(read.value().numero, "VEN-1");
    EXPECT_EQ(ticketJson(read.value()), Json({{"op_uuid", "op"}, {"lignes", Json::array({line, line})}}));
}
