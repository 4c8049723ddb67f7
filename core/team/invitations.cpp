/*
 * Creates team invitations, checks a typed code against one, keeps the stored list and its
 * statuses, and writes the message sent to the invitee. createInvitation draws the six-digit code
 * from a random value and builds the link from it. invitationRefusal judges an attempt from the
 * stored statut, expire_le and code. withInvitationFirst and withHostStatuses maintain the stored
 * list, the second taking only host statuses further along.
 */
#include "core/team/invitations.h"

#include <cstdio>
#include <iterator>

#include "core/iso_time.h"
#include "core/text_fold.h"

namespace kaldeo::team {

std::string invitationCode(std::uint32_t randomValue) {
    char code[8];
    // The remainder keeps six digits at most, and %06u pads with leading zeros: 42 becomes
    // "000042", and 1234567 becomes "234567".
    std::snprintf(code, sizeof code, "%06u", static_cast<unsigned>(randomValue % 1000000u));
    return code;
}

std::string invitationLink(std::string_view baseAddress, std::string_view code) {
    while (!baseAddress.empty() && baseAddress.back() == '/') baseAddress.remove_suffix(1);
    return std::string(baseAddress) + "/rejoindre-equipe?invite=" + std::string(code);
}

Json createInvitation(const Invitee& invitee, std::string_view baseAddress, std::int64_t nowMs, std::uint32_t randomValue) {
    const std::string code = invitationCode(randomValue);
    // The expiry is stored twice: as ISO text, which invitationRefusal and invitationMessage read,
    // and in milliseconds.
    const std::int64_t expiry = nowMs + invitationLifetimeMs;
    return Json{{"code", code},
                {"collaborateur_id", invitee.id},
                {"identifiant", invitee.identifiant},
                {"nom_complet", invitee.nomComplet},
                {"telephone_whatsapp", invitee.telephoneWhatsapp},
                {"lien_local", invitationLink(baseAddress, code)},
                {"cree_le", isoTimestamp(nowMs)},
                {"expire_le", isoTimestamp(expiry)},
                {"expire_le_ms", expiry},
                {"statut", "active"}};
}

std::optional<std::string> invitationRefusal(const Json& invitation, std::string_view typedCode, std::int64_t nowMs) {
    const std::string status = textOr(invitation, "statut");
    if (status == "annulee") return "Cette invitation a été annulée.";
    if (status == "consommee") return "Cette invitation a déjà été utilisée.";
    // An expire_le that does not parse counts as expired. The moment of expiry itself is still
    // accepted, since only a later time refuses.
    const auto expiry = parseIsoTimestamp(textOr(invitation, "expire_le"));
    if (!expiry || nowMs > *expiry) return "Cette invitation de 15 minutes a expiré. Demandez-en une nouvelle au propriétaire.";
    // The code is checked last, so a cancelled, used or expired invitation is refused for that
    // reason whatever code is typed. White space around the typed code is ignored.
    if (textOr(invitation, "code") != trimWhiteSpace(typedCode)) return "Code d'invitation incorrect.";
    return std::nullopt;
}

Json withInvitationFirst(const Json& list, Json invitation) {
    Json result = Json::array({std::move(invitation)});
    if (list.is_array())
        for (const Json& earlier : list) {
            // The new invitation counts toward maxStoredInvitations, and list entries beyond that
            // count are dropped.
            if (result.size() >= maxStoredInvitations) break;
            result.push_back(earlier);
        }
    return result;
}

namespace {

// How far along its life an invitation is.
int statusRank(std::string_view status) {
    // A rank of 0 stands for active and for any status not named here.
    if (status == "reservee") return 1;
    if (status == "consommee" || status == "expiree" || status == "annulee") return 2;
    return 0;
}

}  // namespace

Json withHostStatuses(Json stored, const Json& fromHost) {
    if (!stored.is_array() || !fromHost.is_array()) return stored;
    for (Json& invitation : stored) {
        const auto code = textAt(invitation, "code");
        if (!code) continue;
        for (const Json& hosted : fromHost) {
            const auto status = textAt(hosted, "statut");
            // Only strictly higher ranks are taken, so a host status never moves an invitation
            // back. Among several host entries with the same code, the first of the highest rank
            // wins.
            if (textAt(hosted, "code") == code && status && statusRank(*status) > statusRank(textOr(invitation, "statut")))
                invitation["statut"] = *status;
        }
    }
    return stored;
}

namespace {

std::string localHourMinute(std::int64_t epochMs, int utcOffsetMinutes) {
    constexpr std::int64_t day = 24 * 60;
    // Minutes since the epoch, shifted by the offset, are taken modulo one day, and a negative
    // remainder is wrapped into range. Example: an expiry at 23:50 UTC with offset +60 gives 1490
    // % 1440 = 50, shown as "00:50".
    std::int64_t minutes = (epochMs / 60000 + utcOffsetMinutes) % day;
    if (minutes < 0) minutes += day;
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60));
    return text;
}

}  // namespace

std::string invitationMessage(std::string_view appName, const Json& invitation, std::string_view wifiName,
                              std::string_view ownerName, int utcOffsetMinutes) {
    const std::string wifi = wifiName.empty() ? "le réseau Wi-Fi de l'équipe" : std::string(wifiName);
    // An expire_le that does not parse is shown as the epoch's time, shifted by the offset.
    const std::string hour = localHourMinute(parseIsoTimestamp(textOr(invitation, "expire_le")).value_or(0), utcOffsetMinutes);
    const std::string lines[] = {
        "*KALDEO | Invitation à rejoindre l'équipe*",
        "",
        "Bonjour *" + textOr(invitation, "nom_complet") + "*,",
        "",
        "Votre accès collaborateur à *" + std::string(appName) + "* est prêt.",
        "",
        "*1. Rejoignez le Wi-Fi de l'équipe*",
        "Connectez votre appareil à " + wifi + ". L'appareil maître doit être allumé et le partage local actif.",
        "",
        "*2. Ouvrez votre invitation*",
        textOr(invitation, "lien_local"),
        "Code d'invitation : *" + textOr(invitation, "code") + "*",
        "Valable jusqu'à *" + hour + "*, soit 15 minutes après sa génération.",
        "",
        "*3. Connectez-vous à votre compte*",
        "Sur « Rejoindre l'équipe », saisissez le code d'invitation. Sur « Connexion collaborateur », utilisez votre identifiant *" +
            textOr(invitation, "identifiant") + "*, votre mot de passe et votre PIN personnel à six chiffres.",
        "",
        "Si votre invitation a expiré, demandez-en une nouvelle à " + std::string(ownerName) + ".",
    };
    // Lines are joined by single newlines, with none after the last.
    std::string message = lines[0];
    for (std::size_t i = 1; i < std::size(lines); ++i) message += '\n' + lines[i];
    return message;
}

}  // namespace kaldeo::team
