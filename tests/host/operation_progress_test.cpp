#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <memory>

#include "host/commands/command_queue.h"
#include "host/store/operation_progress.h"
#include "host/store/store_commands.h"
#include "tests/host/progress_fixture.h"

using namespace kaldeo;
using namespace kaldeo::host;
using namespace kaldeo::host::store;

// While a long command holds the queue, the progress query is answered at once with where that
// command has got, and once the command is over (whichever way) with nothing running.
TEST(OperationProgress, AnsweredOutOfTurnWhileALongCommandWorks) {
    OperationProgress progress;
    CommandTable commands, outOfTurn;
    outOfTurn.add("progression_operation", {}, [&progress](const Json&) -> CommandResult { return progress.snapshot(); });
    std::promise<void> reached, release;
    commands.add("longue", {}, [&](const Json&) -> CommandResult {
        ProgressRun run(&progress);
        run.step("Lecture du fichier");
        run.step("Écriture des fiches", 3);
        run.advance(2);
        reached.set_value();
        release.get_future().wait();
        return makeError("Échec au milieu.", "failing on purpose");
    });
    std::promise<std::string> longAnswer;
    // A query left waiting behind the long command would never come back: it counts as unanswered.
    const auto ask = [](CommandQueue& queue) {
        auto answer = std::make_shared<std::promise<std::string>>();
        auto answered = answer->get_future();
        queue.post("progression_operation", Json::object(), [answer](std::string text) { answer->set_value(std::move(text)); });
        if (answered.wait_for(std::chrono::seconds(5)) != std::future_status::ready) return std::string("sans réponse");
        return answered.get();
    };
    {
        CommandQueue queue(commands);
        queue.answerOutOfTurn(outOfTurn);
        EXPECT_EQ(ask(queue), R"({"ok":true,"resultat":{"enCours":false}})");
        queue.post("longue", Json::object(), [&longAnswer](std::string text) { longAnswer.set_value(std::move(text)); });
        ASSERT_EQ(reached.get_future().wait_for(std::chrono::seconds(10)), std::future_status::ready);
        EXPECT_EQ(ask(queue), R"({"ok":true,"resultat":{"enCours":true,"etape":"Écriture des fiches","fait":2,"total":3}})");
        release.set_value();
        EXPECT_EQ(longAnswer.get_future().get(), R"({"erreur":"Échec au milieu.","ok":false})");
        EXPECT_EQ(ask(queue), R"({"ok":true,"resultat":{"enCours":false}})");
    }
}

// The store's long writes count their records, seen here as they commit; the command ends the
// progress once it has answered, refused or not.
TEST(OperationProgress, LongWritesCountTheirRecords) {
    Json newRecords = Json::array();
    for (int n = 0; n < 300; ++n) newRecords.push_back(Json{{"designation", "Cahier " + std::to_string(n)}});
    const Json args{{"table", "catalogue_librairie"}, {"enregistrements", newRecords}, {"utilisateur", "proprietaire"}};
    ProgressFixture f;
    const CommandResult answer = f.commands.invoke("importer_enregistrements", args);
    ASSERT_TRUE(answer.ok()) << answer.error().detail;
    EXPECT_EQ(f.seen["enCours"], true);
    EXPECT_EQ(f.seen["etape"], "Enregistrement des fiches");
    EXPECT_EQ(f.seen["total"], 300);
    EXPECT_GT(f.seen["fait"].get<std::size_t>(), 0u);
    EXPECT_LE(f.seen["fait"].get<std::size_t>(), 300u);
    EXPECT_EQ(f.progress.snapshot(), Json({{"enCours", false}}));

    Json refused = args;
    refused["table"] = "inconnue";
    EXPECT_FALSE(f.commands.invoke("importer_enregistrements", refused).ok());
    EXPECT_EQ(f.progress.snapshot(), Json({{"enCours", false}}));
}
