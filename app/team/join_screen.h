#pragma once
// The join-team screen of a secondary device: an invitation code checked with the team host, or a
// direct sign-in, with the mandatory choice of a personal password and PIN at first access. The
// credentials are digested on the device; only digests reach the host.
#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>

#include "app/bridge/http_answer.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "app/ui/message_codec.h"
#include "core/json_access.h"
#include "core/random_stream.h"
#include "core/wire_texts.h"

namespace kaldeo::team {

enum class JoinTab { Invitation, Connexion };
constexpr std::array<WireText<JoinTab>, 2> wireTexts(JoinTab) {
    return {{{JoinTab::Invitation, "invitation"}, {JoinTab::Connexion, "connexion"}}};
}

// The entries of both tabs; "mdp" is the password, first or personal.
enum class JoinField { Code, Identifiant, Mdp, Pin, NouveauMdp, ConfirmationMdp, NouveauPin, ConfirmationPin };
constexpr std::array<WireText<JoinField>, 8> wireTexts(JoinField) {
    return {{{JoinField::Code, "code"},
             {JoinField::Identifiant, "identifiant"},
             {JoinField::Mdp, "mdp"},
             {JoinField::Pin, "pin"},
             {JoinField::NouveauMdp, "nouveauMdp"},
             {JoinField::ConfirmationMdp, "confirmationMdp"},
             {JoinField::NouveauPin, "nouveauPin"},
             {JoinField::ConfirmationPin, "confirmationPin"}}};
}

struct JoinScreen {
    JoinTab tab = JoinTab::Invitation;
    std::string code;
    std::string identifiant;
    std::string motDePasse;
    std::string pin;
    std::string nouveauMotDePasse;
    std::string confirmationMotDePasse;
    std::string nouveauPin;
    std::string confirmationPin;

    // What the host said of the account.
    std::string nomAffiche;
    std::string sel;
    bool aMotDePasse = true;
    bool premierAcces = false;
    std::string codeValide;

    std::string info;
    std::string error;
    bool busy = false;
    // Digests computed so far for the sign-in under way, by the entry digested (the PIN, the
    // password, the new PIN, the new password), and the salt drawn for the new credentials.
    std::map<JoinField, std::string> digests;
    std::string nouveauSel;
};

struct JoinTabMsg {
    static constexpr std::string_view wire = "joinTab";
    JoinTab onglet = JoinTab::Invitation;
    static constexpr auto fields() { return std::tuple{ui::field("onglet", &JoinTabMsg::onglet)}; }
};
struct JoinFieldMsg {
    static constexpr std::string_view wire = "joinField";
    JoinField champ = JoinField::Code;
    std::string valeur;
    static constexpr auto fields() { return std::tuple{ui::field("champ", &JoinFieldMsg::champ), ui::field("valeur", &JoinFieldMsg::valeur)}; }
};
struct VerifyInvitationMsg { static constexpr std::string_view wire = "verifyInvitation"; };
using InvitationCheckedMsg = bridge::HttpAnswerMsg<"invitationChecked">;
struct SignInCollaboratorMsg { static constexpr std::string_view wire = "signInCollaborator"; };
using SaltReadMsg = bridge::HttpAnswerMsg<"saltRead">;
// The answer of a CredentialDigest effect: {contexte: {etape}, empreinte} or {contexte, erreur}.
struct JoinDigestMsg {
    static constexpr std::string_view wire = "joinDigest";
    JoinField etape = JoinField::Pin;  // the entry digested
    std::string empreinte;
    static std::optional<JoinDigestMsg> decode(const Json& message, std::string_view payload);
};
using CollaboratorSignedInMsg = bridge::HttpAnswerMsg<"collaboratorSignedIn">;
using JoinMsg = std::variant<JoinTabMsg, JoinFieldMsg, VerifyInvitationMsg, InvitationCheckedMsg, SignInCollaboratorMsg, SaltReadMsg,
                             JoinDigestMsg, CollaboratorSignedInMsg>;

struct JoinContext {
    const std::string& deviceLabel;
    std::optional<RandomStream>& random;  // the new salt of a first access
};

struct JoinUpdate {
    ui::Effects effects;
    std::optional<Json> signedIn;  // the host's sign-in answer: {token, compte, structure, revision}
};

// The screen as a page opened with an invitation code finds it.
JoinScreen joinScreenFor(std::string_view inviteParam);

JoinUpdate updateJoinScreen(JoinScreen& screen, JoinContext context, const JoinMsg& message);

struct JoinView {
    const std::string& structureNom;
    const std::string& joinMessage;  // left by the last sign-out, revocation or expiry
};
void viewJoinScreen(ui::Html& html, const JoinScreen& screen, const JoinView& view);

}  // namespace kaldeo::team
