/*
 * Checks how the record store handles a team. It creates a collaborator with a sealed password
 * digest, a 15-minute invitation and a journal entry. It refuses bad or duplicate forms without
 * leaving a trace. It lets an invitation code be used only once and only while it is fresh, and
 * revoking blocks the PIN unlock and new invitations until the collaborator is reactivated. Each
 * test builds a Team, whose owner account exists before any collaborator is created.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/credential_seal.h"
#include "core/iso_time.h"
#include "core/pin_rule.h"
#include "host/crypto/credentials.h"
#include "host/store/record_store.h"
#include "tests/host/store_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

namespace {

// Passed as the base of every invitation link; the link is this text followed by the join path and
// the code.
const std::string base = "http://192.168.1.20:47820";

struct Team {
    StoreFixture f;
    Json owner;

    Team() {
        // ADD_FAILURE records the failure but lets the test go on, so a failed owner creation
        // leaves owner as an empty Json.
        auto created = f.store->createOwnerAccount("proprietaire", "135790", Json::object());
        if (created.ok()) owner = created.value();
        else ADD_FAILURE() << created.error().detail;
    }
    // Every creation is made in the owner's name, which is why "proprietaire" shows up as the
    // journal's utilisateur.
    Result<CreatedCollaborator> create(CollaboratorForm form) { return f.store->createCollaborator(form, base, "proprietaire"); }
    CreatedCollaborator awa() {
        // The identifier and the phone number are padded and in mixed case, so the test can check
        // that the store trims and lowercases them ("AWA " becomes "awa").
        auto created = create({"Awa Diallo", "AWA ", "secret1", "246810", "operateur", " +242 06 123 45 67 "});
        if (!created.ok()) ADD_FAILURE() << created.error().message;
        // On failure, returns an empty CreatedCollaborator so the calling test can still run its
        // later checks.
        return created.ok() ? created.value() : CreatedCollaborator{};
    }
    // recentJournal lists the newest entry first, so one entry is the latest action.
    JournalEntry lastEntry() { return f.store->recentJournal(1).value().front(); }
    // 1000 is far above what these tests write, so the count covers the whole journal.
    std::size_t journalSize() { return f.store->recentJournal(1000).value().size(); }
    Json invitations() { return f.store->readInvitations().value(); }
};

}  // namespace

TEST(TeamStore, ACollaboratorIsStoredWithDigestsAnInvitationAndItsJournalEntry) {
    Team team;
    const CreatedCollaborator created = team.awa();
    const Json stored = team.f.row("comptes", textOr(created.account, "id"));
    EXPECT_EQ(textOr(stored, "identifiant"), "awa");
    EXPECT_EQ(textOr(stored, "nom_affiche"), "awa");
    EXPECT_EQ(textOr(stored, "nom_complet"), "Awa Diallo");
    EXPECT_EQ(textOr(stored, "telephone_whatsapp"), "+242 06 123 45 67");
    EXPECT_TRUE(booleanOr(stored, "premier_acces", false));
    // Rebuilds the stored hash from the plain password and the row's salt, hashed and then sealed
    // with the store's key. It must equal the hash column.
    EXPECT_EQ(sealCredential(team.f.store->credentialKey(), hashCredential("secret1", textOr(stored, "sel_hex")).value_or("")),
              textOr(stored, "mot_de_passe_hash_hex"));
    // The account handed back is the stored row with its secret fields taken out.
    EXPECT_EQ(created.account, accountWithoutSecrets(stored));
    // "Awa" differs in case from the stored "awa" and still unlocks.
    EXPECT_TRUE(team.f.store->unlockWithPin("Awa", "246810").ok());

    const Json& invitation = created.invitation;
    // The invitation code passes the same six-digit check as a PIN.
    EXPECT_TRUE(isValidPin(textOr(invitation, "code")));
    EXPECT_EQ(textOr(invitation, "lien_local"), base + "/rejoindre-equipe?invite=" + textOr(invitation, "code"));
    EXPECT_EQ(textOr(invitation, "collaborateur_id"), textOr(stored, "id"));
    // Timestamps parse to milliseconds: 900000 ms is the 15-minute lifetime.
    EXPECT_EQ(*parseIsoTimestamp(textOr(invitation, "expire_le")) - *parseIsoTimestamp(textOr(invitation, "cree_le")), 900000);
    // Creating a collaborator stores exactly one invitation.
    EXPECT_EQ(team.invitations(), Json::array({invitation}));

    const JournalEntry entry = team.lastEntry();
    EXPECT_EQ(entry.action, "AJOUT_COLLABORATEUR");
    EXPECT_EQ(entry.utilisateur, "proprietaire");
    // The target is the normalised identifier, and the details hold the role.
    EXPECT_EQ(entry.cible, "awa");
    EXPECT_EQ(entry.details, "operateur");
}

TEST(TeamStore, RefusedFormsStoreNothing) {
    Team team;
    team.awa();
    // Shared refusal for a missing name or identifier, a password under six characters, or a PIN
    // that is not six digits.
    const std::string form = "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.";
    struct Case { CollaboratorForm form; std::string message; };
    const Case cases[] = {
        {{"Awa Bis", "awa", "secret1", "246810", "operateur", ""}, "Cet identifiant existe déjà sur cet appareil."},
        {{"Chef", "Proprietaire", "secret1", "246810", "lecteur", ""}, "Cet identifiant existe déjà sur cet appareil."},
        {{"Kofi", "kofi", "court", "246810", "operateur", ""}, form},
        {{"Kofi", "kofi", "secret1", "24681", "operateur", ""}, form},
        {{"  ", "kofi", "secret1", "246810", "operateur", ""}, form},
        {{"Kofi", " ", "secret1", "246810", "operateur", ""}, form},
        {{"Kofi", "kofi", "éàüéàü", "246810", "operateur", ""}, ""},  // six characters, twelve bytes: accepted
    };
    // Each case is compared with the journal and invitations read just before it, so earlier
    // accepted cases don't skew the check.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form.identifiant + " " + c.form.motDePasse);
        const std::size_t entries = team.journalSize();
        const Json invitations = team.invitations();
        const auto created = team.create(c.form);
        // An empty message marks the one accepted case, kofi with a six-character multibyte
        // password.
        if (c.message.empty()) {
            EXPECT_TRUE(created.ok());
            continue;
        }
        ASSERT_FALSE(created.ok());
        EXPECT_EQ(created.error().message, c.message);
        EXPECT_EQ(team.journalSize(), entries);
        EXPECT_EQ(team.invitations(), invitations);
    }
    // Three accounts: the owner, awa, and kofi from the last case. "Proprietaire" was refused
    // because identifiers are compared without case.
    EXPECT_EQ(team.f.store->listAccounts().value().size(), 3u);  // owner, awa, kofi
}

// The steps share one invitation and move the fixture clock, so their order matters: the expired
// attempt must not use up the code before the later valid one.
TEST(TeamStore, ACodeIsValidatedOnceWithinItsFifteenMinutes) {
    Team team;
    const std::string code = textOr(team.awa().invitation, "code");
    // Picks a well-formed code that can never equal the real one.
    const std::string other = code == "000000" ? "000001" : "000000";
    struct Step { std::int64_t after; std::string typed; std::string refusal; };
    const Step steps[] = {
        {0, "12a456", "Saisissez le code d'invitation à 6 chiffres."},
        {0, other, "Aucun code d'invitation correspondant trouvé sur cet appareil maître."},
        {901000, code, "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire."},
        {900000, " " + code + " ", ""},
        {900000, code, "Cette invitation a déjà été utilisée."},
    };
    const std::int64_t created = team.f.now;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.typed + " +" + std::to_string(s.after));
        // Setting f.now moves the time the store sees; after is counted in milliseconds from
        // creation.
        team.f.now = created + s.after;
        const auto validated = team.f.store->validateInvitation(s.typed);
        // At 901000 ms the code is refused as expired, yet at exactly 900000 ms, with spaces
        // around it, it is accepted. So the limit is inclusive and the input is trimmed.
        if (!s.refusal.empty()) {
            ASSERT_FALSE(validated.ok());
            EXPECT_EQ(validated.error().message, s.refusal);
            continue;
        }
        ASSERT_TRUE(validated.ok());
        EXPECT_EQ(textOr(validated.value(), "statut"), "consommee");
        EXPECT_EQ(textOr(team.invitations()[0], "statut"), "consommee");
        const JournalEntry entry = team.lastEntry();
        EXPECT_EQ(entry.action, "INVITATION_VALIDEE");
        // The validation is logged in the collaborator's name with the code as target, not in the
        // owner's.
        EXPECT_EQ(entry.utilisateur, "awa");
        EXPECT_EQ(entry.cible, code);
        EXPECT_EQ(entry.details, "15min_ok");
    }
}

TEST(TeamStore, RevokingCutsTheUnlockAndTheInvitationsUntilReactivated) {
    Team team;
    const std::string id = textOr(team.awa().account, "id");
    // Thirty more invitations on top of the one made at creation: 31 in all.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(team.f.store->inviteCollaborator(id, base).ok());
    // The store keeps at most 30 invitations, dropping the oldest.
    EXPECT_EQ(team.invitations().size(), 30u);  // the first invitation is gone

    ASSERT_TRUE(team.f.store->setCollaboratorActive(id, false, "proprietaire").ok());
    EXPECT_EQ(team.lastEntry().action, "REVOCATION_COLLAB");
    // Revocation blocks the PIN that unlocked before it.
    EXPECT_EQ(team.f.store->unlockWithPin("awa", "246810").error().message, "Ce compte a été révoqué par le Propriétaire.");
    EXPECT_FALSE(team.f.store->inviteCollaborator(id, base).ok());

    // Reactivation returns the updated account and is logged with the role as details.
    const auto reactivated = team.f.store->setCollaboratorActive(id, true, "proprietaire");
    ASSERT_TRUE(reactivated.ok());
    EXPECT_TRUE(booleanOr(reactivated.value(), "actif", false));
    EXPECT_EQ(team.lastEntry().action, "REACTIVATION_COLLAB");
    EXPECT_EQ(team.lastEntry().details, "operateur");
    EXPECT_TRUE(team.f.store->unlockWithPin("awa", "246810").ok());

    // Revoking or inviting the owner is refused, and neither refusal adds a journal entry.
    const std::size_t entries = team.journalSize();
    EXPECT_FALSE(team.f.store->setCollaboratorActive(textOr(team.owner, "id"), false, "proprietaire").ok());
    EXPECT_FALSE(team.f.store->inviteCollaborator(textOr(team.owner, "id"), base).ok());
    EXPECT_EQ(team.journalSize(), entries);
}
