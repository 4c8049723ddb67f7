#pragma once
// Sales records for the list benchmarks, generated deterministically: the same count always
// gives the same records, as the store hands them to the module screen (keys in the store's
// order, latest modified first, the three oldest being the seeded examples). Each record takes
// about 630 bytes of JSON. Shared by list_bench and by sales_fixture, which prints them for the
// browser benchmark.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/calendar.h"
#include "core/iso_time.h"
#include "core/json_access.h"
#include "core/record_stamp.h"

namespace kaldeo::bench {

// SplitMix64: a small generator whose output is the same on every platform.
class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
    template <std::size_t N>
    std::string_view pick(const std::string_view (&choices)[N]) {
        return choices[next() % N];
    }

private:
    std::uint64_t state_;
};

inline std::string uuidFrom(SplitMix& random) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string uuid;
    std::uint64_t bits = random.next(), more = random.next();
    for (int i = 0; i < 32; ++i) {
        if (i == 8 || i == 12 || i == 16 || i == 20) uuid += '-';
        std::uint64_t& source = i < 16 ? bits : more;
        char digit = hex[source & 0xF];
        source >>= 4;
        if (i == 12) digit = '4';
        if (i == 16) digit = hex[8 + (source & 0x3)];
        uuid += digit;
    }
    return uuid;
}

// One sale; `exampleNumber` is 1 to 3 for the seeded examples and 0 for the others.
inline Json saleRecord(SplitMix& random, std::int64_t modifiedMs, int exampleNumber) {
    static constexpr std::string_view profils[] = {"Parent d'élève / Rentrée scolaire", "Bureau / Entreprise / Administration",
                                                   "Établissement scolaire", "Lecteur / Client comptoir"};
    // "mbemb" appears in one name in thirty, and nowhere else.
    static constexpr std::string_view noms[] = {
        "Mbemba",  "Ngoma",   "Massamba", "Loubaki",   "Okemba", "Nkounkou", "Moukouri", "Bouanga", "Samba",    "Kissita",
        "Malonga", "Tchicaya", "Ngouabi", "Miakassissa", "Dzon", "Ibara",    "Ondongo",  "Itoua",   "Mabiala",  "Bakala",
        "Nzaba",   "Kiminou", "Mavoungou", "Ebaka",    "Ossete", "Goma",     "Poaty",    "Batchi",  "Moussa",   "Diallo"};
    static constexpr std::string_view prenoms[] = {"Aimée", "Brice", "Chancelvie", "Dieudonné", "Élodie", "Fortuné", "Grâce", "Hervé"};
    static constexpr std::string_view classes[] = {"CP", "CE1", "CM2", "6e", "3e", "2nde", "1re", "Terminale S"};
    static constexpr std::string_view bureaux[] = {"Cabinet Comptable", "Société", "Mairie de", "Ambassade", "ONG", "Pharmacie"};
    static constexpr std::string_view ecoles[] = {"École Primaire", "Collège Privé", "Lycée", "Institut"};
    static constexpr std::string_view modes[] = {"Espèces", "MTN Mobile Money", "Airtel Money", "Orange Money", "Wave"};
    static constexpr std::string_view statuts[] = {"Payée & Retirée", "Payée & Retirée", "Payée & Retirée", "Liste réservée",
                                                   "Acompte versé", "Facture bureau à terme"};
    static constexpr std::string_view notes[] = {
        "Manuels plastifiés au comptoir avant remise aux parents.",
        "Reliquat réglé en fin de mois sur facture cachetée A4.",
        "Lot cahiers 200 p. remis au surveillant général avec bon signé.",
        "Client fidèle : remise accordée sur les fournitures de la liste.",
        "Livraison à domicile prévue samedi matin, quartier Poto-Poto.",
        "Commande complétée après réassort des manuels de mathématiques.",
        "Paiement confirmé par SMS opérateur, reçu remis au client.",
        "Liste scolaire incomplète : deux manuels en attente d'arrivage.",
        "", "", "", "",
    };
    static constexpr int prix[] = {500, 750, 1200, 2500, 3500, 4600, 6000, 7000, 15500, 20500};

    const int profil = random.below(4);
    const std::string nom(random.pick(noms));
    std::string client;
    switch (profil) {
        case 0: client = "Famille " + nom + " — Liste " + std::string(random.pick(classes)); break;
        case 1: client = std::string(random.pick(bureaux)) + " " + nom; break;
        case 2: client = std::string(random.pick(ecoles)) + " " + nom; break;
        default: client = std::string(random.pick(prenoms)) + " " + nom; break;
    }
    const int quantite = 1 + random.below(random.below(4) == 0 ? 40 : 6);
    const int prixUnitaire = prix[random.below(10)];
    const int total = quantite * prixUnitaire;
    const int kind = random.below(10);
    const int verse = kind < 6 ? total : kind < 9 ? total / 2 / 100 * 100 : 0;
    const std::string statut = random.below(33) == 0 ? "Annulée" : std::string(random.pick(statuts));
    const std::int64_t createdMs = modifiedMs - (random.below(3) == 0 ? random.below(30) * 86400000ll : 0) - random.below(600000);

    // Drawn in this order so that a seed always gives the same records.
    std::string id = exampleNumber > 0 ? "ex-module2-" + std::to_string(exampleNumber) : uuidFrom(random);
    std::string op = uuidFrom(random);
    const int version = 1 + random.below(3);
    Json record{{"numero_facture", "VEN-" + std::to_string(civilDateFromEpochMs(createdMs, 60).year) + "-" +
                                       std::to_string(1000 + createdMs % 9000)},
                {"date_vente", formatDdMmYyyy(civilDateFromEpochMs(createdMs, 60))},
                {"profil_client", profils[profil]},
                {"nom_client", client},
                {"code_article", "LIV-LBR-" + std::to_string(1000 + random.below(60)).substr(1)},
                {"quantite", quantite},
                {"prix_unitaire", prixUnitaire},
                {"montant_total", total},
                {"montant_verse", verse},
                {"reste_a_payer", total - verse},
                {"mode_paiement", random.pick(modes)},
                {"statut", statut},
                {"observations", random.pick(notes)}};
    stampRecord(record, RecordStamp{std::move(id), std::move(op), version, isoTimestamp(createdMs), isoTimestamp(modifiedMs),
                                    exampleNumber > 0, false});
    return record;
}

// Sales generated one by one; larger counts repeat them.
inline constexpr std::size_t distinctSales = 50000;

// `count` sales as a JSON array, latest modified first, spread over the time before 1 December
// 2026 at about fifteen minutes apart. Beyond distinctSales, the first distinctSales are repeated
// (examples included, as ordinary sales) under new ids and operation ids.
inline std::string salesRecordsJson(std::size_t count) {
    SplitMix random(20261201);
    std::int64_t modifiedMs = 1796148000000;  // 2026-12-01T18:00:00Z
    const std::size_t distinct = count < distinctSales ? count : distinctSales;
    std::vector<Json> sales;
    sales.reserve(distinct);
    std::string out = "[";
    for (std::size_t n = 0; n < distinct; ++n) {
        if (n > 0) out += ',';
        sales.push_back(saleRecord(random, modifiedMs, n + 3 >= distinct ? static_cast<int>(distinct - n) : 0));
        out += dumpJson(sales.back());
        modifiedMs -= 300000 + random.below(1200000);
    }
    for (std::size_t n = distinct; n < count; ++n) {
        Json copy = sales[n % distinct];
        const std::string copyTag = "-copie" + std::to_string(n / distinct);
        copy["id"] = textOr(copy, "id") + copyTag;
        copy["op_uuid"] = textOr(copy, "op_uuid") + copyTag;
        copy["est_exemple"] = false;
        out += ',' + dumpJson(copy);
    }
    out += ']';
    return out;
}

}  // namespace kaldeo::bench
