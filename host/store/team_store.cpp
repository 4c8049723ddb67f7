// The record store's team methods: collaborator accounts and their invitations.
#include <string_view>

#include "core/catalogue/module_catalogue.h"
#include "core/credential_seal.h"
#include "core/iso_time.h"
#include "core/pin_rule.h"
#include "core/roles.h"
#include "core/team/invitations.h"
#include "core/text_fold.h"
#include "host/crypto/credentials.h"
#include "host/crypto/random.h"
#include "host/store/record_store.h"
#include "host/store/stored_rows.h"

namespace kaldeo::host::store {

namespace {

constexpr std::string_view formMessage =
    "Saisissez le nom complet, l'identifiant, un mot de passe initial (6 caractères min.) et un PIN initial à 6 chiffres.";

// Counts UTF-8 characters by counting every byte that is not a continuation byte (10xxxxxx): "été"
// is five bytes but counts 3, so the six-character password minimum is measured in characters.
std::size_t characterCount(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char byte : text) count += (byte & 0xC0) != 0x80;
    return count;
}

// Reads the random hex text as a base-16 number kept as 32 bits, which createInvitation receives
// as its random value.
Result<std::uint32_t> randomValue() {
    const auto hex = randomHex(4);
    if (!hex) return makeError("Invitation impossible : la source aléatoire du système ne répond pas.", "random source failed");
    return static_cast<std::uint32_t>(std::stoul(*hex, nullptr, 16));
}

// Copies the four account fields an invitation carries.
team::Invitee inviteeOf(const Json& account) {
    return {.id = textOr(account, "id"),
            .identifiant = textOr(account, "identifiant"),
            .nomComplet = textOr(account, "nom_complet"),
            .telephoneWhatsapp = textOr(account, "telephone_whatsapp")};
}

// Replaces the whole invitation list in the meta row; the caller opens and commits the
// transaction.
Result<void> writeInvitations(Database& db, const Json& list) {
    const std::string key(team::invitationsKey);
    return writeStored(db, "meta", key, Json{{"cle", key}, {"valeur", list}});
}

// Moves the first account with that id out of the vector, leaving that element moved-from; the
// callers' vectors are local copies read for the call.
std::optional<Json> accountWithId(std::vector<Json>& accounts, const std::string& id) {
    for (Json& account : accounts)
        if (textOr(account, "id") == id) return std::move(account);
    return std::nullopt;
}

}  // namespace

// Takes no lock; callers hold mutex_. A missing row, or a value that is not an array, reads as an
// empty list.
Result<Json> RecordStore::storedInvitations() {
    const auto row = KALDEO_TRY(readStored(*db_, "meta", std::string(team::invitationsKey)));
    if (row && (*row)["valeur"].is_array()) return (*row)["valeur"];
    return Json::array();
}

Result<Json> RecordStore::readInvitations() {
    std::lock_guard lock(mutex_);
    return storedInvitations();
}

Result<void> RecordStore::storeHostInvitations(const Json& fromHost) {
    std::lock_guard lock(mutex_);
    const Json stored = KALDEO_TRY(storedInvitations());
    const Json merged = team::withHostStatuses(stored, fromHost);
    // When merging the host's statuses changes nothing, no transaction is opened and no change is
    // reported.
    if (merged == stored) return {};
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    KALDEO_TRY(writeInvitations(*db_, merged));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.invitations = true});
    return {};
}

Result<CreatedCollaborator> RecordStore::createCollaborator(const CollaboratorForm& form, const std::string& baseAddress,
                                                            const std::string& user) {
    const std::string fullName(trimWhiteSpace(form.nomComplet));
    // The login is trimmed and lowercased, and taken lowercases the stored logins too, so " Marie"
    // and "marie" collide.
    const std::string login = toLowerCase(trimWhiteSpace(form.identifiant));
    if (fullName.empty() || login.empty() || characterCount(form.motDePasse) < 6 || !isValidPin(form.pin))
        return refused(std::string(formMessage), "incomplete collaborator form");
    // The limit is compared with the byte length of the lowercased login.
    if (login.size() > maxAccountNameBytes) return refused("L'identifiant est trop long : 200 caractères au plus.", "identifiant too long");
    if (!isCollaboratorRole(form.role)) return refused("Rôle inconnu : choisissez Gestionnaire, Opérateur ou Lecteur.", "role " + form.role);
    const auto duplicate = [] { return refused("Cet identifiant existe déjà sur cet appareil.", "identifiant taken"); };
    const auto taken = [&](const std::vector<Json>& accounts) {
        for (const Json& account : accounts)
            if (toLowerCase(textOr(account, "identifiant")) == login) return true;
        return false;
    };
    {
        // A first duplicate check runs before the slow digests, so a taken login is refused
        // without computing them.
        std::lock_guard lock(mutex_);
        if (taken(KALDEO_TRY(readAllStored(*db_, "comptes")))) return duplicate();
    }

    const auto salt = randomHex(16);
    if (!salt) return makeError("Création du compte impossible : la source aléatoire du système ne répond pas.", "random source failed");
    // The PIN and the password are hashed with the same fresh salt, which is stored as sel_hex.
    const auto pinDigest = hashCredential(form.pin, *salt);
    const auto passwordDigest = hashCredential(form.motDePasse, *salt);
    if (!pinDigest || !passwordDigest)
        return makeError("Création du compte impossible : le calcul des empreintes a échoué.", "PBKDF2 failed");
    Json account{{"id", KALDEO_TRY(newUuid())},
                 {"identifiant", login},
                 {"nom_affiche", login},
                 {"nom_complet", fullName},
                 {"role", form.role},
                 {"sel_hex", *salt},
                 {"pin_hash_hex", *pinDigest},
                 {"mot_de_passe_hash_hex", *passwordDigest},
                 {"actif", true},
                 {"premier_acces", true},
                 {"telephone_whatsapp", std::string(trimWhiteSpace(form.telephoneWhatsapp))}};
    // The digests are sealed with the store's credential key before the account is written.
    account = withSealedCredentials(std::move(account), credentialKey_);
    // Drawn before the lock is taken, like the digests, so the lock is held only for the database
    // work.
    const std::uint32_t random = KALDEO_TRY(randomValue());

    std::lock_guard lock(mutex_);
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    if (taken(KALDEO_TRY(readAllStored(*db_, "comptes")))) return duplicate();  // created by another call during the digests
    const std::int64_t now = clock_();
    // One clock reading dates both the account and its invitation.
    account["cree_le"] = isoTimestamp(now);
    Json invitation = team::createInvitation(inviteeOf(account), baseAddress, now, random);
    KALDEO_TRY(writeStored(*db_, "comptes", textOr(account, "id"), account));
    // The new invitation is put in front of the stored list and written in the same transaction as
    // the account and the journal entry.
    KALDEO_TRY(writeInvitations(*db_, team::withInvitationFirst(KALDEO_TRY(storedInvitations()), invitation)));
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, JournalAction::AjoutCollaborateur, login, form.role}));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.accounts = true, .invitations = true});
    // The account returned goes through accountWithoutSecrets; the stored account keeps its sealed
    // digests.
    return CreatedCollaborator{accountWithoutSecrets(std::move(account)), std::move(invitation)};
}

Result<Json> RecordStore::inviteCollaborator(const std::string& accountId, const std::string& baseAddress) {
    const std::uint32_t random = KALDEO_TRY(randomValue());
    std::lock_guard lock(mutex_);
    std::vector<Json> accounts = KALDEO_TRY(readAllStored(*db_, "comptes"));
    const auto account = accountWithId(accounts, accountId);
    // An owner account is reported as not found, so it is never invited.
    if (!account || roleFromCode(textOr(*account, "role")) == Role::Proprietaire)
        return refused("Collaborateur introuvable sur cet appareil.", "no collaborator " + accountId);
    // An account with no actif field counts as inactive and is refused.
    if (!booleanOr(*account, "actif", false)) return refused("Ce compte a été révoqué par le Propriétaire.", "account inactive");
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    Json invitation = team::createInvitation(inviteeOf(*account), baseAddress, clock_(), random);
    KALDEO_TRY(writeInvitations(*db_, team::withInvitationFirst(KALDEO_TRY(storedInvitations()), invitation)));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.invitations = true});
    return invitation;
}

Result<Json> RecordStore::setCollaboratorActive(const std::string& accountId, bool active, const std::string& user) {
    std::lock_guard lock(mutex_);
    std::vector<Json> accounts = KALDEO_TRY(readAllStored(*db_, "comptes"));
    auto account = accountWithId(accounts, accountId);
    if (!account) return refused("Collaborateur introuvable sur cet appareil.", "no account " + accountId);
    // The owner's state never changes here; any other account is written even when actif already
    // matches.
    if (roleFromCode(textOr(*account, "role")) == Role::Proprietaire)
        return refused("Le compte Propriétaire ne peut être ni révoqué ni réactivé.", "owner account");
    (*account)["actif"] = active;
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    KALDEO_TRY(writeStored(*db_, "comptes", accountId, *account));
    // The journal entry is a reactivation or a revocation according to active, with the account's
    // login and role.
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {user, active ? JournalAction::ReactivationCollab : JournalAction::RevocationCollab,
                                                 textOr(*account, "identifiant"), textOr(*account, "role")}));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.accounts = true});
    return accountWithoutSecrets(std::move(*account));
}

Result<Json> RecordStore::validateInvitation(const std::string& typedCode) {
    const std::string code(trimWhiteSpace(typedCode));  // six digits, like a PIN
    // A code must pass the same six-digit rule as a PIN before the list is read.
    if (!isValidPin(code)) return refused("Saisissez le code d'invitation à 6 chiffres.", "malformed code");
    std::lock_guard lock(mutex_);
    Json list = KALDEO_TRY(storedInvitations());
    const Json* found = nullptr;
    // The first invitation with this code is the one checked for refusal.
    for (const Json& invitation : list)
        if (textOr(invitation, "code") == code) {
            found = &invitation;
            break;
        }
    if (!found) return refused("Aucun code d'invitation correspondant trouvé sur cet appareil maître.", "unknown code");
    if (const auto refusal = team::invitationRefusal(*found, code, clock_())) return refused(*refusal, "invitation refused");
    Json validated = *found;
    validated["statut"] = "consommee";
    // Every invitation carrying the code is marked consumed, not only the one checked, so none of
    // them can be used again.
    for (Json& invitation : list)
        if (textOr(invitation, "code") == code) invitation["statut"] = "consommee";
    auto transaction = KALDEO_TRY(Transaction::begin(*db_));
    KALDEO_TRY(writeInvitations(*db_, list));
    // The entry is journaled under the invitee's login, with the code as its target.
    KALDEO_TRY(appendJournalEntry(*db_, clock_, {textOr(validated, "identifiant"), JournalAction::InvitationValidee, code, "15min_ok"}));
    KALDEO_TRY(transaction.commit());
    report(StoreChanges{.invitations = true});
    return validated;
}

}  // namespace kaldeo::host::store
