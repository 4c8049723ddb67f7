#pragma once
// The first-run screen that creates the owner account and the organisation's first profile, in
// two steps. Its entries (never the PIN) are kept as a draft in local storage so that a restart
// resumes where the person was.
#include <optional>
#include <string>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/json_access.h"

namespace kaldeo::access {

inline constexpr const char* ownerDraftKey = "kaldeo-assistant-draft-v1";

struct OwnerCreation {
    int etape = 1;
    std::string identifiant = "proprietaire";
    std::string pin;  // kept only until the creation is asked of the host
    std::string paysCode = "CG";
    std::string nomOrganisme;
    std::string villeSignature = "Brazzaville";
    std::string signataireNom;
    std::string signataireFonction = "Le Directeur";
    std::string error;
    bool busy = false;
};

// Restores the draft's entries of the right type; anything else keeps its initial value.
OwnerCreation restoreOwnerDraft(const std::optional<std::string>& draftText);

// The profile the owner creation writes, from the entries.
Json ownerProfile(const OwnerCreation& form);

struct OwnerFieldMsg { std::string champ; std::string valeur; };  // "ownerField"
struct OwnerStepMsg { int etape; };                                // "ownerStep"
struct CreateOwnerMsg {};                                          // "createOwner"
struct OwnerCreatedMsg { bridge::CommandAnswer answer; };         // "ownerCreated"
using OwnerMsg = std::variant<OwnerFieldMsg, OwnerStepMsg, CreateOwnerMsg, OwnerCreatedMsg>;

std::optional<OwnerMsg> decodeOwnerMsg(const Json& message);

// Updates the form; returns the created account (without secrets) once the host has created it.
struct OwnerUpdate {
    ui::Effects effects;
    std::optional<Json> createdAccount;
};
OwnerUpdate updateOwnerCreation(OwnerCreation& form, const OwnerMsg& message);

void viewOwnerCreation(ui::Html& html, const OwnerCreation& form);

}  // namespace kaldeo::access
