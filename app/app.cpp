#include "app/app.h"

#include "app/access/session.h"
#include "app/settings/display_settings.h"
#include "app/shell/shell_update.h"
#include "app/shell/shell_view.h"

namespace kaldeo {

namespace {

std::string output(const std::string* html, const ui::Effects& effects) {
    Json result = Json::object();
    if (html) result["html"] = *html;
    Json list = Json::array();
    for (const ui::Effect& effect : effects) list.push_back(ui::effectToJson(effect));
    result["effects"] = std::move(list);
    return dumpJson(result);
}

}  // namespace

std::string App::init(std::string_view environmentText) {
    const Json environment = parseJson(environmentText).value_or(Json::object());
    shell::ShellEnvironment shellEnvironment;
    shellEnvironment.hasNativeHost = booleanOr(environment, "hoteNatif", false);
    shellEnvironment.pageOrigin = textOr(environment, "origine");
    shellEnvironment.instant = integerAt(environment, "instant").value_or(0);
    if (const Json* storage = objectAt(environment, "stockage")) {
        if (const Json* session = objectAt(*storage, "session")) shellEnvironment.sessionMarker = textOr(*session, access::sessionMarkerKey);
        if (const Json* local = objectAt(*storage, "local")) {
            shellEnvironment.ownerDraft = textAt(*local, access::ownerDraftKey);
            for (const auto& [key, value] : local->items())
                if (value.is_string()) shellEnvironment.localStore[key] = value.get_ref<const std::string&>();
        }
    }
    if (const Json* window = objectAt(environment, "fenetre")) shellEnvironment.viewport = shell::decodeViewport(*window, Viewport{});
    const ui::Effects effects = shell::initShell(model_, shellEnvironment);
    lastHtml_ = shell::viewShell(model_);
    return output(&lastHtml_, effects);
}

std::optional<ui::Effects> App::update(Json& message, std::string_view payload) {
    // A table read arrives beside its message and is read straight into the module's records.
    if (textOr(message, "type") == "tableLoaded") {
        auto tableMsg = modules::decodeModuleMsg(message, payload);
        return tableMsg ? std::optional(updateModule(std::move(*tableMsg))) : std::nullopt;
    }
    if (!payload.empty()) {
        // Other answers are small: their result joins the message as a JSON value.
        auto result = parseJson(payload);
        if (!result || !objectAt(message, "reponse")) return std::nullopt;
        message["reponse"]["resultat"] = std::move(*result);
    }
    // Every press of the person counts as activity for the idle lock.
    if (const auto instant = integerAt(message, "instant")) model_.lastActivity = std::max(model_.lastActivity, *instant);
    if (auto sessionMsg = access::decodeSessionMsg(message)) {
        const bool startupRead = std::holds_alternative<access::AccountsReadMsg>(*sessionMsg);
        ui::Effects effects = access::updateSession(model_, *sessionMsg);
        if (startupRead) shell::startupReadDone(model_);
        return effects;
    }
    if (auto ownerMsg = access::decodeOwnerMsg(message)) {
        auto update = access::updateOwnerCreation(model_.ownerCreation, *ownerMsg);
        if (!update.createdAccount) return update.effects;
        model_.profile = mergeOrganisationProfile(access::ownerProfile(model_.ownerCreation));
        model_.accounts = {*update.createdAccount};
        ui::Effects opened = access::unlockWith(model_, *update.createdAccount);
        update.effects.insert(update.effects.end(), opened.begin(), opened.end());
        return update.effects;
    }
    if (auto unlockMsg = access::decodeUnlockMsg(message)) {
        auto update = access::updateUnlockScreen(model_.unlock, *unlockMsg);
        if (!update.unlockedAccount) return update.effects;
        return access::unlockWith(model_, *update.unlockedAccount);
    }
    if (auto displayMsg = settings::decodeDisplayMsg(message)) return settings::updateDisplay(model_, *displayMsg);
    if (auto shellMsg = shell::decodeShellMsg(message)) return shell::updateShell(model_, *shellMsg);
    if (auto homeMsg = home::decodeHomeMsg(message))
        return home::updateHome(model_.home, {model_.rights, model_.actingUser, model_.secondaryMode}, *homeMsg);
    if (auto journalMsg = journal::decodeJournalMsg(message)) return journal::updateJournal(model_.journal, model_.rights, *journalMsg);
    if (auto settingsMsg = settings::decodeSettingsMsg(message)) {
        const bool startupRead = std::holds_alternative<settings::ProfileLoadedMsg>(*settingsMsg);
        const bool mayManage = model_.rights.peutGererParametres && !model_.secondaryMode;
        ui::Effects effects = settings::updateSettings(model_.settings, {model_.profile, model_.actingUser, mayManage}, *settingsMsg);
        if (startupRead) shell::startupReadDone(model_);
        return effects;
    }
    if (auto moduleMsg = modules::decodeModuleMsg(message, {})) return updateModule(std::move(*moduleMsg));
    return std::nullopt;
}

ui::Effects App::updateModule(modules::ModuleMsg&& message) {
    modules::ModuleContext context = shell::moduleContext(model_);
    modules::ModuleOutcome outcome = modules::updateModuleScreen(model_.moduleScreen, context, std::move(message));
    if (outcome.dataChanged && model_.hasNativeHost) outcome.effects.push_back(home::refreshCounts().front());
    return std::move(outcome.effects);
}

std::string App::dispatch(std::string_view messageText, std::string_view payload) {
    auto message = parseJson(messageText);
    const bool unlockShown = shell::unlockScreenShown(model_);
    auto effects = message ? update(*message, payload) : std::nullopt;
    if (!effects) return output(nullptr, {});
    // When the unlock screen appears, the PIN can be typed at once.
    if (!unlockShown && shell::unlockScreenShown(model_)) effects->push_back(ui::Focus{access::pinFieldId});
    std::string html = shell::viewShell(model_);
    if (html == lastHtml_) return output(nullptr, *effects);
    lastHtml_ = std::move(html);
    return output(&lastHtml_, *effects);
}

}  // namespace kaldeo
