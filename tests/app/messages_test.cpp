/*
 * Checks MsgDecoder as a whole. Each wire name must have one reader, and what encodeMessage writes
 * for a view must decode back to the same message. Unknown types and malformed fields must decode
 * to nothing. It also checks that an examples answer reaches the screen whose command asked for
 * it.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/msg.h"
#include "tests/app/app_driver.h"

using namespace kaldeo;
using namespace kaldeo::testing;

TEST(Messages, EveryWireNameBelongsToOneMessage) {
    // A name claimed twice would fail the insert. Equal sizes mean one reader per name.
    const auto names = MsgDecoder::wireNames();
    std::set<std::string_view> seen;
    for (std::string_view name : names) EXPECT_TRUE(seen.insert(name).second) << name << " is claimed twice";
    EXPECT_EQ(MsgDecoder::readers().size(), names.size());
}

TEST(Messages, WhatAViewWritesDecodesToTheSameMessage) {
    // Encodes a message as a view writes it into the page, then decodes it as if the page had sent
    // it back.
    const auto roundTrip = [](const auto& message) { return MsgDecoder::decode(ui::encodeMessage(message), {}); };

    const auto screen = roundTrip(shell::GoToScreenMsg{Screen::Parametres, true});
    ASSERT_TRUE(screen);
    const auto& go = std::get<shell::GoToScreenMsg>(std::get<shell::ShellMsg>(*screen));
    EXPECT_EQ(go.ecran, Screen::Parametres);
    EXPECT_TRUE(go.clearHistory);

    const auto deletion = roundTrip(modules::AskDeleteRecordMsg{"r-1", modules::DeleteOrigin::Fiche});
    ASSERT_TRUE(deletion);
    const auto& ask = std::get<modules::AskDeleteRecordMsg>(std::get<modules::ListMsg>(*deletion));
    EXPECT_EQ(ask.id, "r-1");
    EXPECT_EQ(ask.origin, modules::DeleteOrigin::Fiche);

    // The "rapide:" prefix on the field is how the quick form is told apart. Decoding strips it,
    // giving quick true and champ date_vente.
    ui::DateInputMsg day{.champ = "rapide:date_vente", .action = ui::DateInputMsg::Action::PickDay, .number = 17};
    const auto date = roundTrip(day);
    ASSERT_TRUE(date);
    const auto& picked = std::get<modules::DateMsg>(std::get<modules::FormMsg>(*date));
    EXPECT_TRUE(picked.quick);
    EXPECT_EQ(picked.input.champ, "date_vente");
    EXPECT_EQ(picked.input.number, 17);
}

TEST(Messages, UnknownOrMalformedMessagesAreIgnored) {
    // Each message fails on a different point: an unknown type, no type, an unknown module id, a
    // wrong field type, or a value the decoder refuses.
    const Json rejected[] = {
        Json{{"type", "exploser"}},
        Json{{"id", "module1"}},
        Json{{"type", "openModule"}, {"id", "module9"}},
        Json{{"type", "openModule"}, {"id", 4}},
        Json{{"type", "goToScreen"}, {"ecran", "module"}, {"effacer", false}},
        Json{{"type", "ownerStep"}, {"etape", 3}},
        Json{{"type", "unlockField"}, {"champ", "role"}, {"valeur", "proprietaire"}},
        Json{{"type", "accountsRead"}},
    };
    // A rejected message decodes to an empty result, so update never sees it.
    for (const Json& message : rejected) EXPECT_FALSE(MsgDecoder::decode(message, {})) << message.dump();
}

// The home dashboard and the settings screen both offer the examples; each gets its own answer.
TEST(Messages, SettingsExamplesAnswerReachesTheSettingsScreen) {
    AppDriver app = readyOnHost();
    app.send(goTo("parametres"));
    const Step asked = app.press("btn-generer-exemples");
    const Json* command = asked.command("charger_exemples");
    ASSERT_NE(command, nullptr);
    // The answer's type is taken from the command's "retour" field, so the count lands on the
    // settings screen rather than the home dashboard.
    app.send(answer(textOr(*command, "retour"), 25));
    EXPECT_TRUE(app.showsText("25 exemples créés."));

    const Step erasing = app.press("btn-effacer-exemples");
    const Json* erase = erasing.command("effacer_exemples");
    ASSERT_NE(erase, nullptr);
    app.send(answer(textOr(*erase, "retour"), 25));
    EXPECT_TRUE(app.showsText("25 exemples supprimés (vos fiches réelles sont préservées)."));
}
