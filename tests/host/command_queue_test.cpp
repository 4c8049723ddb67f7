#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <vector>

#include "host/commands/command_queue.h"
#include "host/store/store_commands.h"
#include "tests/host/store_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

// Profiles saved in quick succession, as switches toggled one after another save them: each save
// is answered, and in order, and the store ends with the last profile posted.
TEST(CommandQueue, CommandsTakeEffectAndAnswerInTheOrderTheyWerePosted) {
    StoreFixture f;
    CommandTable table;
    registerStoreCommands(table, *f.store);
    constexpr int saves = 40;
    std::vector<int> answered;
    auto done = std::make_shared<std::promise<void>>();
    {
        CommandQueue queue(table);
        for (int n = 0; n < saves; ++n) {
            const Json profile{{"nomOrganisme", "Librairie " + std::to_string(n)}};
            queue.post("enregistrer_profil", Json{{"profil", profile}, {"utilisateur", "proprietaire"}},
                       [&answered, done, n](std::string answer) {
                           EXPECT_EQ(answer, R"({"ok":true,"resultat":true})");
                           answered.push_back(n);  // the worker is the only writer
                           if (n == saves - 1) done->set_value();
                       });
        }
        ASSERT_EQ(done->get_future().wait_for(std::chrono::seconds(30)), std::future_status::ready);
    }
    std::vector<int> expected(saves);
    for (int n = 0; n < saves; ++n) expected[n] = n;
    EXPECT_EQ(answered, expected);
    EXPECT_EQ(f.row("parametres", "structure")["valeur"]["nomOrganisme"], "Librairie " + std::to_string(saves - 1));
    const std::vector<std::string> journal = f.journal();
    ASSERT_EQ(journal.size(), static_cast<std::size_t>(saves));
    for (int n = 0; n < saves; ++n) EXPECT_EQ(journal[n], "MAJ_PARAMETRES structure Librairie " + std::to_string(n));
}
