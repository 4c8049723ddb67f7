#pragma once
// The unlock screen of the principal device: the account, the 6-digit PIN checked by the host,
// the dots and status that follow the typing, and the error line.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/json_access.h"
#include "core/wire_texts.h"

namespace kaldeo::access {

struct UnlockScreen {
    std::string identifiant;
    std::string pin;  // emptied after a wrong PIN, kept while it is checked and after other refusals
    std::string error;
    bool busy = false;
};

// The active accounts, in stored order.
std::vector<const Json*> activeAccounts(const std::vector<Json>& accounts);
// The identifiant offered first: the first active account's, else the first account's.
std::string initialIdentifiant(const std::vector<Json>& accounts);

enum class UnlockField { Identifiant, Pin };
constexpr std::array<WireText<UnlockField>, 2> wireTexts(UnlockField) {
    return {{{UnlockField::Identifiant, "identifiant"}, {UnlockField::Pin, "pin"}}};
}

// The runtime adds the typed "valeur" to what the view writes.
struct UnlockFieldMsg {
    static constexpr std::string_view wire = "unlockField";
    UnlockField champ = UnlockField::Identifiant;
    std::string valeur;
    static constexpr auto fields() {
        return std::tuple{ui::field("champ", &UnlockFieldMsg::champ), ui::field("valeur", &UnlockFieldMsg::valeur)};
    }
};
struct UnlockMsg { static constexpr std::string_view wire = "unlock"; };
using UnlockedMsg = bridge::AnswerMsg<"unlockAnswered">;
using UnlockScreenMsg = std::variant<UnlockFieldMsg, UnlockMsg, UnlockedMsg>;

struct UnlockUpdate {
    ui::Effects effects;
    std::optional<Json> unlockedAccount;
};
// A refusal puts the focus back in the PIN field, so that the PIN can be typed again at once.
UnlockUpdate updateUnlockScreen(UnlockScreen& screen, const UnlockScreenMsg& message);

// The PIN field's id; the lock puts the focus there.
inline constexpr const char* pinFieldId = "login-pin";

// "Saisissez vos 6 chiffres", "{n} / 6 chiffres saisis", "PIN complet — prêt à déverrouiller",
// "Vérification sécurisée…".
std::string pinStatus(std::size_t digits, bool busy);

void viewUnlockScreen(ui::Html& html, const UnlockScreen& screen, const std::vector<Json>& accounts, const std::string& reason);

}  // namespace kaldeo::access
