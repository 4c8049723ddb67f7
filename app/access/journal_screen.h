#pragma once
// The audit screen: the 80 newest journal entries and the verification of the whole chain.
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "core/roles.h"

namespace kaldeo::journal {

struct JournalRow {
    std::string horodatage;
    std::string utilisateur;
    std::string action;
    std::string cible;
    std::string details;  // shown as the action's tooltip
    std::string hashCourant;
};

struct JournalScreen {
    std::vector<JournalRow> entries;
    bool loading = false;
    bool verifying = false;
    std::optional<std::string> verdict;  // the last verification's sentence, kept until the next one
    bool verdictIntact = true;
    std::string error;
};

using ListedMsg = bridge::AnswerMsg<"journalListed">;
struct VerifyMsg { static constexpr std::string_view wire = "verifyJournal"; };
using VerifiedMsg = bridge::AnswerMsg<"journalVerified">;
using JournalMsg = std::variant<ListedMsg, VerifyMsg, VerifiedMsg>;

// Reads the newest entries; called each time the screen is opened through the navigation.
ui::Effects openJournal(JournalScreen& screen);
ui::Effects updateJournal(JournalScreen& screen, const RolePermissions& rights, const JournalMsg& message);
void viewJournal(ui::Html& html, const JournalScreen& screen);

// "2026-12-01T05:19:24.682Z" → "2026-12-01 05:19:24".
std::string journalTimeText(std::string_view horodatage);

}  // namespace kaldeo::journal
