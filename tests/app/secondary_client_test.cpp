// A secondary device of the team, driven as its browser would: the host's answers are given by
// hand, in the form the runtime hands them over.
#include <set>

#include <gtest/gtest.h>

#include "core/offline_queue.h"
#include "tests/app/app_driver.h"

namespace kaldeo::testing {
namespace {

// The random source handed to the app in the environment; a fixed value keeps what the device
// draws the same on every run.
const std::string seed(64, 'a');

// The environment a phone browser gives the app: not the native host, with the team host's origin,
// the address path and invite, the host marker, an Android agent, its two storages and a 390×800
// window with a coarse pointer.
Json phoneEnvironment(const std::string& path, const std::string& invite, const Json& local = Json::object(), const Json& session = Json::object()) {
    return Json{{"hoteNatif", false},
                {"origine", "http://kaldeo-lan.test:47820"},
                {"adresse", {{"chemin", path}, {"invite", invite}}},
                {"marqueurHoteWifi", true},
                {"agentUtilisateur", "Mozilla/5.0 (Linux; Android 14; SM-A145F)"},
                {"aleatoire", seed},
                {"stockage", {{"local", local}, {"session", session}}},
                {"fenetre", {{"largeur", 390}, {"hauteur", 800}, {"hauteurVisible", 800}, {"pointeurGrossier", true}}}};
}

// The request effect to `path` among the step's effects.
const Json* request(const Step& step, const std::string& path) {
    // Matches on a path prefix and returns the first match. "/api/wifi/" thus finds any Wi-Fi
    // request, and a bare path also matches a request carrying a query string.
    for (const Json& effect : step.effects)
        if (textOr(effect, "effet") == "requete" && textOr(effect, "chemin").starts_with(path)) return &effect;
    return nullptr;
}

// A missing or unparsable body gives an empty object, so later comparisons fail instead of
// throwing.
Json bodyOf(const Json& request) { return parseJson(textOr(request, "corps")).value_or(Json::object()); }

// The text the step writes to local storage under `key`; empty when it writes nothing there.
std::string storedValue(const Step& step, const std::string& key) {
    // Only the first write under the key counts.
    for (const Json& effect : step.effects)
        if (textOr(effect, "effet") == "stockage" && textOr(effect, "cle") == key) return textOr(effect, "valeur");
    return {};
}

// The host's answer to a request; status 0 stands for a host out of reach.
Step answer(AppDriver& app, const Json& request, int status, const Json& body = Json::object(), const std::string& etag = "") {
    // The answer's type is the request's "retour", and its contexte is echoed back. With status 0
    // the json flag is false and no body is sent. Otherwise the body goes as serialised text.
    Json message{{"type", textOr(request, "retour")}, {"contexte", request["contexte"]}, {"reponse", {{"statut", status}, {"json", status != 0}, {"etag", etag}}}};
    return status == 0 ? app.send(message) : app.send(message, dumpJson(body));
}

// The account the host reports at login and in every snapshot built below, with the operateur
// role.
const Json collaborator{{"id", "c-1"}, {"identifiant", "awa"}, {"nom_complet", "Awa Diallo"}, {"role", "operateur"}, {"actif", true}};

// The version is part of op_uuid, so each version of a record carries its own op_uuid. The sale is
// one article at 6000, fully paid.
Json sale(const std::string& id, int version) {
    return Json{{"id", id}, {"op_uuid", "op-" + id + "-" + std::to_string(version)}, {"version_enregistrement", version},
                {"modifie_le", "2026-12-01T10:00:00.000Z"}, {"cree_le", "2026-12-01T10:00:00.000Z"}, {"est_formation", false},
                {"numero_facture", "FAC-" + id}, {"date_vente", "29/11/2026"}, {"profil_client", "Lecteur / Client comptoir"},
                {"nom_client", "Client " + id}, {"code_article", "LIV-LBR-001"}, {"quantite", 1}, {"prix_unitaire", 6000},
                {"montant_verse", 6000}, {"mode_paiement", "Espèces"}, {"statut", "Payée & Retirée"}};
}

// A snapshot at revision 7 holding only the sales and catalogue tables, with no deletion markers.
Json snapshotWith(const Json& sales, const Json& catalogue = Json::array()) {
    return Json{{"ok", true}, {"compte", collaborator}, {"structure", {{"nom", "Librairie du Fleuve"}}}, {"revision", 7},
                {"tables", {{"ventes_librairie", sales}, {"catalogue_librairie", catalogue}}}, {"tombstones", Json::array()}};
}

// A phone signed in as "awa" that received a snapshot with the given sales.
struct SignedInPhone {
    AppDriver app;
    explicit SignedInPhone(const Json& sales, const Json& local = Json::object(), const Json& catalogue = Json::array())
        : app(phoneEnvironment("/", "", local, Json{{"kaldeo-wifi-secondary-token", "jeton-1"}})) {
        const Json info = *request(app.last(), "/api/wifi/info");
        const Step resumed = answer(app, info, 200, {{"mode_principal", true}, {"structure_nom", "Librairie du Fleuve"}});
        const Json* snapshot = request(resumed, "/api/wifi/snapshot");
        // Without a snapshot request the test fails here, but construction goes on without
        // answering anything.
        EXPECT_NE(snapshot, nullptr);
        if (snapshot) answer(app, *snapshot, 200, snapshotWith(sales, catalogue), "\"d1\"");
    }
};

TEST(SecondaryClient, DetectionFollowsTheHostMarkerTheJoinAddressAndTheHostAnswer) {
    struct Case {
        const char* name;
        bool nativeHost;
        bool marker;
        const char* path;
        const char* invite;
        int status;           // -1: the host is not asked
        bool json;
        bool modePrincipal;
        bool secondary;
    } cases[] = {
        {"page of a team host", false, true, "/", "", 200, true, true, true},
        {"invitation link, host answers", false, false, "/rejoindre-equipe", "123456", 200, true, true, true},
        {"invitation link, host unreachable", false, false, "/rejoindre-equipe", "", 0, false, false, true},
        {"marker, host answers a page", false, true, "/", "", 200, false, false, false},
        {"marker, host not principal", false, true, "/", "", 200, true, false, false},
        {"desktop window", true, true, "/", "", -1, false, false, false},
        {"plain page", false, false, "/", "", -1, false, false, false},
    };
    // Each case builds a fresh app from its own environment, so no state carries over between
    // cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json environment = phoneEnvironment(c.path, c.invite);
        environment["hoteNatif"] = c.nativeHost;
        environment["marqueurHoteWifi"] = c.marker;
        AppDriver app(environment);
        const Json* info = request(app.last(), "/api/wifi/info");
        // The host is asked only in the cases with a status of 0 or more: behind the marker or on
        // the join path, never in the native window.
        ASSERT_EQ(info != nullptr, c.status >= 0);
        if (info) {
            // json false stands for a host that answered a page, or did not answer at all. Such a
            // message carries no body.
            Json message{{"type", textOr(*info, "retour")}, {"contexte", (*info)["contexte"]}, {"reponse", {{"statut", c.status}, {"json", c.json}, {"etag", ""}}}};
            if (c.json) app.send(message, dumpJson(Json{{"mode_principal", c.modePrincipal}}));
            else app.send(message);
        }
        // An invitation link is enough to become secondary even with the host out of reach. The
        // marker alone needs a JSON answer with mode_principal true.
        EXPECT_EQ(app.model().secondaryMode, c.secondary);
        EXPECT_EQ(app.shows("ecran-rejoindre-equipe"), c.secondary);
    }
}

TEST(SecondaryClient, JoinsWithAnInvitationAndPersonalisesItsCredentialsAtFirstAccess) {
    // The invite code arrives padded with spaces. The form shows it, and sends it, trimmed to
    // "123456".
    AppDriver app(phoneEnvironment("/rejoindre-equipe", " 123456 "));
    answer(app, *request(app.last(), "/api/wifi/info"), 200, {{"mode_principal", true}, {"structure_nom", "Librairie du Fleuve"}});
    ASSERT_TRUE(app.shows("ecran-rejoindre-equipe"));
    EXPECT_NE(app.html().find("value=\"123456\""), std::string::npos);
    EXPECT_TRUE(app.showsText("KALDEO Librairie Papeterie Pro · Librairie du Fleuve") || app.showsText("Librairie du Fleuve"));

    const Step verify = app.press("form-rejoindre-code", "submit");
    const Json* join = request(verify, "/api/wifi/rejoindre");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(bodyOf(*join), (Json{{"code", "123456"}, {"device_label", "Téléphone / Tablette Android"}}));
    EXPECT_TRUE(app.showsText("Vérification en cours..."));
    // premier_acces true means the first sign-in must also choose a new password and PIN.
    answer(app, *join, 200, {{"ok", true}, {"identifiant", "awa"}, {"nom_complet", "Awa Diallo"}, {"sel_hex", "00ff"}, {"a_mot_de_passe", true}, {"premier_acces", true}});
    EXPECT_TRUE(app.showsText("Invitation validée pour Awa Diallo. Connectez-vous et personnalisez immédiatement votre mot de passe et votre PIN."));
    ASSERT_TRUE(app.shows("bloc-personnalisation-premier-acces"));

    app.press("wifi-login-mdp", "input", {{"valeur", "initial1"}});
    app.press("wifi-login-pin", "input", {{"valeur", "111111"}});
    app.press("wifi-new-mdp", "input", {{"valeur", "personnel9"}});
    app.press("wifi-new-mdp-confirm", "input", {{"valeur", "personnel9"}});
    app.press("wifi-new-pin", "input", {{"valeur", "111111"}});
    app.press("wifi-new-pin-confirm", "input", {{"valeur", "111111"}});
    // The new PIN repeats the initial one, so it is refused before any digest is asked or any
    // request is made.
    const Step refused = app.press("form-connexion-collaborateur", "submit");
    EXPECT_TRUE(app.showsText("Choisissez un PIN personnel différent du PIN initial."));
    EXPECT_FALSE(refused.hasEffect("empreinte"));
    EXPECT_FALSE(refused.hasEffect("requete"));

    // "24 68 02" is accepted against the confirmation "246802", so spaces typed in a PIN are
    // dropped.
    app.press("wifi-new-pin", "input", {{"valeur", "24 68 02"}});
    app.press("wifi-new-pin-confirm", "input", {{"valeur", "246802"}});
    Step step = app.press("form-connexion-collaborateur", "submit");
    // Four digests, one after the other: the initial PIN and password under the account's salt,
    // then the new ones under a salt drawn on the device.
    std::map<std::string, std::string> salts;
    // Each digest is answered with "h-" plus its stage, and that answer sets off the next digest.
    // The loop records the salt each stage used.
    for (int i = 0; i < 4; ++i) {
        const Json* digest = step.effect("empreinte");
        ASSERT_NE(digest, nullptr) << i;
        const std::string stage = textOr((*digest)["contexte"], "etape");
        salts[stage] = textOr(*digest, "sel");
        step = app.send(Json{{"type", textOr(*digest, "retour")}, {"contexte", (*digest)["contexte"]}, {"empreinte", "h-" + stage}});
    }
    EXPECT_EQ(salts["pin"], "00ff");
    EXPECT_EQ(salts["mdp"], "00ff");
    // The device-drawn salt is 32 characters long, and both new digests use it.
    EXPECT_EQ(salts["nouveauPin"].size(), 32u);
    EXPECT_EQ(salts["nouveauMdp"], salts["nouveauPin"]);
    const Json* login = request(step, "/api/wifi/login");
    ASSERT_NE(login, nullptr);
    const Json body = bodyOf(*login);
    EXPECT_EQ(body["identifiant"], "awa");
    EXPECT_EQ(body["pin_hash_hex"], "h-pin");
    EXPECT_EQ(body["mot_de_passe_hash_hex"], "h-mdp");
    EXPECT_EQ(body["code_invite"], "123456");
    EXPECT_EQ(body["nouveau_sel_hex"], salts["nouveauPin"]);
    EXPECT_EQ(body["nouveau_pin_hash_hex"], "h-nouveauPin");
    EXPECT_EQ(body["nouveau_mdp_hash_hex"], "h-nouveauMdp");

    // The login answer stores the new token and reads the snapshot with it, and the banner then
    // names the account.
    const Step signedIn = answer(app, *login, 200, {{"ok", true}, {"token", "jeton-9"}, {"compte", collaborator}, {"structure", {{"nom", "Librairie du Fleuve"}}}, {"revision", 3}});
    const Json* token = signedIn.effect("stockage");
    ASSERT_NE(token, nullptr);
    EXPECT_EQ((*token)["cle"], "kaldeo-wifi-secondary-token");
    EXPECT_EQ((*token)["valeur"], "jeton-9");
    const Json* snapshot = request(signedIn, "/api/wifi/snapshot");
    ASSERT_NE(snapshot, nullptr);
    EXPECT_EQ((*snapshot)["jeton"], "jeton-9");
    EXPECT_TRUE(app.shows("banniere-wifi-secondaire"));
    EXPECT_TRUE(app.showsText("Connecté au Wi-Fi équipe · Awa Diallo"));
}

TEST(SecondaryClient, ChangesMadeOfflineWaitInTheQueueAndAreSentAgainInOrder) {
    SignedInPhone phone(Json::array({sale("v1", 1)}));
    AppDriver& app = phone.app;
    // The count comes from the single sale in the snapshot.
    EXPECT_EQ(app.model().home.counts.at("module2"), 1);

    // Saving while the host is out of reach: the change is queued and shown as applied.
    app.send(Json{{"type", "openModule"}, {"id", "module2"}});
    EXPECT_TRUE(app.showsText("1 élément"));
    std::vector<std::string> queued;
    // Four edits of the same sale are each sent with force false and a fresh op_uuid. Status 0
    // then puts each one in the queue.
    for (const char* client : {"Client A", "Client B", "Client C", "Client D"}) {
        app.send(Json{{"type", "editRecord"}, {"id", "v1"}});
        app.send(Json{{"type", "fieldChanged"}, {"cle", "nom_client"}, {"valeur", client}});
        const Step saved = app.send(Json{{"type", "saveRecord"}, {"instant", 1765000000000}});
        const Json* mutate = request(saved, "/api/wifi/mutate");
        ASSERT_NE(mutate, nullptr) << client << app.html();
        EXPECT_EQ(bodyOf(*mutate)["force"], false);
        queued.push_back(textOr(bodyOf(*mutate), "op_uuid"));
        answer(app, *mutate, 0);
    }
    EXPECT_TRUE(app.showsText("Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi."));
    EXPECT_TRUE(app.showsText("Hors ligne (brouillons locaux actifs)"));
    EXPECT_TRUE(app.showsText("4 opération(s) en attente"));
    EXPECT_TRUE(app.showsText("1 élément"));
    // The local table holds the last queued edit. The count stays at 1, since edits add no record.
    EXPECT_NE(app.model().secondary.tables.at("ventes_librairie").find("Client D"), std::string::npos);
    EXPECT_EQ(app.model().home.counts.at("module2"), 1);
    EXPECT_EQ(std::set<std::string>(queued.begin(), queued.end()).size(), 4u);

    // The replay: A goes through, the network fails again at B; B, C and D stay, in order.
    Step step = app.press("bouton-synchroniser-wifi");
    const Json* first = request(step, "/api/wifi/mutate");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(bodyOf(*first)["op_uuid"], queued[0]);
    step = answer(app, *first, 200, {{"ok", true}, {"revision", 8}});
    const Json* stored = step.effect("stockage");
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(readOfflineQueue(textOr(*stored, "valeur")).size(), 3u);
    const Json* second = request(step, "/api/wifi/mutate");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(bodyOf(*second)["op_uuid"], queued[1]);
    // B fails again, so B, C and D stay queued in their order, and no snapshot is read while
    // changes still wait.
    step = answer(app, *second, 0);
    ASSERT_EQ(app.model().secondary.queue.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(app.model().secondary.queue[i].opUuid, queued[i + 1]);
    EXPECT_EQ(request(step, "/api/wifi/snapshot"), nullptr);
}

// Whatever the host says to the next request, it answered: the offline banner goes at once.
TEST(SecondaryClient, TheOfflineBannerGoesAsSoonAsTheHostAnswersAgain) {
    // Each case is a non-zero status, whether success, refusal, conflict or busy, to a save or to
    // a snapshot read.
    struct Case { const char* path; int status; Json body; };
    const Case cases[] = {
        {"/api/wifi/mutate", 200, {{"ok", true}, {"revision", 8}}},
        {"/api/wifi/mutate", 400, {{"ok", false}, {"erreur", "Montant invalide."}}},
        {"/api/wifi/mutate", 409, {{"ok", false}, {"current", sale("v1", 3)}}},
        {"/api/wifi/mutate", 503, {{"ok", false}, {"erreur", "Hôte occupé."}}},
        {"/api/wifi/snapshot", 400, {{"ok", false}, {"erreur", "Requête invalide."}}},
    };
    for (const Case& c : cases) {
        SignedInPhone phone(Json::array({sale("v1", 1)}));
        AppDriver& app = phone.app;
        app.send(Json{{"type", "openModule"}, {"id", "module2"}});
        const auto save = [&](const char* client) {
            app.send(Json{{"type", "editRecord"}, {"id", "v1"}});
            app.send(Json{{"type", "fieldChanged"}, {"cle", "nom_client"}, {"valeur", client}});
            return app.send(Json{{"type", "saveRecord"}, {"instant", 1765000000000}});
        };
        // A first save answered with status 0 puts the phone offline and shows the banner.
        const Step offline = save("Client A");
        ASSERT_NE(request(offline, "/api/wifi/mutate"), nullptr);
        answer(app, *request(offline, "/api/wifi/mutate"), 0);
        ASSERT_TRUE(app.showsText("Hors ligne (brouillons locaux actifs)")) << c.status;
        const bool snapshot = c.path == std::string("/api/wifi/snapshot");
        // For a save, a second edit is the next request. For the snapshot, a manual sync first
        // replays the queued change.
        const Step next = snapshot ? app.press("bouton-synchroniser-wifi") : save("Client B");
        const Json* sent = request(next, "/api/wifi/mutate");
        ASSERT_NE(sent, nullptr) << c.path << " " << c.status;
        // For the snapshot, the queued change goes through first, then the snapshot is read again.
        const Step replayed = snapshot ? answer(app, *sent, 200, {{"ok", true}, {"revision", 8}}) : Step{};
        if (snapshot) {
            sent = request(replayed, "/api/wifi/snapshot");
            ASSERT_NE(sent, nullptr) << c.status;
        }
        answer(app, *sent, c.status, c.body);
        EXPECT_TRUE(app.showsText("Connecté au Wi-Fi équipe")) << c.path << " " << c.status;
        EXPECT_FALSE(app.showsText("Hors ligne (brouillons locaux actifs)")) << c.path << " " << c.status;
    }
}

TEST(SecondaryClient, TrainingRecordsAndResultsStayInTheBrowserAndNeverReachTheHost) {
    Json earlier = sale("p0", 1);
    earlier["est_formation"] = true;
    earlier["nom_client"] = "Exercice d'hier";
    // Local storage already holds one earlier training sale, under the training key of the sales
    // table.
    SignedInPhone phone(Json::array({sale("v1", 1)}), Json{{"kaldeo-formation-table-ventes_librairie", dumpJson(Json::array({earlier}))}});
    AppDriver& app = phone.app;
    // Practising shows only training records: the earlier exercise appears and the host's sale
    // does not.
    app.send(Json{{"type", "practiseModule"}, {"id", "module2"}});
    EXPECT_TRUE(app.showsText("FAC-p0"));
    EXPECT_FALSE(app.showsText("FAC-v1"));

    app.send(Json{{"type", "newRecord"}, {"instant", 1765000000000}, {"decalage", 60}});
    for (const auto& [key, text] : {std::pair{"nom_client", "Client test"}, {"code_article", "Cahier"}, {"quantite", "2"}, {"prix_unitaire", "900"},
                                    {"montant_verse", "1800"}})
        app.send(Json{{"type", "fieldChanged"}, {"cle", key}, {"valeur", text}});
    const Step saved = app.send(Json{{"type", "saveRecord"}, {"instant", 1765000000000}});
    // The prefix "/api/wifi/" catches any Wi-Fi request, so this checks that none at all was made.
    EXPECT_EQ(request(saved, "/api/wifi/"), nullptr);
    Json kept;
    for (const Json& effect : saved.effects)
        if (textOr(effect, "cle") == "kaldeo-formation-table-ventes_librairie") kept = parseJson(textOr(effect, "valeur")).value_or(Json());
    // The stored training table holds the earlier record with the new one appended last, marked as
    // training and given an id.
    ASSERT_EQ(kept.size(), 2u) << dumpJson(saved.effects);
    EXPECT_EQ(kept[1]["nom_client"], "Client test");
    EXPECT_EQ(kept[1]["est_formation"], true);
    EXPECT_FALSE(textOr(kept[1], "id").empty());
    EXPECT_TRUE(app.showsText("2 éléments"));
    // The home count keeps only the host's records, so it stays at 1.
    EXPECT_EQ(app.model().home.counts.at("module2"), 1);

    // The training screen counts this browser's records and keeps its results here too.
    const Step opened = app.send(Json{{"type", "goToScreen"}, {"ecran", "formation"}, {"effacer", false}});
    EXPECT_EQ(opened.command("lire_table"), nullptr);
    EXPECT_TRUE(app.showsText("Apprenant : Awa Diallo"));
    // The count of 2 comes from this browser's training records, and the apostrophe is escaped as
    // &#39;.
    EXPECT_NE(app.html().find("Fiches d&#39;entraînement créées : 2"), std::string::npos) << app.html();
    app.send(Json{{"type", "openQuiz"}, {"id", "module2"}});
    // Option 0 for questions 0 and 3, option 1 for the others; this set of choices is expected to
    // earn a note of 20.
    for (int i = 0; i < 5; ++i) app.send(Json{{"type", "chooseAnswer"}, {"question", i}, {"option", i == 0 || i == 3 ? 0 : 1}});
    const Step evaluated = app.send(Json{{"type", "submitQuiz"}, {"instant", 1765000001234}, {"decalage", 60}});
    EXPECT_EQ(request(evaluated, "/api/wifi/"), nullptr);
    const Json* results = evaluated.effect("stockage");
    ASSERT_NE(results, nullptr);
    EXPECT_EQ(textOr(*results, "cle"), "kaldeo-formation-resultats");
    EXPECT_EQ(parseJson(textOr(*results, "valeur")).value_or(Json())[0]["note"], 20);
    EXPECT_TRUE(app.shows("certificat-module2"));
}

TEST(SecondaryClient, AStaleEditOpensTheConflictDialogAndKeepingTheLocalVersionForcesIt) {
    SignedInPhone phone(Json::array({sale("v1", 2)}));
    AppDriver& app = phone.app;
    app.send(Json{{"type", "openModule"}, {"id", "module2"}});
    app.send(Json{{"type", "editRecord"}, {"id", "v1"}});
    app.send(Json{{"type", "fieldChanged"}, {"cle", "nom_client"}, {"valeur", "Client modifié"}});
    const Step saved = app.send(Json{{"type", "saveRecord"}, {"instant", 1765000000000}});
    const Json* mutate = request(saved, "/api/wifi/mutate");
    ASSERT_NE(mutate, nullptr);
    // The save starts from version 2 and sends the record at version 3.
    EXPECT_EQ(bodyOf(*mutate)["base_version"], 2);
    EXPECT_EQ(bodyOf(*mutate)["record"]["version_enregistrement"], 3);
    Json current = sale("v1", 3);
    current["nom_client"] = "Client du maître";
    // A 409 answer with the host's current record opens the conflict dialog and closes the form.
    answer(app, *mutate, 409, {{"ok", false}, {"conflit", true}, {"current", current}, {"erreur", "Conflit de version."}});
    ASSERT_TRUE(app.shows("modal-conflits-sync"));
    EXPECT_TRUE(app.showsText("Conflit de version détecté (HTTP 409) : choisissez la version à conserver."));
    EXPECT_FALSE(app.shows("formulaire-module2"));
    // Each side shows its own version: the local edit started from v2, the host holds v3.
    EXPECT_TRUE(app.showsText("Ma version locale (v2)"));
    EXPECT_TRUE(app.showsText("Version distante / Maître (v3)"));

    const Step kept = app.send(Json{{"type", "resolveConflict"}, {"choix", "local"}});
    const Json* forced = request(kept, "/api/wifi/mutate");
    ASSERT_NE(forced, nullptr);
    const Json body = bodyOf(*forced);
    EXPECT_EQ(body["force"], true);
    // Keeping the local version forces the save on top of the host's version 3, with a new op_uuid
    // and the local field value.
    EXPECT_EQ(body["base_version"], 3);
    EXPECT_EQ(body["record"]["nom_client"], "Client modifié");
    EXPECT_NE(body["op_uuid"], bodyOf(*mutate)["op_uuid"]);
    EXPECT_FALSE(app.shows("modal-conflits-sync"));
}

TEST(SecondaryClient, RevocationLeadsBackToTheJoinScreenAndTheQueueWaitsForTheNextSession) {
    const Json waiting = Json::array({{{"op_uuid", "q-1"}, {"type", "delete"}, {"table", "ventes_librairie"}, {"id", "v1"}, {"cree_le", "2026-12-01T10:00:00.000Z"}}});
    SignedInPhone phone(Json::array({sale("v1", 1)}), Json{{"kaldeo-wifi-offline-queue", dumpJson(waiting)}});
    AppDriver& app = phone.app;
    // The queue laid over the snapshot: the deletion waiting hides the record.
    EXPECT_EQ(app.model().home.counts.at("module2"), 0);
    // Activity one second ago does not end the session; the tick replays the waiting deletion.
    const Step replay = app.send(Json{{"type", "wifiTick"}, {"maintenant", 1765000004000}, {"derniereActivite", 1765000003000}});
    const Json* mutate = request(replay, "/api/wifi/mutate");
    ASSERT_NE(mutate, nullptr);
    // A 401 returns to the join screen with the host's reason. The queue is kept, and the token is
    // written as null.
    const Step revoked = answer(app, *mutate, 401, {{"ok", false}, {"erreur", "Session révoquée par le Propriétaire."}});
    EXPECT_TRUE(app.shows("ecran-rejoindre-equipe"));
    EXPECT_TRUE(app.showsText("Session révoquée par le Propriétaire."));
    EXPECT_EQ(app.model().secondary.queue.size(), 1u);
    bool tokenForgotten = false;
    for (const Json& effect : revoked.effects)
        if (textOr(effect, "effet") == "stockage" && textOr(effect, "cle") == "kaldeo-wifi-secondary-token" && effect["valeur"].is_null()) tokenForgotten = true;
    EXPECT_TRUE(tokenForgotten);
}

TEST(SecondaryClient, AChangeRefusedAtReplayIsKeptWithTheReasonUntilRetriedOrGivenUpAndFiveIdleMinutesEndTheSession) {
    // Two waiting changes: an upsert of v9 and then a deletion of v8.
    const Json waiting = Json::array({{{"op_uuid", "q-1"}, {"type", "upsert"}, {"table", "ventes_librairie"}, {"record", sale("v9", 1)}, {"cree_le", "2026-12-01T10:00:00.000Z"}},
                                      {{"op_uuid", "q-2"}, {"type", "delete"}, {"table", "ventes_librairie"}, {"id", "v8"}, {"cree_le", "2026-12-01T10:01:00.000Z"}}});
    SignedInPhone phone(Json::array(), Json{{"kaldeo-wifi-offline-queue", dumpJson(waiting)}});
    AppDriver& app = phone.app;
    const Step replay = app.press("bouton-synchroniser-wifi");
    const Json* mutate = request(replay, "/api/wifi/mutate");
    ASSERT_NE(mutate, nullptr);
    // A 403 refusal does not stop the replay, and the next change is sent at once.
    const Step refused = answer(app, *mutate, 403, {{"ok", false}, {"erreur", "Rôle Lecteur : accès strictement en lecture seule."}});
    const Json* second = request(refused, "/api/wifi/mutate");
    ASSERT_NE(second, nullptr);
    // A refusal without "erreur" is given the generic reason checked below.
    const Step bothRefused = answer(app, *second, 400, {{"ok", false}});
    // Once the queue is empty, the snapshot is read again.
    const Json* read = request(bothRefused, "/api/wifi/snapshot");
    ASSERT_NE(read, nullptr);
    answer(app, *read, 200, snapshotWith(Json::array()), "\"d1\"");
    EXPECT_TRUE(app.model().secondary.queue.empty());
    EXPECT_TRUE(app.showsText("2 opération(s) refusée(s)"));
    EXPECT_TRUE(app.showsText("Rôle Lecteur : accès strictement en lecture seule."));
    EXPECT_TRUE(app.showsText("Action refusée par l'appareil maître."));
    // After the first refusal, storage holds the change exactly as it was queued, along with its
    // reason.
    const Json kept = parseJson(storedValue(refused, "kaldeo-wifi-operations-refusees-v1")).value_or(Json());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0]["changement"], waiting[0]);
    EXPECT_EQ(kept[0]["raison"], "Rôle Lecteur : accès strictement en lecture seule.");

    // Sent again with the same op_uuid, at the end of the queue; the other one is given up.
    const Step retried = app.send(Json{{"type", "retryRefusedChange"}, {"op", "q-1"}});
    const Json* again = request(retried, "/api/wifi/mutate");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(bodyOf(*again)["op_uuid"], "q-1");
    const Step accepted = answer(app, *again, 200, {{"ok", true}});
    const Json* reread = request(accepted, "/api/wifi/snapshot");
    ASSERT_NE(reread, nullptr);
    answer(app, *reread, 200, snapshotWith(Json::array({sale("v9", 1)})), "\"d2\"");
    // Discarding the last refused change stores an empty list, hides the panel and reads the
    // snapshot once more.
    const Step discarded = app.send(Json{{"type", "discardRefusedChange"}, {"op", "q-2"}});
    EXPECT_EQ(storedValue(discarded, "kaldeo-wifi-operations-refusees-v1"), "[]");
    EXPECT_FALSE(app.shows("operations-refusees"));
    EXPECT_NE(request(discarded, "/api/wifi/snapshot"), nullptr);

    // Five minutes and one millisecond after the last activity, the session ends and a logout is
    // sent.
    const Step idle = app.send(Json{{"type", "wifiTick"}, {"maintenant", 1765000000000 + 5 * 60 * 1000 + 1}, {"derniereActivite", 1765000000000}});
    EXPECT_TRUE(app.shows("ecran-rejoindre-equipe"));
    EXPECT_TRUE(app.showsText("Session Wi-Fi expirée après 5 minutes d'inactivité."));
    EXPECT_NE(request(idle, "/api/wifi/logout"), nullptr);
}

TEST(SecondaryClient, TheSharingPrincipalReadsItsScreenAgainWhenTheHostWroteDevicesChanges) {
    AppDriver app(1280, true);
    // An active sharing status starts a poll every 2000 ms.
    const Step started = app.send(Json{{"type", "lanStatusRead"}, {"environnement", "bureau"}, {"ok", true},
                                        {"valeur", dumpJson(Json{{"actif", true}, {"donnees_version", 1}, {"sessions", Json::array()}, {"revision", 4}})}});
    const Json* timer = started.effect("minuteur");
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ((*timer)["intervalle"], 2000);
    // Only a change of donnees_version triggers a recount. Here only the revision moved, from 4 to
    // 5.
    const Step unchanged = app.send(Json{{"type", "lanStatusPolled"}, {"environnement", "bureau"}, {"ok", true},
                                          {"valeur", dumpJson(Json{{"actif", true}, {"donnees_version", 1}, {"revision", 5}})}});
    EXPECT_EQ(unchanged.command("compter_enregistrements"), nullptr);
    // donnees_version going from 1 to 2 marks data written through the host, so the records are
    // counted again.
    const Step changed = app.send(Json{{"type", "lanStatusPolled"}, {"environnement", "bureau"}, {"ok", true},
                                        {"valeur", dumpJson(Json{{"actif", true}, {"donnees_version", 2}, {"revision", 6}})}});
    EXPECT_NE(changed.command("compter_enregistrements"), nullptr);
}

}  // namespace
}  // namespace kaldeo::testing

namespace kaldeo::testing {
namespace {

// The snapshot request of a reading asked by hand.
Json snapshotRequestOf(AppDriver& app) {
    // Asks for a sync by message and returns the snapshot request. If there is none, the check
    // fails and an empty object comes back.
    const Step step = app.send(Json{{"type", "synchronizeWifi"}});
    const Json* read = request(step, "/api/wifi/snapshot");
    EXPECT_NE(read, nullptr);
    return read ? *read : Json::object();
}

TEST(SecondaryClient, OlderRecordsAreSearchedOnTheHostThenShownAndEditedLikeTheOthers) {
    Json snapshot = snapshotWith(Json::array({sale("v1", 1)}));
    // The window says the host holds 250000 sales. The home count uses that total, not the one
    // sale in the snapshot.
    snapshot["fenetres"] = {{"ventes_librairie", {{"total", 250000}, {"depuis", "16/09/2026"}}}};
    AppDriver app(phoneEnvironment("/", "", Json::object(), Json{{"kaldeo-wifi-secondary-token", "jeton-1"}}));
    const Step resumed = answer(app, *request(app.last(), "/api/wifi/info"), 200, {{"mode_principal", true}});
    answer(app, *request(resumed, "/api/wifi/snapshot"), 200, snapshot, "\"d1\"");
    EXPECT_EQ(app.model().home.counts.at("module2"), 250000);

    app.send(Json{{"type", "openModule"}, {"id", "module2"}});
    ASSERT_TRUE(app.shows("rechercher-anciennes-module2"));
    EXPECT_TRUE(app.showsText("Les plus anciennes restent sur l'appareil maître (250 000 fiches en tout)."));
    // An empty search sends no request and asks the user to type something.
    EXPECT_EQ(request(app.press("rechercher-anciennes-module2"), "/api/wifi/recherche"), nullptr);
    EXPECT_TRUE(app.showsText("Saisissez dans la recherche un nom, un numéro ou un mot des fiches plus anciennes."));

    app.send(Json{{"type", "searchChanged"}, {"valeur", "Élodie M"}});
    const Step asked = app.press("rechercher-anciennes-module2");
    const Json* search = request(asked, "/api/wifi/recherche");
    ASSERT_NE(search, nullptr);
    // The query is sent UTF-8 percent-encoded: "É" becomes %C3%89 and the space becomes %20.
    EXPECT_EQ(textOr(*search, "chemin"), "/api/wifi/recherche?table=ventes_librairie&q=%C3%89lodie%20M");
    EXPECT_EQ(textOr(*search, "jeton"), "jeton-1");
    Json old = sale("ancienne", 4);
    old["nom_client"] = "Élodie Mabiala";
    // complet false means more matches remain, so the message asks for a narrower search.
    answer(app, *search, 200, {{"ok", true}, {"records", Json::array({old})}, {"complet", false}});
    EXPECT_TRUE(app.showsText("1 fiche(s) trouvée(s) sur l'appareil maître, ajoutée(s) à la liste. Précisez la recherche pour voir les autres."));
    EXPECT_TRUE(app.showsText("Élodie Mabiala"));

    // A newer snapshot that still leaves it out keeps it shown; one that holds it shows its own.
    app.send(Json{{"type", "searchChanged"}, {"valeur", ""}});
    // This snapshot still leaves the found record out, and the record stays shown. The next
    // snapshot holds version 5, which replaces the found version 4.
    answer(app, snapshotRequestOf(app), 200, snapshot, "\"d2\"");
    EXPECT_TRUE(app.showsText("Élodie Mabiala"));
    Json newer = sale("ancienne", 5);
    newer["nom_client"] = "Élodie Mabiala-Ngoma";
    answer(app, snapshotRequestOf(app), 200, snapshotWith(Json::array({sale("v1", 1), newer})), "\"d3\"");
    EXPECT_TRUE(app.showsText("Élodie Mabiala-Ngoma"));
    EXPECT_EQ(app.model().secondary.tables.at("ventes_librairie").find("\"version_enregistrement\":4"), std::string::npos);

    app.send(Json{{"type", "editRecord"}, {"id", "ancienne"}});
    app.send(Json{{"type", "fieldChanged"}, {"cle", "observations"}, {"valeur", "Retrouvée"}});
    const Step saved = app.send(Json{{"type", "saveRecord"}, {"instant", 1765000000000}});
    const Json* mutate = request(saved, "/api/wifi/mutate");
    ASSERT_NE(mutate, nullptr);
    // The edit starts from version 5, the one the newer snapshot brought.
    EXPECT_EQ(bodyOf(*mutate)["base_version"], 5);
    EXPECT_EQ(bodyOf(*mutate)["record"]["id"], "ancienne");

    // Deleted on the principal: the deletion marker takes it out of what was found.
    const Step accepted = answer(app, *mutate, 200, {{"ok", true}, {"record", bodyOf(*mutate)["record"]}, {"revision", 9}});
    const Json* reread = request(accepted, "/api/wifi/snapshot");
    ASSERT_NE(reread, nullptr);
    Json deleted = snapshotWith(Json::array({sale("v1", 1)}));
    deleted["tombstones"] = Json::array({{{"table", "ventes_librairie"}, {"id", "ancienne"}}});
    answer(app, *reread, 200, deleted, "\"d4\"");
    EXPECT_EQ(app.model().secondary.tables.at("ventes_librairie").find("ancienne"), std::string::npos);
}

}  // namespace
// A phone at the counter: the ticket goes as one change; offline it waits whole in the queue, and
// when the principal refuses it at replay it comes back whole with the reason.
TEST(SecondaryClient, ACounterTicketTravelsAsOneChangeQueuedWholeAndRefusedWhole) {
    const Json catalogue = Json::array({{{"id", "a1"}, {"code_article", "9782070360024"}, {"designation", "L'Étranger"}, {"prix_unitaire", 3500}},
                                        {{"id", "a2"}, {"code_article", "CAH-200"}, {"designation", "Cahier"}, {"prix_unitaire", 700}}});
    // The catalogue holds the two codes scanned below, so each scan adds one basket line.
    SignedInPhone phone(Json::array(), Json::object(), catalogue);
    AppDriver& app = phone.app;
    app.press("bas-caisse");
    for (const char* code : {"9782070360024", "CAH-200"}) {
        app.press("caisse-scan", "input", {{"valeur", code}});
        app.press("caisse-formulaire-scan", "submit");
    }
    ASSERT_EQ(app.model().counter.basket.lines.size(), 2u) << app.html();

    // Validating sends the whole basket as a single ticket change. Both lines share one invoice
    // number.
    const Step validated = app.press("caisse-valider", "click", {{"instant", 1765000000000}});
    const Json* mutate = request(validated, "/api/wifi/mutate");
    ASSERT_NE(mutate, nullptr);
    const Json sent = bodyOf(*mutate);
    EXPECT_EQ(sent["type"], "ticket");
    EXPECT_EQ(sent["table"], "ventes_librairie");
    ASSERT_EQ(sent["lignes"].size(), 2u);
    EXPECT_EQ(sent["lignes"][0]["numero_facture"], sent["lignes"][1]["numero_facture"]);

    // Offline, the ticket waits as a single queue entry holding its lines, and the basket is
    // emptied.
    answer(app, *mutate, 0);  // the Wi-Fi is gone
    EXPECT_TRUE(app.showsText("Hors ligne : opération mise en brouillon local et sera synchronisée au retour du Wi-Fi."));
    EXPECT_TRUE(app.shows("caisse-panier-vide"));
    ASSERT_EQ(app.model().secondary.queue.size(), 1u);
    EXPECT_EQ(app.model().secondary.queue[0].lines, sent["lignes"]);

    const Step replay = app.press("bouton-synchroniser-wifi");
    const Json* again = request(replay, "/api/wifi/mutate");
    ASSERT_NE(again, nullptr);
    // The replay resends the ticket with its op_uuid. A 400 answer drops it from the queue and
    // shows the reason and the ticket with its line count.
    EXPECT_EQ(bodyOf(*again)["op_uuid"], sent["op_uuid"]);
    const std::string reason = "Article introuvable dans le catalogue : CAH-200. Le ticket " + textOr(sent["lignes"][0], "numero_facture") +
                               " n'a pas été enregistré.";
    answer(app, *again, 400, {{"ok", false}, {"erreur", reason}});
    EXPECT_TRUE(app.model().secondary.queue.empty());
    EXPECT_TRUE(app.showsText(reason));
    EXPECT_TRUE(app.showsText("Ticket " + textOr(sent["lignes"][0], "numero_facture") + " · 2 lignes"));
}

TEST(SecondaryClient, ASnapshotWithoutSchoolListsShowsNoneAndOneWithThemShowsThem) {
    // The snapshot of a principal of an earlier version holds the module tables alone.
    SignedInPhone phone(Json::array({sale("v1", 1)}));
    AppDriver& app = phone.app;
    // A table missing from the snapshot is held as the text "[]".
    EXPECT_EQ(app.model().secondary.tables.at("listes_scolaires"), "[]");
    EXPECT_EQ(parseJson(app.model().secondary.tables.at("ventes_librairie"))->size(), 1u);

    Json snapshot = snapshotWith(Json::array({sale("v1", 1)}));
    // The list's lines are stored as text, here an empty list.
    snapshot["tables"]["listes_scolaires"] = Json::array({{{"id", "l1"}, {"op_uuid", "op-l1"}, {"version_enregistrement", 1}, {"ecole", "École Saint-Michel"},
                                                           {"classe", "CM2"}, {"annee_scolaire", "2026-2027"}, {"lignes", "[]"}}});
    answer(app, snapshotRequestOf(app), 200, snapshot, "\"d2\"");
    app.send(goTo("caisse"));
    app.press("caisse-listes");
    // A school list shows as class — school (school year).
    EXPECT_TRUE(app.showsText("CM2 — École Saint-Michel (2026-2027)"));
}

}  // namespace kaldeo::testing
