#pragma once
// The offline help: the fixed "Prise en main" cards and one guide per module, generated from its
// definition. Texts are runs so that the screen can set some words in bold.
#include <array>
#include <string>
#include <vector>

#include "core/catalogue/module_definition.h"

namespace kaldeo {

struct TextRun {
    std::string texte;
    bool gras = false;
    friend bool operator==(const TextRun&, const TextRun&) = default;
};
using RichText = std::vector<TextRun>;

// Plain text of runs, for tests and accessible labels.
std::string plainText(const RichText& text);

struct GettingStartedCard {
    std::string titre;  // "1. Travail 100 % hors ligne et données locales"
    RichText paragraphe;
};
const std::vector<GettingStartedCard>& gettingStartedCards();

struct ModuleHelpTopic {
    std::string bouton;   // the topic button: nomCourt, or nom when empty
    std::string titre;    // "Module : {nom}"
    RichText ligne;       // "Objet géré : {objetCentral} · Document associé : {document}."
    std::array<RichText, 4> etapes;
    std::string ouvrir;   // "Ouvrir {nom}"
};
ModuleHelpTopic moduleHelpTopic(const ModuleDefinition& module);

}  // namespace kaldeo
