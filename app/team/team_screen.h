#pragma once
// The team screen of the principal device: local-network sharing and its connected devices, the
// collaborator form and its 15-minute invitation (code, link, message, QR code), the check of an
// invitation code, and the accounts with their revocation and reactivation.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <variant>
#include <vector>

#include "app/bridge/command_answer.h"
#include "app/bridge/host_bridge.h"
#include "app/exchange/sync_exchange.h"
#include "app/ui/effect.h"
#include "app/ui/html.h"
#include "app/ui/notice.h"
#include "core/json_access.h"
#include "core/roles.h"
#include "core/wire_texts.h"

namespace kaldeo::team {

struct CollaboratorFields {
    std::string nomComplet;
    std::string identifiant;
    std::string motDePasse;
    std::string pin;
    std::string role = "operateur";
    std::string telephone;  // set to the country's dialling code when the screen opens
    std::string wifi = "Wi-Fi Équipe";
};

struct TeamScreen {
    std::vector<Json> accounts;  // without secrets, in creation order
    bool accountsLoading = false;
    CollaboratorFields form;
    std::string code;                  // the code verification field
    std::optional<Json> invitation;    // the invitation on display, its link on the current base address
    std::string qrDataUrl;             // the QR code of that link, once drawn
    ui::Notice message;
    bool creating = false;
    bool validating = false;
    bool toggling = false;
    int utcOffsetMinutes = 0;          // of the last press, for the invitation's expiry hour
};

// What the team screen reads outside itself.
struct TeamContext {
    const RolePermissions& rights;
    std::string_view actingUser;
    std::string_view ownerName;   // nom_complet of the signed-in account
    std::string_view pageOrigin;
    std::string_view countryCode;
    const Json& lanServer;        // LanServerStatus as last known
};

// The effects to run, and the LAN server's status when the update changed it (sharing started or
// stopped, a device revoked), for the caller to keep.
struct TeamOutcome {
    ui::Effects effects;
    std::optional<Json> lanServer;
};

// The entries of the new collaborator's form, and the invitation code typed to validate it.
enum class TeamField { Nom, Identifiant, MotDePasse, Pin, Role, Telephone, Wifi, Code };
constexpr std::array<WireText<TeamField>, 8> wireTexts(TeamField) {
    return {{{TeamField::Nom, "nom"},
             {TeamField::Identifiant, "identifiant"},
             {TeamField::MotDePasse, "motDePasse"},
             {TeamField::Pin, "pin"},
             {TeamField::Role, "role"},
             {TeamField::Telephone, "telephone"},
             {TeamField::Wifi, "wifi"},
             {TeamField::Code, "code"}}};
}

// The runtime adds the typed "valeur" to what the view writes.
struct TeamFieldMsg {
    static constexpr std::string_view wire = "teamField";
    TeamField champ = TeamField::Nom;
    std::string valeur;
    static constexpr auto fields() { return std::tuple{ui::field("champ", &TeamFieldMsg::champ), ui::field("valeur", &TeamFieldMsg::valeur)}; }
};
using TeamAccountsReadMsg = bridge::AnswerMsg<"teamAccountsRead">;
struct CreateCollaboratorMsg {
    static constexpr std::string_view wire = "createCollaborator";
    int decalage = 0;
    static constexpr auto fields() { return std::tuple{ui::field("decalage", &CreateCollaboratorMsg::decalage)}; }
};
using CollaboratorCreatedMsg = bridge::AnswerMsg<"collaboratorCreated">;
struct InviteCollaboratorMsg {
    static constexpr std::string_view wire = "inviteCollaborator";
    std::string id;
    int decalage = 0;
    static constexpr auto fields() {
        return std::tuple{ui::field("id", &InviteCollaboratorMsg::id), ui::field("decalage", &InviteCollaboratorMsg::decalage)};
    }
};
using CollaboratorInvitedMsg = bridge::AnswerMsg<"collaboratorInvited">;
struct SetCollaboratorActiveMsg {
    static constexpr std::string_view wire = "setCollaboratorActive";
    std::string id;
    bool actif = false;
    static constexpr auto fields() {
        return std::tuple{ui::field("id", &SetCollaboratorActiveMsg::id), ui::field("actif", &SetCollaboratorActiveMsg::actif)};
    }
};
using CollaboratorActiveSetMsg = bridge::AnswerMsg<"collaboratorActiveSet">;
struct ValidateInvitationMsg { static constexpr std::string_view wire = "validateInvitation"; };
using InvitationValidatedMsg = bridge::AnswerMsg<"invitationValidated">;
using InvitationQrDrawnMsg = bridge::AnswerMsg<"invitationQrDrawn">;
using TeamJournalNotedMsg = bridge::AnswerMsg<"teamJournalNoted">;
struct ToggleSharingMsg { static constexpr std::string_view wire = "toggleSharing"; };
using SharingStartedMsg = bridge::OutcomeMsg<"sharingStarted">;
using SharingStoppedMsg = bridge::OutcomeMsg<"sharingStopped">;
struct RevokeDeviceMsg {
    static constexpr std::string_view wire = "revokeDevice";
    std::string token;
    static constexpr auto fields() { return std::tuple{ui::field("token", &RevokeDeviceMsg::token)}; }
};
using DeviceRevokedMsg = bridge::OutcomeMsg<"deviceRevoked">;
using SnapshotPublishedMsg = bridge::OutcomeMsg<"teamSnapshotPublished">;
// What of the invitation goes to the clipboard: its link alone, or the whole message.
enum class InvitationPart { Lien, Message };
constexpr std::array<WireText<InvitationPart>, 2> wireTexts(InvitationPart) {
    return {{{InvitationPart::Lien, "lien"}, {InvitationPart::Message, "message"}}};
}
struct CopyInvitationMsg {
    static constexpr std::string_view wire = "copyInvitation";
    InvitationPart quoi = InvitationPart::Lien;
    static constexpr auto fields() { return std::tuple{ui::field("quoi", &CopyInvitationMsg::quoi)}; }
};
struct ShareInvitationMsg { static constexpr std::string_view wire = "shareInvitation"; };
using InvitationSharedMsg = bridge::OutcomeMsg<"invitationShared">;

using TeamMsg = std::variant<TeamFieldMsg, TeamAccountsReadMsg, CreateCollaboratorMsg, CollaboratorCreatedMsg, InviteCollaboratorMsg,
                             CollaboratorInvitedMsg, SetCollaboratorActiveMsg, CollaboratorActiveSetMsg, ValidateInvitationMsg,
                             InvitationValidatedMsg, InvitationQrDrawnMsg, TeamJournalNotedMsg, ToggleSharingMsg, SharingStartedMsg,
                             SharingStoppedMsg, RevokeDeviceMsg, DeviceRevokedMsg, SnapshotPublishedMsg, CopyInvitationMsg, ShareInvitationMsg,
                             InvitationSharedMsg>;

// Reads the accounts again; called each time the screen is opened through the navigation. The
// number field starts with the country's dialling code while it holds nothing else.
ui::Effects openTeamScreen(TeamScreen& screen, std::string_view countryCode);
TeamOutcome updateTeamScreen(TeamScreen& screen, const TeamContext& context, const TeamMsg& message);
// `packages`: the synchronisation package card, for those who manage the team on the principal.
void viewTeamScreen(ui::Html& html, const TeamScreen& screen, const Json& lanServer, std::string_view ownerName, bool compactScreen,
                    const exchange::ExchangeState* packages);

// The base address of invitation links: the LAN server's while sharing is active, otherwise the
// page's own.
std::string invitationBase(const Json& lanServer, std::string_view pageOrigin);

}  // namespace kaldeo::team
