/*
 * Checks the store's rules. Deletion markers are merged, capped, removed and read from JSON.
 * Timestamps are written and parsed. Records sent to the store are validated against a module's
 * fields, with a French message on refusal. A stored organisation profile is merged over the
 * defaults, and a country choice sets its currency and mentions.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/iso_time.h"
#include "core/organisation_profile.h"
#include "core/record_input.h"
#include "core/tombstones.h"

namespace kaldeo {
namespace {

// Every marker made here has the same default deletion time and "proprietaire" as the deleter, so
// only the table and the id tell markers apart.
Tombstone marker(std::string table, std::string id, std::string at = "2026-01-01T00:00:00.000Z") {
    return Tombstone{std::move(table), std::move(id), std::move(at), "proprietaire"};
}

// key() joins the table and the id with "|", as the expected lists show.
std::vector<std::string> keysOf(const std::vector<Tombstone>& list) {
    std::vector<std::string> keys;
    for (const Tombstone& t : list) keys.push_back(t.key());
    return keys;
}

// ---- Deletion markers ----

TEST(Tombstones, AKnownKeyIsReplacedInPlaceAndNewKeysGoToTheEnd) {
    const std::vector<Tombstone> stored = {marker("ventes_librairie", "a"), marker("ventes_librairie", "b"),
                                           marker("stocks_librairie", "a")};
    const std::vector<Tombstone> incoming = {marker("stocks_librairie", "c", "2026-02-02T00:00:00.000Z"),
                                             marker("ventes_librairie", "a", "2026-03-03T00:00:00.000Z"),
                                             marker("stocks_librairie", "c", "2026-04-04T00:00:00.000Z")};
    // "ventes_librairie|a" keeps position 0 but takes the incoming time. The two incoming markers
    // for "stocks_librairie|c" end up as one entry at the end.
    const auto merged = mergeTombstones(stored, incoming);
    EXPECT_EQ(keysOf(merged), (std::vector<std::string>{"ventes_librairie|a", "ventes_librairie|b", "stocks_librairie|a",
                                                         "stocks_librairie|c"}));
    EXPECT_EQ(merged[0].deletedAt, "2026-03-03T00:00:00.000Z");
    EXPECT_EQ(merged[3].deletedAt, "2026-04-04T00:00:00.000Z");  // the later of two markers for one key
}

TEST(Tombstones, OnlyTheNewestTwoThousandAreKept) {
    struct Case { std::size_t stored, incoming; };
    // The cases are 2001 new markers with none stored, one over the limit from each side, exactly
    // the limit, and 3000 split evenly.
    for (const Case c : {Case{0, 2001}, Case{2000, 1}, Case{1999, 1}, Case{1500, 1500}}) {
        std::vector<Tombstone> stored, incoming;
        for (std::size_t i = 0; i < c.stored; ++i) stored.push_back(marker("caisse_librairie", "s" + std::to_string(i)));
        for (std::size_t i = 0; i < c.incoming; ++i) incoming.push_back(marker("caisse_librairie", "n" + std::to_string(i)));
        const auto merged = mergeTombstones(stored, incoming);
        const std::size_t total = c.stored + c.incoming;
        ASSERT_EQ(merged.size(), std::min<std::size_t>(total, tombstoneLimit));
        // The oldest kept is the one right after those dropped; the newest is the last incoming.
        const std::size_t dropped = total - merged.size();
        // Example: for 1500 stored and 1500 incoming, 1000 are dropped; since 1000 < 1500, the
        // first kept is "s1000". For 0 stored and 2001 incoming, the first kept is "n1".
        const std::string expectedFirst = dropped < c.stored ? "s" + std::to_string(dropped) : "n" + std::to_string(dropped - c.stored);
        EXPECT_EQ(merged.front().id, expectedFirst);
        EXPECT_EQ(merged.back().id, "n" + std::to_string(c.incoming - 1));
    }
}

TEST(Tombstones, RemoveTakesOnlyTheMatchingMarker) {
    std::vector<Tombstone> list = {marker("ventes_librairie", "a"), marker("stocks_librairie", "a"), marker("ventes_librairie", "b")};
    // A marker is removed only when both the table and the id match exactly, and case counts, so
    // "A" does not match "a".
    EXPECT_FALSE(removeTombstone(list, "caisse_librairie", "a"));
    EXPECT_FALSE(removeTombstone(list, "ventes_librairie", "A"));
    EXPECT_TRUE(removeTombstone(list, "stocks_librairie", "a"));
    // The markers that remain keep their order.
    EXPECT_EQ(keysOf(list), (std::vector<std::string>{"ventes_librairie|a", "ventes_librairie|b"}));
}

TEST(Tombstones, JsonRoundTripSkipsMalformedEntries) {
    const Json list = Json::parse(R"([
        {"table":"ventes_librairie","id":"a","deleted_at":"2026-01-01T00:00:00.000Z","deleted_by":"proprietaire"},
        {"table":"ventes_librairie"}, {"id":"x"}, {"table":1,"id":"x"}, "texte", null,
        {"table":"stocks_librairie","id":"b"}])");
    // Entries without a text "table" and a text "id", strings and null are skipped. A marker with
    // no "deleted_at" is still kept.
    const auto read = tombstonesFromJson(list);
    ASSERT_EQ(keysOf(read), (std::vector<std::string>{"ventes_librairie|a", "stocks_librairie|b"}));
    EXPECT_EQ(read[1].deletedAt, "");
    EXPECT_EQ(tombstonesToJson(read)[0], list[0]);
    // An object rather than an array gives an empty list.
    EXPECT_TRUE(tombstonesFromJson(Json::object()).empty());
}

// ---- Timestamps ----

TEST(IsoTime, WritesTwentyFourCharactersAndReadsThemBack) {
    struct Case { std::int64_t ms; const char* text; };
    // The cases are the epoch, 29 February in 2000 (a leap year) and in 2024, a negative time that
    // falls in 1969, and the last millisecond of year 9999.
    const Case cases[] = {
        {0, "1970-01-01T00:00:00.000Z"},
        {1796102364682, "2026-12-01T05:19:24.682Z"},
        {951782400000, "2000-02-29T00:00:00.000Z"},
        {1709251199999, "2024-02-29T23:59:59.999Z"},
        {-1, "1969-12-31T23:59:59.999Z"},
        {253402300799999, "9999-12-31T23:59:59.999Z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isoTimestamp(c.ms), c.text);
        EXPECT_EQ(parseIsoTimestamp(c.text), c.ms) << c.text;
    }
    // Text order is time order, across every carry from milliseconds to years.
    std::string previous = isoTimestamp(1796102364682 - 1);
    // The times cross a second, the end of 2026-12-01 into 2026-12-02, and the end of 2026 into
    // 2027 (1798761600000 is 2027-01-01T00:00:00.000Z).
    for (std::int64_t ms : {1796102364682, 1796102364999 + 1, 1796169599999, 1796169600000, 1798761599999, 1798761600000}) {
        const std::string text = isoTimestamp(ms);
        EXPECT_LT(previous, text);
        EXPECT_EQ(parseIsoTimestamp(text), ms);
        previous = text;
    }
}

TEST(IsoTime, AnythingButAValidTimestampIsRefused) {
    // Refused: no "Z" or text after it, another separator or a lowercase "t", a comma before the
    // milliseconds, slashes, month or day out of range, 30 February, 29 February in 2025, 31
    // April, hour 24, minute or second 60, a non-digit, a sign in the year, and a negative
    // millisecond field.
    for (const char* text : {"", "2026-12-01T05:19:24.682", "2026-12-01T05:19:24.682Z ", "2026-12-01 05:19:24.682Z",
                             "2026-12-01t05:19:24.682Z", "2026-12-01T05:19:24,682Z", "2026/12/01T05:19:24.682Z",
                             "2026-13-01T05:19:24.682Z", "2026-00-01T05:19:24.682Z", "2026-12-00T05:19:24.682Z",
                             "2026-12-32T05:19:24.682Z", "2026-02-30T05:19:24.682Z", "2025-02-29T05:19:24.682Z",
                             "2026-04-31T05:19:24.682Z", "2026-12-01T24:00:00.000Z", "2026-12-01T05:60:24.682Z",
                             "2026-12-01T05:19:60.682Z", "2026-12-01T05:19:2a.682Z", "+026-12-01T05:19:24.682Z",
                             "2026-12-01T05:19:24.-82Z"})
        EXPECT_FALSE(parseIsoTimestamp(text).has_value()) << text;
}

// ---- What a record sent to the store may look like ----

ModuleDefinition oneFieldOfEachKind() {
    // Eight fields, each of a different FieldType, so each type's check can be hit by one key.
    ModuleDefinition module;
    auto add = [&](std::string cle, std::string libelle, FieldType type) {
        FieldDefinition field;
        field.cle = std::move(cle);
        field.libelle = std::move(libelle);
        field.type = type;
        module.champs.push_back(field);
    };
    add("designation", "Désignation", FieldType::Texte);
    add("categorie", "Catégorie", FieldType::Select);
    add("date_vente", "Date vente", FieldType::Date);
    add("prix", "Prix", FieldType::Montant);
    add("quantite", "Quantité", FieldType::Entier);
    add("total", "Total", FieldType::Calcule);
    add("remise", "Remise", FieldType::Decimal);
    add("livre", "Livré", FieldType::Booleen);
    return module;
}

TEST(RecordInput, WellFormedRecordsAreAccepted) {
    const ModuleDefinition module = oneFieldOfEachKind();
    // Accepted: an empty record, nulls in any field, numeric text in number fields (including a
    // decimal comma, as typed), unknown keys holding simple values, and lengths and a version
    // exactly at their limits.
    const Json accepted[] = {
        Json::object(),
        Json{{"id", "v-1"}, {"op_uuid", "op-1"}, {"designation", "Cahier"}, {"categorie", "Papeterie"}, {"date_vente", "01/12/2026"}},
        Json{{"prix", 1500}, {"quantite", "12"}, {"total", 1.5}, {"remise", "0,5"}, {"livre", true}},  // numeric text while typing
        Json{{"designation", nullptr}, {"prix", nullptr}, {"livre", nullptr}},
        Json{{"champ_libre", 3}, {"autre", "texte"}, {"est_exemple", false}, {"est_formation", true}, {"version_enregistrement", 4}},
        Json{{"designation", std::string(maxRecordTextBytes, 'x')}},
        Json{{"id", std::string(maxIdentifierBytes, 'i')}},
        Json{{"version_enregistrement", maxRecordVersion}},
    };
    // The dump is cut to 200 characters because one record holds a text of maxRecordTextBytes.
    for (const Json& record : accepted) EXPECT_TRUE(validateRecordInput(module, record).ok()) << record.dump().substr(0, 200);
}

TEST(RecordInput, MalformedRecordsAreRefusedWithAFrenchMessage) {
    const ModuleDefinition module = oneFieldOfEachKind();
    Json tooLarge = Json::object();
    // Each of the five texts is at the accepted field limit, so only the size of the whole record
    // can refuse this one.
    for (int i = 0; i < 5; ++i) tooLarge["note" + std::to_string(i)] = std::string(maxRecordTextBytes, 'x');
    struct Case { Json record; std::string message; };
    // A known field is named by its label, and an unknown key by the key itself. A null id is
    // refused although null field values are accepted. The version must be a JSON integer no
    // larger than maxRecordVersion. Number fields, including computed ones, refuse booleans; text,
    // date and select fields refuse numbers; a boolean field refuses text.
    const Case cases[] = {
        {Json::array({1}), "Enregistrement refusé : un objet JSON est attendu."},
        {Json("texte"), "Enregistrement refusé : un objet JSON est attendu."},
        {Json{{"id", 12}}, "Enregistrement refusé : l'identifiant doit être un texte non vide."},
        {Json{{"id", ""}}, "Enregistrement refusé : l'identifiant doit être un texte non vide."},
        {Json{{"id", nullptr}}, "Enregistrement refusé : l'identifiant doit être un texte non vide."},
        {Json{{"id", std::string(maxIdentifierBytes + 1, 'i')}}, "Enregistrement refusé : l'identifiant est trop long."},
        {Json{{"op_uuid", false}}, "Enregistrement refusé : l'identifiant d'opération doit être un texte non vide."},
        {Json{{"designation", Json::object()}}, "Enregistrement refusé : le champ « Désignation » doit être une valeur simple."},
        {Json{{"inconnu", Json::array()}}, "Enregistrement refusé : la valeur « inconnu » doit être une valeur simple."},
        {Json{{"designation", std::string(maxRecordTextBytes + 1, 'x')}}, "Enregistrement refusé : le champ « Désignation » est trop long."},
        {Json{{"est_exemple", "oui"}}, "Enregistrement refusé : la valeur « est_exemple » doit être vrai ou faux."},
        {Json{{"est_formation", 1}}, "Enregistrement refusé : la valeur « est_formation » doit être vrai ou faux."},
        {Json{{"version_enregistrement", "2"}}, "Enregistrement refusé : la version doit être un nombre entier."},
        {Json{{"version_enregistrement", 2.5}}, "Enregistrement refusé : la version doit être un nombre entier."},
        {Json{{"version_enregistrement", maxRecordVersion + 1}}, "Enregistrement refusé : la version est trop grande."},
        {Json{{"version_enregistrement", ~std::uint64_t{0}}}, "Enregistrement refusé : la version est trop grande."},
        {Json{{"prix", true}}, "Enregistrement refusé : le champ « Prix » doit être un nombre."},
        {Json{{"total", false}}, "Enregistrement refusé : le champ « Total » doit être un nombre."},
        {Json{{"designation", 12}}, "Enregistrement refusé : le champ « Désignation » doit être un texte."},
        {Json{{"date_vente", 20261201}}, "Enregistrement refusé : le champ « Date vente » doit être un texte."},
        {Json{{"categorie", true}}, "Enregistrement refusé : le champ « Catégorie » doit être un texte."},
        {Json{{"livre", "oui"}}, "Enregistrement refusé : le champ « Livré » doit être vrai ou faux."},
        {tooLarge, "Enregistrement refusé : l'enregistrement est trop volumineux."},
    };
    for (const Case& c : cases) {
        const auto verdict = validateRecordInput(module, c.record);
        // ASSERT stops here if a record was wrongly accepted, so error() is never read on an
        // accepted verdict.
        ASSERT_FALSE(verdict.ok()) << c.message;
        EXPECT_EQ(verdict.error().message, c.message);
    }
}

// ---- Organisation profile ----

TEST(OrganisationProfile, StoredKeysWinOverTheDefaultsKeyByKey) {
    const Json defaults = defaultOrganisationProfile();
    // Null, an array, a string and an empty object all give exactly the defaults.
    for (const Json& nothing : {Json(), Json::array(), Json("structure"), Json::object()}) EXPECT_EQ(mergeOrganisationProfile(nothing), defaults);

    const Json stored{{"nomOrganisme", "Librairie du Plateau"}, {"villeSignature", ""}, {"logoDataUrl", "data:image/png;base64,AA"}};
    const Json merged = mergeOrganisationProfile(stored);
    EXPECT_EQ(merged["nomOrganisme"], "Librairie du Plateau");
    // An empty text is kept rather than replaced by the default.
    EXPECT_EQ(merged["villeSignature"], "");  // an empty text is a stored choice, not a gap
    EXPECT_EQ(merged["logoDataUrl"], stored["logoDataUrl"]);
    for (const auto& [key, value] : defaults.items())
        if (!stored.contains(key)) {
            EXPECT_EQ(merged[key], value) << key;
        }
    // Exactly one stored key is not among the defaults, and it is kept as an extra key.
    EXPECT_EQ(merged.size(), defaults.size() + 1);
}

TEST(OrganisationProfile, ChoosingACountrySetsItsCurrencyAndReplacesTheMentions) {
    struct Case { const char* code; const char* paysCode; const char* devise; const char* mentions; };
    // An unknown code or an empty one falls back to "CG". The mentions become the country name
    // followed by a currency line that gives the currency code in brackets.
    const Case cases[] = {
        {"CD", "CD", "CDF", "République démocratique du Congo\nDevise : CDF (CDF)"},
        {"SN", "SN", "FCFA", "Sénégal\nDevise : FCFA (XOF)"},
        {"XX", "CG", "FCFA", "République du Congo\nDevise : FCFA (XAF)"},
        {"", "CG", "FCFA", "République du Congo\nDevise : FCFA (XAF)"},
    };
    for (const Case& c : cases) {
        Json profile = mergeOrganisationProfile(Json{{"nomOrganisme", "Librairie du Plateau"}, {"mentionsDroite", "saisi à la main"}});
        chooseCountry(profile, c.code);
        EXPECT_EQ(profile["paysCode"], c.paysCode) << c.code;
        EXPECT_EQ(profile["devise"], c.devise) << c.code;
        // The hand-typed "mentionsDroite" is overwritten, while the other stored keys stay.
        EXPECT_EQ(profile["mentionsDroite"], c.mentions) << c.code;
        EXPECT_EQ(profile["nomOrganisme"], "Librairie du Plateau");
    }
}

}  // namespace
}  // namespace kaldeo
