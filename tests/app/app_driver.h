#pragma once
// Drives the application as the runtime does: JSON in, {html, effects} out.
#include <string>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/msg.h"
#include "tests/app/html_balance.h"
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
        EXPECT_EQ(htmlBalanceFault(html_), "") << "at start";
    }

    // Starts the application with this environment, as the runtime would give it.
    explicit AppDriver(const Json& environment) {
        last_ = read(app_.init(dumpJson(environment)));
        html_ = last_.html;
        EXPECT_EQ(htmlBalanceFault(html_), "") << "at start";
    }

    Step send(const Json& message) { return sendText(dumpJson(message)); }
    // A message with the text the runtime hands beside it (a large answer's body).
    Step send(const Json& message, const std::string& payload) {
        last_ = read(app_.dispatch(dumpJson(message), payload));
        if (last_.redrawn) html_ = last_.html;
        EXPECT_EQ(htmlBalanceFault(html_), "") << "after " << dumpJson(message);
        return last_;
    }
    // A message as its view writes it; the runtime's additions (the typed value) given in `added`.
    template <class M>
    Step send(const M& message, const Json& added = Json::object()) {
        Json encoded = ui::encodeMessage(message);
        encoded.update(added);
        return send(encoded);
    }

    // Sends the message that the element with this test id carries for `event` ("click",
    // "input", "change", "submit"), as the runtime does, with the runtime's `added` keys.
    Step press(const std::string& testId, const std::string& event = "click", const Json& added = Json::object()) {
        const std::string marker = "data-testid=\"" + testId + "\"";
        const std::size_t at = html_.find(marker);
        EXPECT_NE(at, std::string::npos) << testId << " is not drawn";
        if (at == std::string::npos) return last_;
        const std::size_t tagStart = html_.rfind('<', at);
        const std::string tag = html_.substr(tagStart, html_.find('>', at) - tagStart);
        const std::string attribute = "data-on-" + event + "=\"";
        const std::size_t value = tag.find(attribute);
        EXPECT_NE(value, std::string::npos) << testId << " sends nothing on " << event;
        if (value == std::string::npos) return last_;
        const std::size_t start = value + attribute.size();
        auto message = parseJson(unescape(tag.substr(start, tag.find('"', start) - start)));
        EXPECT_TRUE(message.has_value());
        if (!message) return last_;
        message->update(added);
        return send(*message);
    }

    Step sendText(const std::string& text) {
        last_ = read(app_.dispatch(text));
        if (last_.redrawn) html_ = last_.html;
        EXPECT_EQ(htmlBalanceFault(html_), "") << "after " << text;
        return last_;
    }

    // The page as currently drawn.
    const std::string& html() const { return html_; }
    // The text as a person reads it, whatever the escaping of the markup.
    bool showsText(const std::string& text) const { return html_.find(ui::escapeHtml(text)) != std::string::npos; }
    bool shows(const std::string& testId) const { return html_.find("data-testid=\"" + testId + "\"") != std::string::npos; }
    const shell::ShellModel& model() const { return app_.model(); }
    void rehearse(const Json& message) const { app_.rehearse(dumpJson(message)); }
    // Sets state that other features (accounts, LAN, training) will set through their messages,
    // then redraws.
    template <typename Change>
    void given(Change change) {
        change(app_.model());
        send(Json{{"type", "closeDrawers"}});
    }
    const Step& last() const { return last_; }

private:
    static std::string unescape(std::string text) {
        for (const auto& [escaped, plain] : {std::pair{"&quot;", "\""}, std::pair{"&#39;", "'"}, std::pair{"&lt;", "<"}, std::pair{"&gt;", ">"},
                                             std::pair{"&amp;", "&"}})
            for (std::size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + 1))
                text.replace(at, std::string_view(escaped).size(), plain);
        return text;
    }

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
inline Json goTo(const std::string& screen) { return Json{{"type", "goToScreen"}, {"ecran", screen}, {"effacer", false}}; }

}  // namespace kaldeo::testing
