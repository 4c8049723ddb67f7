#pragma once
// The interactions both module list benchmarks replay on 50,000 sales, in this order: typing a
// search letter by letter, erasing it, filtering by status, sorting by text, date and number, and
// scrolling half-way down. bench/module_list.mjs performs the same ones through the page.
#include <array>

namespace kaldeo::bench {

struct ListStep {
    const char* label;
    const char* message;
};

inline constexpr std::array<ListStep, 15> listSteps{{
    {"search \"M\"", R"({"type":"searchChanged","valeur":"M"})"},
    {"search \"Mb\"", R"({"type":"searchChanged","valeur":"Mb"})"},
    {"search \"Mbe\"", R"({"type":"searchChanged","valeur":"Mbe"})"},
    {"search \"Mbem\"", R"({"type":"searchChanged","valeur":"Mbem"})"},
    {"search \"Mbemb\"", R"({"type":"searchChanged","valeur":"Mbemb"})"},
    {"search back to \"Mbem\"", R"({"type":"searchChanged","valeur":"Mbem"})"},
    {"search erased", R"({"type":"searchChanged","valeur":""})"},
    {"status \"Acompte versé\"", R"({"type":"statusFilterChanged","valeur":"Acompte versé"})"},
    {"status \"Tous\"", R"({"type":"statusFilterChanged","valeur":"TOUS"})"},
    {"sort by client (text)", R"({"type":"sortBy","colonne":"nom_client"})"},
    {"sort by client, flipped", R"({"type":"sortBy","colonne":"nom_client"})"},
    {"sort by date", R"({"type":"sortBy","colonne":"date_vente"})"},
    {"sort by quantity (number)", R"({"type":"sortBy","colonne":"quantite"})"},
    {"scroll half-way", R"({"type":"listScrolled","premier":25000,"nombre":20,"defilement":1025000})"},
    {"select every row", R"({"type":"toggleAllRows"})"},
}};

}  // namespace kaldeo::bench
