#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/journal_actions.h"

namespace kaldeo {

// Codes are stored in hashed entries and matched by the ajouter_journal command: each action has
// one upper-snake-case code of its own, and reading a code back gives the action again.
TEST(JournalActions, EveryActionHasItsOwnUpperSnakeCaseCodeThatReadsBack) {
    std::set<std::string_view> seen;
    for (int n = 0; n <= static_cast<int>(JournalAction::ModificationApresCloture); ++n) {
        const auto action = static_cast<JournalAction>(n);
        const std::string_view code = journalActionCode(action);
        ASSERT_FALSE(code.empty()) << n;
        EXPECT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_"), std::string_view::npos) << code;
        EXPECT_TRUE(seen.insert(code).second) << code;
        EXPECT_EQ(journalActionFromCode(code), action) << code;
    }
    for (const char* unknown : {"", "creation", "Creation", "CREATION ", "SUPPRESSION"})
        EXPECT_FALSE(journalActionFromCode(unknown).has_value()) << unknown;
}

}  // namespace kaldeo
