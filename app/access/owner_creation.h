#pragma once
// The first-run screen that creates the owner account and the organisation's first profile, in
// two steps. Its entries (never the PIN) are kept as a draft in local storage so that a restart
// resumes where the person was.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/json_access.h"
#include "core/wire_texts.h"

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

// The form's entries; all but the PIN are kept in the draft under these same texts.
enum class OwnerField { Identifiant, Pin, PaysCode, NomOrganisme, VilleSignature, SignataireNom, SignataireFonction };
constexpr std::array<WireText<OwnerField>, 7> wireTexts(OwnerField) {
    return {{{OwnerField::Identifiant, "identifiant"},
             {OwnerField::Pin, "pin"},
             {OwnerField::PaysCode, "paysCode"},
             {OwnerField::NomOrganisme, "nomOrganisme"},
             {OwnerField::VilleSignature, "villeSignature"},
             {OwnerField::SignataireNom, "signataireNom"},
             {OwnerField::SignataireFonction, "signataireFonction"}}};
}

// The runtime adds the typed "valeur" to what the view writes.
struct OwnerFieldMsg {
    static constexpr std::string_view wire = "ownerField";
    OwnerField champ = OwnerField::Identifiant;
    std::string valeur;
    static constexpr auto fields() {
        return std::tuple{ui::field("champ", &OwnerFieldMsg::champ), ui::field("valeur", &OwnerFieldMsg::valeur)};
    }
};
struct OwnerStepMsg {
    static constexpr std::string_view wire = "ownerStep";
    int etape = 1;
    static constexpr auto fields() { return std::tuple{ui::field("etape", &OwnerStepMsg::etape)}; }
    bool valid() const { return etape == 1 || etape == 2; }
};
struct CreateOwnerMsg { static constexpr std::string_view wire = "createOwner"; };
using OwnerCreatedMsg = bridge::AnswerMsg<"ownerCreated">;
using OwnerMsg = std::variant<OwnerFieldMsg, OwnerStepMsg, CreateOwnerMsg, OwnerCreatedMsg>;

// Updates the form; returns the created account (without secrets) once the host has created it.
struct OwnerUpdate {
    ui::Effects effects;
    std::optional<Json> createdAccount;
};
OwnerUpdate updateOwnerCreation(OwnerCreation& form, const OwnerMsg& message);

void viewOwnerCreation(ui::Html& html, const OwnerCreation& form);

}  // namespace kaldeo::access
