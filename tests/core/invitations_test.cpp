/*
 * Tests team invitations: the six-digit code and join link, the JSON record created for an
 * invitee, the order of refusal rules for a typed code, the capped list of recent invitations, and
 * the message sent to the collaborator. All tests share one creation instant and one invitee, so
 * every expiry time follows from created plus 15 minutes.
 */
#include <gtest/gtest.h>

#include "core/iso_time.h"
#include "core/team/invitations.h"

using namespace kaldeo;
using namespace kaldeo::team;

namespace {

// Dereferences the parse result directly, so the literal must parse. The value is in milliseconds,
// as expire_le_ms = created + 900000 lands 15 minutes later at 14:05.
const std::int64_t created = *parseIsoTimestamp("2026-12-13T13:50:00.000Z");
const Invitee awa{.id = "c-2", .identifiant = "awa", .nomComplet = "Awa Diallo", .telephoneWhatsapp = "+242 06 123 45 67"};

}  // namespace

TEST(Invitations, CodesAreSixDigitsAndLinksLeadToTheJoinPage) {
    // The codes keep the last six decimal digits with zero padding: 1004217 gives 004217, and
    // 4294967295, the largest 32-bit unsigned value, gives 967295.
    EXPECT_EQ(invitationCode(4217), "004217");
    EXPECT_EQ(invitationCode(1004217), "004217");
    EXPECT_EQ(invitationCode(4294967295u), "967295");
    EXPECT_EQ(invitationCode(0), "000000");
    // Trailing slashes on the base URL are dropped, even when doubled, before the path is
    // appended.
    EXPECT_EQ(invitationLink("http://192.168.1.20:47820//", "004217"), "http://192.168.1.20:47820/rejoindre-equipe?invite=004217");

    const Json invitation = createInvitation(awa, "http://192.168.1.20:47820/", created, 4217);
    EXPECT_EQ(invitation, (Json{{"code", "004217"},
                                {"collaborateur_id", "c-2"},
                                {"identifiant", "awa"},
                                {"nom_complet", "Awa Diallo"},
                                {"telephone_whatsapp", "+242 06 123 45 67"},
                                {"lien_local", "http://192.168.1.20:47820/rejoindre-equipe?invite=004217"},
                                {"cree_le", "2026-12-13T13:50:00.000Z"},
                                {"expire_le", "2026-12-13T14:05:00.000Z"},
                                {"expire_le_ms", created + 900000},
                                {"statut", "active"}}));
}

TEST(Invitations, TheFirstRuleThatAppliesRefusesACode) {
    const Json invitation = createInvitation(awa, "http://h", created, 4217);
    const auto with = [&](const char* status) {
        Json changed = invitation;
        changed["statut"] = status;
        return changed;
    };
    const std::string expired = "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.";
    struct Case { Json invitation; const char* typed; std::int64_t at; std::optional<std::string> refusal; };
    // The cases show the order of the rules. A cancelled invitation past expiry reports
    // cancellation, so status is checked before expiry, and expiry is checked before the code.
    // Expiry is inclusive: created + 900000 ms passes, and one millisecond more fails. A reservee
    // status is not refused.
    const Case cases[] = {
        {invitation, "004217", created, std::nullopt},
        {invitation, " 004217 ", created + 900000, std::nullopt},  // trimmed, and valid at the exact expiry
        {invitation, "004217", created + 900001, expired},
        {invitation, "004217", created + 901000, expired},           // 15 minutes and 1 second
        {invitation, "004218", created, "Code d'invitation incorrect."},
        {invitation, "004218", created + 900001, expired},           // expiry is checked before the code
        {with("consommee"), "004217", created, "Cette invitation a déjà été utilisée."},
        {with("annulee"), "004217", created + 900001, "Cette invitation a été annulée."},
        {with("reservee"), "004217", created, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(invitationRefusal(c.invitation, c.typed, c.at), c.refusal) << c.typed << " " << c.at;
}

TEST(Invitations, TheListKeepsTheThirtyNewest) {
    Json list = Json::array();
    // Each call puts the new invitation first, so after these 30 calls the list runs from 29 down
    // to 0.
    for (int i = 0; i < 30; ++i) list = withInvitationFirst(list, Json{{"code", std::to_string(i)}});
    ASSERT_EQ(list.size(), 30u);
    list = withInvitationFirst(list, Json{{"code", "new"}});
    ASSERT_EQ(list.size(), 30u);
    EXPECT_EQ(list.front()["code"], "new");
    EXPECT_EQ(list.back()["code"], "1");  // the oldest, "0", is gone
    // A null list is treated as empty.
    EXPECT_EQ(withInvitationFirst(Json(nullptr), Json{{"code", "a"}}), Json::array({Json{{"code", "a"}}}));
}

TEST(Invitations, TheMessageNamesTheCollaboratorTheLinkTheCodeAndTheLocalExpiryHour) {
    const Json invitation = createInvitation(awa, "http://192.168.1.20:47820", created, 4217);
    // The last argument is an offset in minutes: 14:05 UTC plus 60 gives the 15:05 shown in the
    // message.
    const std::string message = invitationMessage("KALDEO Librairie Papeterie Pro", invitation, "Wi-Fi Équipe", "Mariam Koné", 60);
    EXPECT_EQ(message,
              "*KALDEO | Invitation à rejoindre l'équipe*\n\nBonjour *Awa Diallo*,\n\n"
              "Votre accès collaborateur à *KALDEO Librairie Papeterie Pro* est prêt.\n\n"
              "*1. Rejoignez le Wi-Fi de l'équipe*\n"
              "Connectez votre appareil à Wi-Fi Équipe. L'appareil maître doit être allumé et le partage local actif.\n\n"
              "*2. Ouvrez votre invitation*\nhttp://192.168.1.20:47820/rejoindre-equipe?invite=004217\n"
              "Code d'invitation : *004217*\nValable jusqu'à *15:05*, soit 15 minutes après sa génération.\n\n"
              "*3. Connectez-vous à votre compte*\n"
              "Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre "
              "identifiant *awa*, votre mot de passe et votre PIN personnel à six chiffres.\n\n"
              "Si votre invitation a expiré, demandez-en une nouvelle à Mariam Koné.");
    // An empty network name switches the Wi-Fi step to a generic wording.
    EXPECT_NE(invitationMessage("K", invitation, "", "M", 0).find("Connectez votre appareil à le réseau Wi-Fi de l'équipe."), std::string::npos);
    // An offset of -900 minutes moves 14:05 UTC back fifteen hours, to 23:05 the previous day.
    EXPECT_NE(invitationMessage("K", invitation, "", "M", -900).find("*23:05*"), std::string::npos);  // west of UTC, the day before
}
