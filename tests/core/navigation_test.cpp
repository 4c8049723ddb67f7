/*
 * Tests the navigation core, which works as free functions over plain values. pushHistory and
 * popHistory keep a back-stack in a vector the caller owns. describeScreen and screenFromKey read
 * the per-screen table. permissionsForRole feeds mayOpenScreen together with a secondary-session
 * flag. layoutForWidth, isCompactScreen and isOnScreenKeyboardOpen classify a Viewport. Most tests
 * loop over a table of cases under SCOPED_TRACE, so a new case is one more row and a failure names
 * its row.
 */
#include <gtest/gtest.h>

#include "core/navigation.h"

using namespace kaldeo;

namespace {
// Module entries carry a module id and other screens get an empty id, so two module entries differ
// only by their id.
NavigationEntry module(std::string id) { return {Screen::Module, std::move(id)}; }
NavigationEntry screen(Screen s) { return {s, {}}; }
}  // namespace

// The arguments are (history, entry being left, target). The entry being left is what gets pushed,
// here Accueil and then module1, so the newest entry sits at the back.
TEST(History, PushSkipsTheEntryBeingLeftWhenItIsTheTarget) {
    std::vector<NavigationEntry> history;
    // Leaving module1 for module1 records nothing, so reopening the current screen adds no back
    // step.
    pushHistory(history, module("module1"), module("module1"));
    EXPECT_TRUE(history.empty());
    pushHistory(history, screen(Screen::Accueil), module("module1"));
    pushHistory(history, module("module1"), module("module2"));
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history.back(), module("module1"));
}

// Forty-one pushes, m0 to m40, meet a cap of forty. The oldest entry, m0, drops off the front,
// which leaves m1 first and m40 last.
TEST(History, KeepsOnlyTheLastFortyEntries) {
    std::vector<NavigationEntry> history;
    for (int i = 0; i < 41; ++i) pushHistory(history, module("m" + std::to_string(i)), module("m" + std::to_string(i + 1)));
    ASSERT_EQ(history.size(), 40u);
    EXPECT_EQ(history.front(), module("m1"));
    EXPECT_EQ(history.back(), module("m40"));
}

// The second argument is the current screen. Entries pop newest first, an empty history then
// offers Accueil, and nothing comes back only when the current screen is already Accueil.
TEST(History, PopReturnsTheLastEntryOrHomeOrNothing) {
    std::vector<NavigationEntry> history{screen(Screen::Aide), module("module3")};
    EXPECT_EQ(popHistory(history, Screen::Apropos), module("module3"));
    EXPECT_EQ(popHistory(history, Screen::Module), screen(Screen::Aide));
    EXPECT_EQ(popHistory(history, Screen::Aide), screen(Screen::Accueil));
    EXPECT_EQ(popHistory(history, Screen::Accueil), std::nullopt);
}

TEST(Screens, TableMatchesKeysAndAdministrativeRights) {
    EXPECT_EQ(describeScreen(Screen::Journal).titreDefaut, "Journal d'audit SHA-256");
    EXPECT_EQ(screenFromKey("equipe"), Screen::Equipe);
    EXPECT_EQ(screenFromKey("inconnu"), std::nullopt);
    EXPECT_TRUE(describeScreen(Screen::Module).afficherBarreInferieure);
    EXPECT_FALSE(describeScreen(Screen::Accueil).afficherBarreContextuelle);

    // Each row gives a role code, whether the session is secondary, and the expected access to
    // Equipe, Journal, Parametres and Caisse. A secondary session loses the first three even for
    // proprietaire, while Caisse still follows the role. The unknown code bleu gets the same as
    // lecteur.
    struct Case { const char* role; bool secondary; bool equipe, journal, parametres, caisse; };
    const Case cases[] = {
        {"proprietaire", false, true, true, true, true},   {"gestionnaire", false, false, true, false, true},
        {"operateur", false, false, false, false, true},   {"lecteur", false, false, false, false, false},
        {"bleu", false, false, false, false, false},       {"proprietaire", true, false, false, false, true},
        {"operateur", true, false, false, false, true},    {"lecteur", true, false, false, false, false},
    };
    for (const Case& c : cases) {
        const RolePermissions rights = permissionsForRole(c.role);
        SCOPED_TRACE(std::string(c.role) + (c.secondary ? " secondaire" : ""));
        EXPECT_EQ(mayOpenScreen(Screen::Equipe, rights, c.secondary), c.equipe);
        EXPECT_EQ(mayOpenScreen(Screen::Journal, rights, c.secondary), c.journal);
        EXPECT_EQ(mayOpenScreen(Screen::Parametres, rights, c.secondary), c.parametres);
        EXPECT_EQ(mayOpenScreen(Screen::Caisse, rights, c.secondary), c.caisse);
        // Aide is open in every row, whatever the role or session.
        EXPECT_TRUE(mayOpenScreen(Screen::Aide, rights, c.secondary));
    }
}

TEST(Roles, LabelsRightsAndWhoMayBeGivenThem) {
    // Empty and wrong-case codes fall back to the Lecteur label with no rights. Unlike lecteur
    // itself, they are not collaborator roles, and proprietaire is the only listed role that is
    // not one.
    struct Case { const char* code; const char* label; bool ecrire, supprimer, equipe; bool collaborator; };
    const Case cases[] = {
        {"proprietaire", "Propriétaire", true, true, true, false},
        {"gestionnaire", "Gestionnaire", true, true, false, true},
        {"operateur", "Opérateur", true, false, false, true},
        {"lecteur", "Lecteur", false, false, false, true},
        {"", "Lecteur", false, false, false, false},               // no role reads only
        {"Proprietaire", "Lecteur", false, false, false, false},   // codes are exact
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(roleLabel(c.code), c.label);
        const RolePermissions rights = permissionsForRole(c.code);
        EXPECT_EQ(rights.peutEcrire, c.ecrire);
        EXPECT_EQ(rights.peutSupprimer, c.supprimer);
        EXPECT_EQ(rights.peutGererEquipe, c.equipe);
        EXPECT_EQ(isCollaboratorRole(c.code), c.collaborator);
    }
    // Every code in roleTable maps back to its own role, so the table and the lookup cannot
    // disagree.
    for (const RoleEntry& entry : roleTable()) EXPECT_EQ(roleFromCode(entry.code), entry.role);
}

TEST(Viewport, LayoutsCompactScreenAndKeyboardMark) {
    // Layout depends on width alone: below 640 it is Phone, from 640 to 1023 Tablet, and from 1024
    // Desktop. A Tablet width counts as compact only with a coarse pointer and a short landscape
    // shape: 844 by 390 does, while 921 wide or 501 high does not. The keyboard mark needs a width
    // under 640 plus either text focus or a visual height under 78 % of the height. Since 800 ×
    // 0.78 = 624, a visual height of 620 sets the mark and 624 does not.
    struct Case { int width, height; bool coarse; int visual; bool textFocus; Layout layout; bool compact, keyboard; };
    const Case cases[] = {
        {390, 844, true, 844, false, Layout::Phone, true, false},
        {639, 900, false, 900, false, Layout::Phone, true, false},
        {640, 900, false, 900, false, Layout::Tablet, false, false},
        {1023, 700, false, 700, false, Layout::Tablet, false, false},
        {1024, 700, false, 700, false, Layout::Desktop, false, false},
        {844, 390, true, 390, false, Layout::Tablet, true, false},    // phone held sideways
        {921, 390, true, 390, false, Layout::Tablet, false, false},
        {844, 501, true, 501, false, Layout::Tablet, false, false},
        {844, 390, false, 390, false, Layout::Tablet, false, false},  // fine pointer: a small window
        {390, 800, true, 620, false, Layout::Phone, true, true},      // 620 < 78 % of 800
        {390, 800, true, 624, false, Layout::Phone, true, false},     // exactly 78 %
        {390, 800, true, 800, true, Layout::Phone, true, true},       // text input focused
        {700, 800, true, 300, true, Layout::Tablet, false, false},    // never at 640 px and wider
    };
    for (const Case& c : cases) {
        const Viewport viewport{c.width, c.height, c.coarse, c.visual, c.textFocus};
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        EXPECT_EQ(layoutForWidth(c.width), c.layout);
        EXPECT_EQ(isCompactScreen(viewport), c.compact);
        EXPECT_EQ(isOnScreenKeyboardOpen(viewport), c.keyboard);
    }
}
