/*
 * Checks the main shell through AppDriver: the host reads at start-up, indifference to bad
 * messages, navigation history and the back request, the unsaved-form guard, role-based entries,
 * and the layout, viewport and escaping of the rendered page. Every message goes through send or
 * sendText and returns a Step whose redrawn flag, effects and commands the tests inspect. model()
 * exposes the shell state, while html(), shows() and showsText() look at the rendered page.
 * given() edits the model directly to reach states such as a role, a secondary session or training
 * mode without their message flows. Widths below 640 and from 1024 change the layout.
 */
#include <gtest/gtest.h>

#include "tests/app/app_driver.h"

using namespace kaldeo;
using namespace kaldeo::testing;

TEST(ShellStartUp, ReadsTheProfileAndLanStatusThenShowsTheMainShellWithTheFiveModules) {
    AppDriver app(1280, true);
    EXPECT_TRUE(app.showsText("Chargement de KALDEO Librairie Papeterie Pro..."));
    // The first step asks the host for the profile row and the accounts, and sends a bridge effect
    // for the LAN server status.
    ASSERT_TRUE(app.last().command("lire_ligne") && app.last().command("lire_comptes") && app.last().hasEffect("pont"));
    const Json profileRead = *app.last().command("lire_ligne");
    const Json lanRead = *app.last().effect("pont");
    EXPECT_EQ(textOr(profileRead, "commande"), "lire_ligne");
    EXPECT_EQ(textOr(lanRead, "operation"), "readLanServerStatus");

    // The reply type is taken from the request's "retour" field, so the test answers under
    // whatever message name the request gave.
    app.send(Json{{"type", textOr(lanRead, "retour")}, {"environnement", "bureau"}, {"ok", false},
                  {"erreur", "Le partage Wi-Fi local n'est pas encore disponible"}});
    EXPECT_FALSE(app.model().ready);  // still waiting for the profile
    EXPECT_EQ(textOr(app.model().lanServer, "ip"), "127.0.0.1");
    EXPECT_EQ(numberOr(app.model().lanServer, "port", 0), 47820);

    // A profile stored before some keys existed reads with their defaults.
    Json loaded = *parseJson(R"({"reponse": {"ok": true, "resultat": {"cle": "structure",
                               "valeur": {"nomOrganisme": "Librairie Étoile", "villeSignature": ""}}}})");
    // The profile answer is built the same way, typed with the name the profile read asked for.
    loaded["type"] = textOr(profileRead, "retour");
    app.send(loaded);
    EXPECT_FALSE(app.model().ready);  // still waiting for the accounts
    app.send(answer("accountsRead", Json::array({ownerAccount()})));
    EXPECT_TRUE(app.model().ready);
    EXPECT_EQ(textOr(app.model().profile, "nomOrganisme"), "Librairie Étoile");
    // A villeSignature stored as "" stays empty instead of taking a default. apposerCachet, which
    // is absent from the stored profile, reads false even though booleanOr is given true as its
    // fallback, so the key is present with false.
    EXPECT_EQ(textOr(app.model().profile, "villeSignature", "?"), "");
    EXPECT_FALSE(booleanOr(app.model().profile, "apposerCachet", true));
    EXPECT_TRUE(app.shows("ecran-connexion"));  // a new start always asks for the PIN
    app.send(answer("unlockAnswered", ownerAccount()));
    // After unlocking, the five module entries and the home screen are on the page.
    for (const char* id : {"nav-module1", "nav-module2", "nav-module3", "nav-module4", "nav-module5", "ecran-accueil"})
        EXPECT_TRUE(app.shows(id)) << id;
    EXPECT_TRUE(app.showsText("Stocks rayon, réserve rentrée et alertes rupture"));
}

TEST(ShellStartUp, PlainBrowserIsReadyAtOnce) {
    // Started outside the host, the shell is ready at once and sends no bridge request.
    AppDriver app(1280, false);
    EXPECT_TRUE(app.model().ready);
    EXPECT_FALSE(app.last().hasEffect("pont"));
    EXPECT_TRUE(app.shows("ecran-accueil"));
}

TEST(ShellMessages, UnknownOrMalformedMessagesChangeNothing) {
    AppDriver app;
    const std::string before = app.html();
    // These are an unknown type, text that is not JSON, an array, a numeric type, openModule
    // without an id or with an unknown id, goToScreen to the module screen, searchChanged on the
    // home screen, and lanStatusRead with ok but no server data. None of them may redraw or emit
    // an effect.
    for (const char* text : {"{\"type\":\"inconnu\"}", "pas du json", "[1,2]", "{\"type\":42}", "{\"type\":\"openModule\"}",
                             "{\"type\":\"openModule\",\"id\":\"module9\"}", "{\"type\":\"goToScreen\",\"ecran\":\"module\"}",
                             "{\"type\":\"searchChanged\",\"valeur\":\"x\"}", "{\"type\":\"lanStatusRead\",\"ok\":true}"}) {
        const Step step = app.sendText(text);
        EXPECT_FALSE(step.redrawn) << text;
        EXPECT_TRUE(step.effects.empty()) << text;
    }
    EXPECT_EQ(app.html(), before);
}

TEST(ShellNavigation, OpeningModulesRecordsHistoryAndBackReturns) {
    AppDriver app;
    // Opening a module shows its screen and emits a scroll-to-top effect.
    app.send(openModule("module2"));
    EXPECT_TRUE(app.shows("ecran-module"));
    EXPECT_TRUE(app.showsText("Ventes comptoir, listes scolaires et commandes bureau"));
    EXPECT_TRUE(app.last().hasEffect("hautDePage"));
    app.send(openModule("module2"));
    EXPECT_EQ(app.model().history.size(), 1u);  // the same module twice adds nothing
    app.send(goTo("aide"));
    EXPECT_TRUE(app.shows("barre-contextuelle"));
    EXPECT_TRUE(app.showsText("Aide interactive"));

    // Retour raises the back signal; the signal then pops the history.
    EXPECT_TRUE(app.send(msg("requestBack")).hasEffect("signalerRetour"));
    const Step back = app.send(msg("back"));
    EXPECT_TRUE(back.hasEffect("retourTraite"));
    EXPECT_EQ(app.model().current, Screen::Module);
    EXPECT_EQ(app.model().selectedModule, "module2");
    // Popping past module2 leaves an empty history on the home screen, where a further back does
    // nothing.
    app.send(msg("back"));
    EXPECT_EQ(app.model().current, Screen::Accueil);
    EXPECT_FALSE(app.send(msg("back")).hasEffect("retourTraite"));  // home with an empty history: nothing
}

TEST(ShellNavigation, HomeAndClearedNavigationEmptyTheHistory) {
    AppDriver app;
    app.send(openModule("module1"));
    app.send(goTo("apropos"));
    // With effacer true, going home empties the history, so back from formation lands on the home
    // screen.
    app.send(Json{{"type", "goToScreen"}, {"ecran", "accueil"}, {"effacer", true}});
    EXPECT_TRUE(app.model().history.empty());
    app.send(goTo("formation"));
    app.send(msg("back"));
    EXPECT_EQ(app.model().current, Screen::Accueil);
}

TEST(ShellNavigation, AfterFortyOneDistinctNavigationsTheHistoryHoldsForty) {
    AppDriver app;
    const char* targets[] = {"module1", "module2", "module3", "module4", "module5"};
    // i % 5 cycles through the modules, so consecutive targets always differ and all 41
    // navigations count; the history stops at 40 entries.
    for (int i = 0; i < 41; ++i) app.send(openModule(targets[i % 5]));
    EXPECT_EQ(app.model().history.size(), 40u);
}

TEST(ShellBack, FirstApplicableStepWins) {
    // Each case stacks every state up to a step; the back request must clear only that step.
    struct Case { int step; const char* expect; };
    // A lower step stacks more state: step 1 has the form, the open drawer, a held navigation and
    // the date picker, while step 7 has only the history. The back request must undo only the
    // topmost one.
    const Case cases[] = {{1, "date picker"}, {2, "pending"}, {5, "drawers"}, {6, "sub-view"}, {7, "history"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expect);
        AppDriver app;
        app.send(openModule("module1"));
        app.send(openModule("module3"));
        if (c.step <= 6) app.send(msg("newRecord"));
        if (c.step <= 5) app.send(msg("toggleModulesDrawer"));
        if (c.step <= 2) {
            app.send(Json{{"type", "fieldChanged"}, {"cle", "designation"}, {"valeur", "Cahiers"}});
            app.send(openModule("module4"));
            // Editing a field and then opening another module leaves that navigation held behind
            // the guard.
            ASSERT_TRUE(app.model().pendingGuarded.has_value());
        }
        if (c.step <= 1) app.send(Json{{"type", "dateInput"}, {"champ", "date_maj"}, {"action", "ouvrir"}});

        const Step step = app.send(msg("back"));
        EXPECT_TRUE(step.hasEffect("retourTraite"));
        const auto& m = app.model();
        switch (c.step) {
            case 1:
                // Closing the picker yields exactly two effects, the first named kaldeo-back-cal,
                // and the held navigation survives.
                ASSERT_EQ(step.effects.size(), 2u);
                EXPECT_EQ(textOr(step.effects[0], "nom"), "kaldeo-back-cal");
                EXPECT_TRUE(m.pendingGuarded.has_value());
                break;
            case 2: EXPECT_FALSE(m.pendingGuarded.has_value()); EXPECT_EQ(m.moduleScreen.subView, modules::SubView::Formulaire); break;
            case 5: EXPECT_FALSE(m.modulesDrawerOpen); EXPECT_EQ(m.moduleScreen.subView, modules::SubView::Formulaire); break;
            case 6: EXPECT_EQ(m.moduleScreen.subView, modules::SubView::Liste); EXPECT_EQ(m.selectedModule, "module3"); break;
            case 7: EXPECT_EQ(m.selectedModule, "module1"); break;
        }
        if (c.step == 7) continue;
        EXPECT_EQ(m.current, Screen::Module);
    }
}

TEST(ShellGuard, UnsavedInputHoldsEveryNavigationBehindTheDialog) {
    // The cases cover a module, a plain screen, a clearing go-home and the settings screen; each
    // must be held the same way.
    const Json navigations[] = {openModule("module2"), goTo("aide"), Json{{"type", "goToScreen"}, {"ecran", "accueil"}, {"effacer", true}},
                                goTo("parametres")};
    for (const Json& navigation : navigations) {
        SCOPED_TRACE(dumpJson(navigation));
        // Phone width, so the plus drawer exists and can be seen closing when the guard steps in.
        AppDriver app(390);
        app.send(openModule("module1"));
        app.send(msg("newRecord"));
        app.send(msg("togglePlusDrawer"));
        app.send(Json{{"type", "fieldChanged"}, {"cle", "designation"}, {"valeur", "Cahiers"}});
        app.send(navigation);
        EXPECT_EQ(app.model().current, Screen::Module);
        EXPECT_FALSE(app.model().plusDrawerOpen);
        EXPECT_TRUE(app.shows("modal-protection-nav"));
        EXPECT_TRUE(app.showsText("Modifications non enregistrées"));

        // Staying keeps the typed input; leaving drops it and carries out the held navigation, so
        // the entry is no longer module1.
        app.send(msg("stayOnForm"));
        EXPECT_FALSE(app.shows("modal-protection-nav"));
        EXPECT_EQ(app.model().current, Screen::Module);
        EXPECT_TRUE(app.model().formDirty());

        app.send(navigation);
        app.send(msg("leaveForm"));
        EXPECT_FALSE(app.model().formDirty());
        EXPECT_NE(app.model().currentEntry(), (NavigationEntry{Screen::Module, "module1"}));
    }
}

// A secondary device with a collaborator signed in, as the team client leaves it after sign-in.
static void signInSecondary(shell::ShellModel& model) {
    // A token and an account make the secondary device signed in; the account's role is copied
    // from roleCode.
    model.secondary.token = "jeton";
    model.secondary.account = Json{{"identifiant", "awa"}, {"role", model.roleCode}};
}

TEST(ShellRights, AdministrativeEntriesFollowTheRole) {
    struct Case { const char* role; bool secondary; bool parametres, equipe, journal; };
    // The owner sees settings, team and journal; a gestionnaire sees only the journal; a lecteur
    // sees none of them; an owner on a secondary device sees none either.
    const Case cases[] = {{"proprietaire", false, true, true, true}, {"gestionnaire", false, false, false, true},
                          {"lecteur", false, false, false, false}, {"proprietaire", true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.role) + (c.secondary ? " secondaire" : ""));
        for (int width : {1280, 390}) {
            AppDriver app(width);
            app.given([&](shell::ShellModel& model) {
                model.roleCode = c.role;
                model.rights = permissionsForRole(c.role);
                model.secondaryMode = c.secondary;
                if (c.secondary) signInSecondary(model);
            });
            // On phones the entries live in the plus drawer under the plus- prefix, so the drawer
            // is opened first.
            if (width < 640) app.send(msg("togglePlusDrawer"));
            const std::string prefix = width < 640 ? "plus-" : "nav-";
            EXPECT_EQ(app.shows("bouton-parametres"), c.parametres);
            EXPECT_EQ(app.shows(prefix + "equipe"), c.equipe);
            EXPECT_EQ(app.shows(prefix + "journal"), c.journal);
            EXPECT_TRUE(app.shows(prefix + "apropos"));
            // Navigating to the team screen succeeds only for the roles that see its entry.
            app.send(goTo("equipe"));
            EXPECT_EQ(app.model().current == Screen::Equipe, c.equipe);
        }
    }
}

TEST(ShellLayout, WhatEachLayoutShows) {
    struct Case { int width; bool sideBar, bottomBar, modulesButton, headerBack; };
    // At 390 there is a bottom bar and a modules button; at 800 there are both bars, the modules
    // button and a header back button; at 1280 there is only the side bar. The menu button and the
    // logo appear from 1024.
    const Case cases[] = {{390, false, true, true, false}, {800, true, true, true, true}, {1280, true, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        AppDriver app(c.width);
        app.send(openModule("module4"));
        EXPECT_EQ(app.shows("barre-laterale"), c.sideBar);
        EXPECT_EQ(app.shows("barre-inferieure"), c.bottomBar);
        EXPECT_EQ(app.shows("bouton-modules"), c.modulesButton);
        EXPECT_EQ(app.shows("bouton-retour"), c.headerBack);
        EXPECT_EQ(app.shows("bouton-menu-lateral"), c.width >= 1024);
        EXPECT_EQ(app.html().find("Logo officiel KALDEO") != std::string::npos, c.width >= 1024);
    }
}

TEST(ShellLayout, BottomBarHidesOnScreensWithoutItAndOutsideTheModuleList) {
    AppDriver app(390);
    // On a phone the bottom bar shows on the home screen and the module list, and is hidden on
    // aide and in a record form.
    EXPECT_TRUE(app.shows("barre-inferieure"));
    app.send(goTo("aide"));
    EXPECT_FALSE(app.shows("barre-inferieure"));
    app.send(openModule("module1"));
    EXPECT_TRUE(app.shows("bas-module1"));
    app.send(msg("newRecord"));
    EXPECT_FALSE(app.shows("barre-inferieure"));
}

TEST(ShellLayout, SideBarFoldsOnDesktopAndDrawersExcludeEachOther) {
    AppDriver app(1280);
    // Folding the side bar hides it and offers "Afficher menu" to bring it back.
    app.send(msg("toggleSideBar"));
    EXPECT_FALSE(app.shows("barre-laterale"));
    EXPECT_TRUE(app.showsText("Afficher menu"));

    AppDriver phone(390);
    // Opening the plus drawer closes the modules drawer. The plus drawer lists module4 but not
    // module1.
    phone.send(msg("toggleModulesDrawer"));
    EXPECT_TRUE(phone.shows("tiroir-modules"));
    phone.send(msg("togglePlusDrawer"));
    EXPECT_FALSE(phone.shows("tiroir-modules"));
    EXPECT_TRUE(phone.shows("tiroir-plus"));
    EXPECT_TRUE(phone.shows("plus-module4"));
    EXPECT_FALSE(phone.shows("plus-module1"));
    phone.send(msg("closeDrawers"));
    EXPECT_FALSE(phone.shows("tiroir-plus"));
}

TEST(ShellViewport, RootClassesFollowTheCompactScreenAndKeyboard) {
    // The root classes an answer sets, in order.
    const auto rootClasses = [](const Step& step) {
        std::vector<std::pair<std::string, bool>> classes;
        for (const Json& effect : step.effects)
            if (textOr(effect, "effet") == "classeRacine") classes.emplace_back(textOr(effect, "classe"), booleanOr(effect, "active", false));
        return classes;
    };
    using Classes = std::vector<std::pair<std::string, bool>>;
    AppDriver app(1280);
    // The first rendering sets both root classes, each off at desktop width.
    EXPECT_EQ(rootClasses(app.last()), (Classes{{"kaldeo-apk-phone", false}, {"kaldeo-kb-open", false}}));

    const Step narrow = app.send(Json{{"type", "viewport"}, {"largeur", 390}, {"hauteur", 800}, {"hauteurVisible", 800}});
    // Later steps emit only the class that changed: narrowing turns on the phone class, and the
    // keyboard case turns on only kb-open.
    EXPECT_EQ(rootClasses(narrow), (Classes{{"kaldeo-apk-phone", true}}));
    EXPECT_NE(app.html().find("data-ajuster-texte=\"10 16.5 0.5"), std::string::npos);  // the title fitted from 16.5 px down to 10
    // The form density follows the compact-screen test: the phone's own defaults.
    EXPECT_EQ(app.model().display.formPrefs.hauteurChampPx, 40);

    // A visible height of 500 below the full 800 is read as an open keyboard.
    const Step keyboard = app.send(Json{{"type", "viewport"}, {"largeur", 390}, {"hauteur", 800}, {"hauteurVisible", 500}});
    EXPECT_EQ(rootClasses(keyboard), (Classes{{"kaldeo-kb-open", true}}));
}

TEST(ShellView, EscapesTextsAndCarriesMessagesAsData) {
    AppDriver app(1280);
    // The click message is carried as escaped JSON in a data attribute, with id before type.
    EXPECT_NE(app.html().find("data-on-click=\"{&quot;id&quot;:&quot;module1&quot;,&quot;type&quot;:&quot;openModule&quot;}\""),
              std::string::npos);
    app.given([](shell::ShellModel& model) {
        model.secondaryMode = true;
        signInSecondary(model);
        // With a signed-in secondary session the account name is on the page, and its markup,
        // ampersand and quotes must come out escaped.
        model.accountName = "<b>Awa</b> & \"Cie\"";
    });
    EXPECT_NE(app.html().find("&lt;b&gt;Awa&lt;/b&gt; &amp; &quot;Cie&quot;"), std::string::npos);
    EXPECT_EQ(app.html().find("<b>Awa"), std::string::npos);
}

TEST(ShellView, TrainingBannerLeavesTrainingMode) {
    AppDriver app;
    // Training mode set straight on the model shows the banner; leaveTraining removes it.
    app.given([](shell::ShellModel& model) { model.trainingMode = true; });
    EXPECT_TRUE(app.showsText("Mode formation — Données fictives isolées"));
    app.send(msg("leaveTraining"));
    EXPECT_FALSE(app.shows("banniere-formation"));
}
