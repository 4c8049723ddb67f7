#pragma once
// Drives the application as the runtime does: JSON in, {html, effects} out.
#include <string>

#include "app/app.h"
#include "app/ui/html.h"
#include "core/json_access.h"

namespace kaldeo::testing {

struct Step {
    bool redrawn = false;
    std::string html;
    Json effects = Json::array();

    const Json* effect(const std::string& kind) const {
        for (const Json& candidate : effects)
            if (textOr(candidate, "effet") == kind) return &candidate;
        return nullptr;
    }
    bool hasEffect(const std::string& kind) const { return effect(kind) != nullptr; }
    // The native command effect with this command name.
    const Json* command(const std::string& name) const {
        for (const Json& candidate : effects)
            if (textOr(candidate, "effet") == "commande" && textOr(candidate, "commande") == name) return &candidate;
        return nullptr;
    }
};

class AppDriver {
public:
    explicit AppDriver(int width = 1280, bool nativeHost = false, const Json& storage = Json::object()) {
        last_ = read(app_.init(dumpJson(Json{{"hoteNatif", nativeHost},
                                             {"origine", "http://127.0.0.1:4000"},
                                             {"stockage", storage},
                                             {"fenetre", {{"largeur", width}, {"hauteur", 800}, {"hauteurVisible", 800},
                                                          {"pointeurGrossier", width < 640}}}})));
        html_ = last_.html;
    }

    Step send(const Json& message) { return sendText(dumpJson(message)); }

    Step sendText(const std::string& text) {
        last_ = read(app_.dispatch(text));
        if (last_.redrawn) html_ = last_.html;
        return last_;
    }

    // The page as currently drawn.
    const std::string& html() const { return html_; }
    // The text as a person reads it, whatever the escaping of the markup.
    bool showsText(const std::string& text) const { return html_.find(ui::escapeHtml(text)) != std::string::npos; }
    bool shows(const std::string& testId) const { return html_.find("data-testid=\"" + testId + "\"") != std::string::npos; }
    const shell::ShellModel& model() const { return app_.model(); }
    // Sets state that other features (accounts, LAN, training) will set through their messages,
    // then redraws.
    template <typename Change>
    void given(Change change) {
        change(app_.model());
        send(Json{{"type", "closeDrawers"}});
    }
    const Step& last() const { return last_; }

private:
    static Step read(const std::string& output) {
        Step step;
        const auto parsed = parseJson(output);
        if (!parsed) return step;
        if (const auto html = textAt(*parsed, "html")) {
            step.redrawn = true;
            step.html = *html;
        }
        if (const Json* effects = arrayAt(*parsed, "effects")) step.effects = *effects;
        return step;
    }

    App app_;
    Step last_;
    std::string html_;
};

inline Json msg(const std::string& type) { return Json{{"type", type}}; }

// A command's successful answer, as the runtime hands it back.
inline Json answer(const std::string& type, Json resultat, Json contexte = Json::object()) {
    return Json{{"type", type}, {"contexte", std::move(contexte)}, {"reponse", {{"ok", true}, {"resultat", std::move(resultat)}}}};
}

inline Json failure(const std::string& type, const std::string& erreur, Json contexte = Json::object()) {
    return Json{{"type", type}, {"contexte", std::move(contexte)}, {"reponse", {{"ok", false}, {"erreur", erreur}}}};
}

inline Json ownerAccount() {
    return Json{{"id", "c-1"}, {"identifiant", "Admin"}, {"nom_affiche", "Admin"}, {"nom_complet", "Awa Mbemba"},
                {"role", "proprietaire"}, {"actif", true}, {"cree_le", "2026-12-01T08:00:00.000Z"}};
}

// A driver on the desktop host whose start-up reads have been answered and whose owner has
// unlocked the session.
inline AppDriver readyOnHost(int width = 1280) {
    AppDriver app(width, true);
    app.send(Json{{"type", "lanStatusRead"}, {"environnement", "bureau"}, {"ok", false}, {"erreur", "x"}});
    app.send(answer("profileLoaded", nullptr));
    app.send(answer("accountsRead", Json::array({ownerAccount()})));
    app.send(answer("unlockAnswered", ownerAccount()));
    return app;
}
inline Json openModule(const std::string& id) { return Json{{"type", "openModule"}, {"id", id}}; }
inline Json goTo(const std::string& screen) { return Json{{"type", "goToScreen"}, {"ecran", screen}}; }

}  // namespace kaldeo::testing
