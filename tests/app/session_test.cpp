/*
 * Drives the application through AppDriver to check the session lifecycle: the start-up choice
 * between owner creation, login and an open session, the PIN unlock round-trip with the host,
 * idle, background and manual locking, owner creation with its stored draft, and per-account
 * display preferences. Each test builds a driver and feeds it host answers in the order start-up
 * asks for them (LAN status, profile, accounts). It then inspects the rendered page, the model and
 * the effects and commands of each returned Step. Storage writes are found among a step's effects
 * by their key, so a test can check what the app persists or removes.
 */
#include <gtest/gtest.h>

#include "tests/app/app_driver.h"

using namespace kaldeo;
using namespace kaldeo::testing;

namespace {

// Builds an account record whose nom_complet is "Nom " plus the identifier, so "kofi" becomes "Nom
// kofi", which the login select then shows as "Nom kofi (kofi)".
Json account(const std::string& id, const std::string& identifiant, const std::string& role, bool actif) {
    return Json{{"id", id}, {"identifiant", identifiant}, {"nom_complet", "Nom " + identifiant}, {"role", role}, {"actif", actif}};
}

// A host start whose storage held `storage` ({"local": {…}, "session": {…}}), with the other
// start-up reads answered.
AppDriver startWith(const Json& storage, const Json& accounts) {
    // The storage Json is what the host storage held at start, so each case chooses which session
    // marker, draft or theme keys exist before any message arrives.
    AppDriver app(1280, true, storage);
    // The LAN status answer is a failure and the profile answer is empty; start-up still goes on,
    // because the shell waits for all three answers rather than for a successful LAN read.
    app.send(Json{{"type", "lanStatusRead"}, {"environnement", "bureau"}, {"ok", false}, {"erreur", "x"}});
    app.send(answer("profileLoaded", nullptr));
    app.send(answer("accountsRead", accounts));
    return app;
}

// Returns a pointer into step.effects, so it is valid only while that Step lives; nullptr means
// the step wrote nothing under that key.
const Json* storageWrite(const Step& step, const std::string& key) {
    for (const Json& effect : step.effects)
        if (textOr(effect, "effet") == "stockage" && textOr(effect, "cle") == key) return &effect;
    return nullptr;
}

}  // namespace

TEST(SessionStartUp, DecidesBetweenOwnerCreationUnlockAndOpenSession) {
    const Json owner = account("c-1", "Admin", "proprietaire", true);
    const Json revoked = account("c-2", "kofi", "operateur", false);
    struct Case { Json marker; Json accounts; std::string shown; std::string reason; };
    // The marker is the account id kept in session storage. It opens the session only when it
    // names an active account ("c-1"). A revoked ("c-2") or unknown ("c-9") id, or no marker with
    // accounts present, asks for the PIN. No marker and no accounts leads to owner creation.
    const Case cases[] = {
        {nullptr, Json::array(), "ecran-creation-proprietaire", ""},
        {"c-1", Json::array({owner, revoked}), "ecran-accueil", ""},
        {"c-2", Json::array({owner, revoked}), "ecran-connexion", "Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales."},
        {"c-9", Json::array({owner}), "ecran-connexion", "Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales."},
        {nullptr, Json::array({owner}), "ecran-connexion", "Saisissez votre code PIN à 6 chiffres pour accéder à vos données locales."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown + " " + dumpJson(c.marker));
        Json storage{{"local", Json::object()}, {"session", Json::object()}};
        // A null marker leaves the session key out entirely rather than storing a null value.
        if (!c.marker.is_null()) storage["session"]["kaldeo-session-uid"] = c.marker;
        AppDriver app = startWith(storage, c.accounts);
        EXPECT_TRUE(app.shows(c.shown));
        if (!c.reason.empty()) {
            EXPECT_TRUE(app.showsText(c.reason));
        }
        if (c.shown == "ecran-accueil") {
            EXPECT_TRUE(app.shows("bouton-verrouiller"));
        }
        if (c.shown == "ecran-connexion") {
            EXPECT_TRUE(app.last().hasEffect("focaliser"));  // the PIN can be typed at once
        }
    }
}

TEST(SessionUnlock, AccountFieldWrongPinAndSuccess) {
    // With a single active account the identifier is a text input prefilled with "Admin"; with
    // several, it becomes a select that lists only the active ones.
    AppDriver single = startWith(Json::object(), Json::array({account("c-1", "Admin", "proprietaire", true)}));
    EXPECT_NE(single.html().find("<input id=\"login-identifiant\""), std::string::npos);  // one active account: a text field
    EXPECT_NE(single.html().find("value=\"Admin\""), std::string::npos);

    AppDriver app = startWith(Json::object(), Json::array({account("c-1", "Admin", "proprietaire", true),
                                                           account("c-2", "kofi", "operateur", true),
                                                           account("c-3", "ama", "lecteur", false)}));
    EXPECT_NE(app.html().find("<select id=\"login-identifiant\""), std::string::npos);
    EXPECT_TRUE(app.showsText("Nom kofi (kofi)"));
    EXPECT_FALSE(app.showsText("(ama)"));  // a revoked collaborator is not offered

    app.send(Json{{"type", "unlockField"}, {"champ", "identifiant"}, {"valeur", "kofi"}});
    struct Typed { const char* typed; const char* status; };
    // The status counts only digits: "12a3" counts 3, "12 34 5" counts 5, and "1234567" reads as
    // complete. The command below shows that only the first six digits, "123456", are kept.
    for (const Typed& t : {Typed{"", "Saisissez vos 6 chiffres"}, Typed{"12a3", "3 / 6 chiffres saisis"},
                           Typed{"12 34 5", "5 / 6 chiffres saisis"}, Typed{"1234567", "PIN complet — prêt à déverrouiller"}}) {
        app.send(Json{{"type", "unlockField"}, {"champ", "pin"}, {"valeur", t.typed}});
        EXPECT_TRUE(app.showsText(t.status)) << t.typed;
    }
    const Step asked = app.send(msg("unlock"));
    ASSERT_TRUE(asked.command("deverrouiller"));
    EXPECT_EQ((*asked.command("deverrouiller"))["args"], (Json{{"identifiant", "kofi"}, {"pin", "123456"}}));
    EXPECT_EQ(app.model().session.unlock.pin, "123456");  // asking for the check does not empty the field
    EXPECT_TRUE(app.showsText("Vérification sécurisée…"));
    EXPECT_FALSE(app.send(msg("unlock")).command("deverrouiller"));  // one check at a time
    // While the host checks, the answer to a right PIN is rehearsed on a copy of the application.
    const Json* rehearsal = asked.effect("repetition");
    ASSERT_TRUE(rehearsal);
    EXPECT_EQ((*rehearsal)["message"], (Json{{"type", "unlockAnswered"},
                                             {"reponse", {{"ok", true}, {"resultat", account("c-2", "kofi", "operateur", true)}}}}));
    // rehearse applies that message to a copy, so the driver's own model stays locked and its
    // acting user unchanged.
    app.rehearse((*rehearsal)["message"]);
    EXPECT_TRUE(app.model().session.locked);
    EXPECT_NE(app.model().actingUser, "kofi");

    // Only a wrong PIN empties the field; every refusal puts the focus back in it.
    struct Refusal { const char* message; const char* pinAfter; };
    // The first two refusals leave "123456" in the field; only the wrong-PIN message empties it.
    // Every refusal focuses login-pin.
    for (const Refusal& r : {Refusal{"Identifiant introuvable sur cet appareil.", "123456"},
                             Refusal{"Ce compte a été révoqué par le Propriétaire.", "123456"},
                             Refusal{"Code PIN incorrect. Veuillez réessayer.", ""}}) {
        SCOPED_TRACE(r.message);
        // The PIN is typed again on each turn because a wrong-PIN refusal empties it, and unlock
        // needs a full PIN.
        app.send(Json{{"type", "unlockField"}, {"champ", "pin"}, {"valeur", "123456"}});
        EXPECT_FALSE(app.send(msg("unlock")).hasEffect("repetition"));  // once a page
        // failure builds an unlockAnswered refusal carrying r.message, which the page must then
        // show.
        const Step refused = app.send(failure("unlockAnswered", r.message));
        EXPECT_TRUE(app.showsText(r.message));
        EXPECT_EQ(app.model().session.unlock.pin, r.pinAfter);
        ASSERT_TRUE(refused.hasEffect("focaliser"));
        EXPECT_EQ(textOr(*refused.effect("focaliser"), "id"), "login-pin");
    }
    EXPECT_TRUE(app.shows("ecran-connexion"));
    EXPECT_EQ(app.model().session.unlock.identifiant, "kofi");  // the chosen account stays
    app.send(Json{{"type", "unlockField"}, {"champ", "pin"}, {"valeur", "6"}});
    EXPECT_FALSE(app.showsText("Code PIN incorrect."));  // typing clears the error

    app.send(msg("unlock"));
    // A successful answer stores the account id "c-2", not the identifier "kofi", as the session
    // marker, and starts a timer effect.
    const Step opened = app.send(answer("unlockAnswered", account("c-2", "kofi", "operateur", true)));
    EXPECT_TRUE(app.shows("ecran-accueil"));
    const Json* marker = storageWrite(opened, "kaldeo-session-uid");
    ASSERT_TRUE(marker);
    EXPECT_EQ(textOr(*marker, "valeur"), "c-2");
    EXPECT_TRUE(opened.hasEffect("minuteur"));
    // The role alone decides: an operator has no settings, team or audit entries.
    EXPECT_FALSE(app.shows("bouton-parametres"));
    EXPECT_FALSE(app.shows("nav-journal"));
    EXPECT_EQ(app.model().actingUser, "kofi");
}

TEST(SessionLock, IdleBackgroundAndManual) {
    // Times are in milliseconds, so start + 899000 is 14:59 after start and start + 900000 is
    // exactly 15 minutes.
    constexpr std::int64_t start = 1797200000000;
    struct Case { std::vector<Json> messages; bool locks; std::string reason; };
    // An idle lock happens from exactly 900000 ms without activity. A hidden stretch locks only
    // when the page becomes visible 900000 ms after it was hidden; 60000 ms does not lock.
    const Case cases[] = {
        {{Json{{"type", "tick"}, {"maintenant", start + 899000}, {"derniereActivite", start}}}, false, ""},
        {{Json{{"type", "tick"}, {"maintenant", start + 900000}, {"derniereActivite", start}}}, true,
         "Verrouillage automatique après 15 minutes d'inactivité."},
        // A press at 14:59 starts the count again.
        {{Json{{"type", "tick"}, {"maintenant", start + 900000}, {"derniereActivite", start + 899000}}}, false, ""},
        {{Json{{"type", "visibility"}, {"visible", false}, {"maintenant", start}},
          Json{{"type", "visibility"}, {"visible", true}, {"maintenant", start + 900000}}},
         true, "Verrouillage automatique après 15 minutes en arrière-plan."},
        {{Json{{"type", "visibility"}, {"visible", false}, {"maintenant", start}},
          Json{{"type", "visibility"}, {"visible", true}, {"maintenant", start + 60000}}},
         false, ""},
        {{Json{{"type", "lockSession"}}}, true, "Session verrouillée manuellement."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(dumpJson(c.messages));
        AppDriver app = readyOnHost();
        // Setting lastActivity to start makes the idle cases measure from the same instant as
        // their derniereActivite.
        app.given([&](shell::ShellModel& model) { model.session.lastActivity = start; });
        // A module is opened first so the end of the loop can show that unlocking goes home rather
        // than back to it.
        app.send(openModule("module2"));
        Step last;
        for (const Json& message : c.messages) last = app.send(message);
        EXPECT_EQ(app.shows("ecran-connexion"), c.locks);
        // Cases that do not lock have no reason text, marker write or focus to check.
        if (!c.locks) continue;
        EXPECT_TRUE(app.showsText(c.reason));
        const Json* marker = storageWrite(last, "kaldeo-session-uid");
        ASSERT_TRUE(marker);
        EXPECT_TRUE(member(*marker, "valeur")->is_null());  // the session marker is removed
        EXPECT_TRUE(last.hasEffect("focaliser"));             // the PIN can be typed at once
        // Unlocking leads to the home dashboard, not to the screen that was open.
        app.send(msg("unlock"));
        app.send(answer("unlockAnswered", ownerAccount()));
        EXPECT_TRUE(app.shows("ecran-accueil"));
    }
}

TEST(OwnerCreation, ValidatesCreatesAndOpensTheSession) {
    // No accounts at all, so start-up shows the owner creation screen.
    AppDriver app = startWith(Json::object(), Json::array());
    EXPECT_TRUE(app.shows("ecran-creation-proprietaire"));
    EXPECT_NE(app.html().find("value=\"proprietaire\""), std::string::npos);

    // An identifier of spaces counts as empty; " Admin " typed later is sent trimmed as "Admin".
    app.send(Json{{"type", "ownerField"}, {"champ", "identifiant"}, {"valeur", "   "}});
    app.send(msg("createOwner"));
    EXPECT_TRUE(app.showsText("L'identifiant Propriétaire est obligatoire."));
    app.send(Json{{"type", "ownerField"}, {"champ", "identifiant"}, {"valeur", " Admin "}});
    app.send(Json{{"type", "ownerField"}, {"champ", "pin"}, {"valeur", "12a345"}});
    EXPECT_EQ(app.model().ownerCreation.pin, "12345");  // letters are dropped at once
    EXPECT_FALSE(app.send(msg("createOwner")).command("creer_proprietaire"));
    EXPECT_TRUE(app.showsText("Le code PIN doit comporter exactement 6 chiffres."));

    app.send(Json{{"type", "ownerField"}, {"champ", "pin"}, {"valeur", "12 34 56"}});  // pasted with spaces
    EXPECT_EQ(app.model().ownerCreation.pin, "123456");
    // Moving to step 2 saves a draft under kaldeo-assistant-draft-v1, and the check below requires
    // that the PIN is not in it.
    const Step step2 = app.send(Json{{"type", "ownerStep"}, {"etape", 2}});
    const Json* draft = storageWrite(step2, "kaldeo-assistant-draft-v1");
    ASSERT_TRUE(draft);
    EXPECT_EQ(textOr(*draft, "valeur").find("123456"), std::string::npos);  // never the PIN
    EXPECT_TRUE(app.showsText("Nom de votre structure"));

    const Step asked = app.send(msg("createOwner"));  // submitting works from step 2 as well
    ASSERT_TRUE(asked.command("creer_proprietaire"));
    const Json args = (*asked.command("creer_proprietaire"))["args"];
    EXPECT_EQ(textOr(args, "identifiant"), "Admin");
    EXPECT_EQ(textOr(args, "pin"), "123456");
    // Neither value was typed, so they are the form's starting values carried into the profile.
    EXPECT_EQ(textOr(args["profil"], "nomOrganisme"), "Mon Entreprise");
    EXPECT_EQ(textOr(args["profil"], "signataireFonction"), "Le Directeur");
    // Unlike unlock, which keeps the PIN while checking, sending the creation command empties the
    // PIN field.
    EXPECT_EQ(app.model().ownerCreation.pin, "");

    const Step created = app.send(answer("ownerCreated", ownerAccount()));
    EXPECT_TRUE(app.shows("ecran-accueil"));
    // The creation answer writes the draft key again and sets the session marker to the owner's id
    // "c-1".
    EXPECT_TRUE(storageWrite(created, "kaldeo-assistant-draft-v1"));
    EXPECT_EQ(textOr(*storageWrite(created, "kaldeo-session-uid"), "valeur"), "c-1");
    EXPECT_EQ(textOr(app.model().profile, "nomOrganisme"), "Mon Entreprise");
}

TEST(OwnerCreation, ARestartResumesTheDraftWithoutThePin) {
    // The stored draft includes a PIN and a number where villeSignature expects text, so the test
    // can show which stored fields are restored.
    const Json storage{{"local", {{"kaldeo-assistant-draft-v1", R"({"etape":2,"identifiant":"Awa","nomOrganisme":"Librairie Étoile","pin":"999999","villeSignature":7})"}}}};
    AppDriver app = startWith(storage, Json::array());
    EXPECT_EQ(app.model().ownerCreation.etape, 2);
    EXPECT_EQ(app.model().ownerCreation.identifiant, "Awa");
    EXPECT_EQ(app.model().ownerCreation.nomOrganisme, "Librairie Étoile");
    EXPECT_EQ(app.model().ownerCreation.villeSignature, "Brazzaville");  // a value of the wrong type is ignored
    // The stored PIN "999999" is not restored with the rest of the draft.
    EXPECT_EQ(app.model().ownerCreation.pin, "");
}

TEST(DisplayPreferences, ThemeIsReadPerAccountAndStoredForDeviceAndAccount) {
    // The device theme is "clair" and account c-1's own theme is "sombre"; after unlocking as c-1
    // the account's value wins.
    const Json storage{{"local", {{"kaldeo-theme", "clair"}, {"kaldeo-theme-c-1", "sombre"}}}};
    AppDriver app = startWith(storage, Json::array({ownerAccount()}));
    const Step opened = app.send(answer("unlockAnswered", ownerAccount()));
    EXPECT_EQ(app.model().display.theme, "sombre");  // the account's own theme
    bool applied = false;
    // The theme is applied to the page through an attributRacine effect carrying its value.
    for (const Json& effect : opened.effects)
        applied = applied || (textOr(effect, "effet") == "attributRacine" && textOr(effect, "valeur") == "sombre");
    EXPECT_TRUE(applied);

    // Toggling writes the new theme under both the device key and the account key.
    const Step toggled = app.send(msg("toggleTheme"));
    EXPECT_EQ(app.model().display.theme, "clair");
    EXPECT_EQ(textOr(*storageWrite(toggled, "kaldeo-theme"), "valeur"), "clair");
    EXPECT_EQ(textOr(*storageWrite(toggled, "kaldeo-theme-c-1"), "valeur"), "clair");
    EXPECT_TRUE(app.shows("bouton-theme"));
    EXPECT_EQ(readyOnHost(390).shows("bouton-theme"), false);  // not on phones

    app.send(goTo("parametres"));
    // The 70 asked for reads back as 56, and the label shows the stored value. The reset then
    // gives 44 at this desktop width, while the viewport test shows 40 on a phone.
    app.send(Json{{"type", "formPrefChanged"}, {"cle", "hauteur"}, {"valeur", "70"}});
    EXPECT_EQ(app.model().display.formPrefs.hauteurChampPx, 56);
    EXPECT_TRUE(app.showsText("Hauteur (56 px)"));
    app.send(msg("resetFormPrefs"));
    EXPECT_EQ(app.model().display.formPrefs.hauteurChampPx, 44);
}
