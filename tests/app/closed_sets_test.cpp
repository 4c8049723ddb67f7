/*
 * Checks the wire form of every closed set the application's messages carry. Each value must
 * encode through ui::encodeMessage to its table text and decode back to itself through
 * MsgDecoder::decode. Any other text must make the decoder refuse the whole message. Decoded
 * results are unwrapped twice: first the area variant, then the message variant inside it.
 */
#include <gtest/gtest.h>

#include "app/msg.h"

using namespace kaldeo;

namespace {

// Every value of the closed set carried by `Msg::*member` travels as its table's text under `key`
// and comes back as itself through the application's decoder; a table giving one text to two
// values, or two texts to one, fails here.
template <class Area, class Msg, class E>
void expectEveryValueRoundTrips(Msg base, E Msg::*member, const char* key) {
    // wireTexts is chosen by its argument's type, so E{} only selects E's table; each entry pairs
    // a value with its text.
    for (const WireText<E>& entry : wireTexts(E{})) {
        SCOPED_TRACE(std::string(Msg::wire) + " " + std::string(entry.text));
        // Starting from base keeps every other field valid, so only the member under test can make
        // decoding fail; that is why callers fill valeur or id where a message needs one.
        Msg message = base;
        message.*member = entry.value;
        const Json encoded = ui::encodeMessage(message);
        EXPECT_EQ(textOr(encoded, key), entry.text);
        // decode is falsy on refusal, so ASSERT_TRUE stops the test before the result is
        // dereferenced.
        const auto decoded = MsgDecoder::decode(encoded, {});
        ASSERT_TRUE(decoded);
        // Both variant levels must hold the expected alternatives, or std::get throws
        // std::bad_variant_access.
        EXPECT_EQ(std::get<Msg>(std::get<Area>(*decoded)).*member, entry.value);
    }
}

TEST(ClosedSets, EveryValueTravelsAsItsTextAndBack) {
    // Area is given explicitly; Msg and E are deduced from the base message and the member
    // pointer.
    expectEveryValueRoundTrips<team::JoinMsg>(team::JoinTabMsg{}, &team::JoinTabMsg::onglet, "onglet");
    expectEveryValueRoundTrips<team::JoinMsg>(team::JoinFieldMsg{.valeur = "x"}, &team::JoinFieldMsg::champ, "champ");
    expectEveryValueRoundTrips<team::TeamMsg>(team::TeamFieldMsg{.valeur = "x"}, &team::TeamFieldMsg::champ, "champ");
    expectEveryValueRoundTrips<team::TeamMsg>(team::CopyInvitationMsg{}, &team::CopyInvitationMsg::quoi, "quoi");
    expectEveryValueRoundTrips<access::OwnerMsg>(access::OwnerFieldMsg{.valeur = "x"}, &access::OwnerFieldMsg::champ, "champ");
    expectEveryValueRoundTrips<access::UnlockScreenMsg>(access::UnlockFieldMsg{.valeur = "x"}, &access::UnlockFieldMsg::champ, "champ");
    expectEveryValueRoundTrips<exchange::ExchangeMsg>(exchange::ResolveConflictMsg{}, &exchange::ResolveConflictMsg::choix, "choix");
    expectEveryValueRoundTrips<settings::SettingsMsg>(settings::ScrollToCardMsg{}, &settings::ScrollToCardMsg::cible, "cible");
    expectEveryValueRoundTrips<settings::SettingsMsg>(settings::ChooseDefaultOrientationMsg{}, &settings::ChooseDefaultOrientationMsg::orientation,
                                                      "orientation");
    expectEveryValueRoundTrips<modules::ListMsg>(modules::AskDeleteRecordMsg{.id = "r-1"}, &modules::AskDeleteRecordMsg::origin, "depuis");
    expectEveryValueRoundTrips<modules::ListMsg>(modules::SetAlignScopeMsg{}, &modules::SetAlignScopeMsg::scope, "portee");
    // A digest's answer names the entry digested in the context its effect carried.
    const auto digest = MsgDecoder::decode(Json{{"type", "joinDigest"}, {"contexte", {{"etape", "nouveauMdp"}}}, {"empreinte", "ab"}}, {});
    ASSERT_TRUE(digest);
    EXPECT_EQ(std::get<team::JoinDigestMsg>(std::get<team::JoinMsg>(*digest)).etape, team::JoinField::NouveauMdp);
}

TEST(ClosedSets, ATextOutsideTheTableRefusesTheMessage) {
    // Each entry fails on its closed-set text alone: unknown, wrongly cased, missing, a number, or
    // empty. The two orientation entries are refused for the genre they are paired with.
    const Json refused[] = {
        Json{{"type", "joinTab"}, {"onglet", "equipe"}},
        Json{{"type", "joinTab"}, {"onglet", "Invitation"}},  // texts are exact
        Json{{"type", "joinTab"}},
        Json{{"type", "joinField"}, {"champ", 2}, {"valeur", "x"}},
        Json{{"type", "teamField"}, {"champ", "actif"}, {"valeur", "x"}},
        Json{{"type", "copyInvitation"}, {"quoi", ""}},
        Json{{"type", "ownerField"}, {"champ", "etape"}, {"valeur", "2"}},
        Json{{"type", "resolveConflict"}, {"choix", "les deux"}},
        Json{{"type", "scrollToCard"}, {"cible", "param-inconnu"}},
        Json{{"type", "chooseDefaultOrientation"}, {"genre", "registre"}, {"orientation", "portrait"}},
        Json{{"type", "chooseDefaultOrientation"}, {"genre", "liste"}, {"orientation", "paysage"}},
        Json{{"type", "askDeleteRecord"}, {"id", "r-1"}, {"depuis", "liste"}},
        Json{{"type", "joinDigest"}, {"contexte", {{"etape", "motDePasse"}}}, {"empreinte", "ab"}},
    };
    // dump() in the failure output names the entry that was wrongly accepted.
    for (const Json& message : refused) EXPECT_FALSE(MsgDecoder::decode(message, {})) << message.dump();
}

}  // namespace
