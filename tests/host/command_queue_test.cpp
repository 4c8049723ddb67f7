#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>
#include <thread>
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

// What the program's start leaves to the worker (opening the database) is done before the first
// command runs; when it fails, each command is answered with its error.
TEST(CommandQueue, CommandsWaitForThePreparationAndCarryItsFailure) {
    struct Case { bool prepared; std::string answer; };
    const Case cases[] = {
        {true, R"({"ok":true,"resultat":"pong"})"},
        {false, R"({"erreur":"Impossible d'ouvrir la base de données locale : /x","ok":false})"},
    };
    for (const Case& c : cases) {
        CommandTable table;
        std::promise<std::string> answered;
        {
            CommandQueue queue(table, [&]() -> Result<void> {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                if (!c.prepared) return makeError("Impossible d'ouvrir la base de données locale : /x", "open");
                table.add("ping", {}, [](const Json&) -> CommandResult { return Json("pong"); });
                return {};
            });
            queue.post("ping", Json::object(), [&answered](std::string answer) { answered.set_value(std::move(answer)); });
        }
        EXPECT_EQ(answered.get_future().get(), c.answer);
    }
}
