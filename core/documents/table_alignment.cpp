/*
 * Reads, edits, stores and resolves each module's table alignment settings. Stored text is parsed
 * and the module's member is normalised into a ModuleAlignment whose maps hold only entries with
 * at least one valid member. The set* functions return edited copies. storeModuleAlignment writes
 * the normalised form back into the whole object and keeps the other modules' members. At draw
 * time resolveColumnAlignment fills every member from the column entry or from the defaults, and
 * resolveCellAlignment lays the cell's own entry over that result.
 */
#include "core/documents/table_alignment.h"

#include <algorithm>
#include <utility>

namespace kaldeo {

namespace {

// A member's text read by `parse`; nothing when it is missing or not one of its words.
template <class Parse>
auto wordAt(const Json& object, std::string_view key, Parse parse) -> decltype(parse(std::string_view{})) {
    // A missing text leaves the member unset; otherwise the parser alone decides whether the word
    // is one of its values.
    const auto text = textAt(object, key);
    if (!text) return std::nullopt;
    return parse(*text);
}

// An entry with no member carries nothing. readEntries and entriesJson drop such entries, so they
// are never written to the stored text.
bool isEmpty(const CellAlignment& alignment) { return !alignment.h && !alignment.v && !alignment.pad; }

// Only the members set in partial replace the entry's. Unset members of partial leave the existing
// ones as they are, so this path cannot clear a member.
void overwrite(CellAlignment& entry, const CellAlignment& partial) {
    if (partial.h) entry.h = partial.h;
    if (partial.v) entry.v = partial.v;
    if (partial.pad) entry.pad = partial.pad;
}

using Entries = std::map<std::string, CellAlignment, std::less<>>;

// Values that yield no valid member are skipped, so a map read from storage never holds an empty
// entry.
Entries readEntries(const Json& settings, std::string_view key) {
    Entries entries;
    if (const Json* object = objectAt(settings, key))
        for (const auto& [entryKey, value] : object->items())
            if (const CellAlignment entry = readCellAlignment(value); !isEmpty(entry)) entries.emplace(entryKey, entry);
    return entries;
}

// Empty entries are filtered again because the set* calls can create them through map operator[]
// before storing.
Json entriesJson(const Entries& entries) {
    Json object = Json::object();
    for (const auto& [key, entry] : entries)
        if (!isEmpty(entry)) object[key] = cellAlignmentJson(entry);
    return object;
}

const CellAlignment* entryAt(const Entries& entries, std::string_view key) {
    const auto found = entries.find(key);
    return found == entries.end() ? nullptr : &found->second;
}

std::string lowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lowered;
}

bool containsAny(std::string_view key, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(), [&](std::string_view word) { return key.find(word) != std::string_view::npos; });
}

// Bytes of 0x80 and above count as identifier characters, so a UTF-8 letter right after "id" keeps
// the key from reading as an id.
bool isIdentifierChar(char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || byte >= 0x80;
}

// Keys of codes and references: "code_article", "numero_facture", "id", "id-client"…
bool namesAReference(std::string_view key) {
    const auto first = key.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return false;
    key = key.substr(first, key.find_last_not_of(" \t\r\n") - first + 1);
    // A prefix match only: "codex" matches through "code" and "numerique" through "num".
    for (std::string_view prefix : {"code", "ref", "reference", "numero", "num", "matricule", "immatriculation", "prefixe", "identifiant"})
        if (key.starts_with(prefix)) return true;
    // "id" needs a boundary after it: "id" and "id-client" match, while "idee" does not, since 'e'
    // is an identifier character.
    return key.starts_with("id") && (key.size() == 2 || !isIdentifierChar(key[2]));
}

}  // namespace

// Reserves the exact length, two bytes for "::". For example, record "r7" and field "prix" give
// "r7::prix".
std::string cellKey(std::string_view recordId, std::string_view fieldKey) {
    std::string key;
    key.reserve(recordId.size() + 2 + fieldKey.size());
    return key.append(recordId).append("::").append(fieldKey);
}

CellAlignment readCellAlignment(const Json& value) {
    // Each member is kept only when it is present as text and accepted by its parser, so {"h":
    // "right", "v": 3} reads as h = right alone.
    return CellAlignment{wordAt(value, "h", parseHorizontalAlignment), wordAt(value, "v", parseVerticalAlignment), wordAt(value, "pad", parseDensity)};
}

Json cellAlignmentJson(const CellAlignment& alignment) {
    Json object = Json::object();
    if (alignment.h) object["h"] = std::string(alignmentValue(*alignment.h));
    if (alignment.v) object["v"] = std::string(alignmentValue(*alignment.v));
    if (alignment.pad) object["pad"] = std::string(densityValue(*alignment.pad));
    return object;
}

ModuleAlignment normaliseModuleAlignment(const Json& value) {
    return ModuleAlignment{wordAt(value, "densiteGlobale", parseDensity).value_or(Density::Normal), readEntries(value, "colonnes"),
                           readEntries(value, "cellules")};
}

Json moduleAlignmentJson(const ModuleAlignment& settings) {
    return Json{{"densiteGlobale", std::string(densityValue(settings.densiteGlobale))},
                {"colonnes", entriesJson(settings.colonnes)},
                {"cellules", entriesJson(settings.cellules)}};
}

// Any failure gives the default settings: no stored text, text that does not parse, or no member
// for moduleId.
ModuleAlignment readModuleAlignment(const std::optional<std::string>& stored, std::string_view moduleId) {
    const auto parsed = stored ? parseJson(*stored) : std::nullopt;
    const Json* settings = parsed ? member(*parsed, moduleId) : nullptr;
    return settings ? normaliseModuleAlignment(*settings) : ModuleAlignment{};
}

// A stored value that is not an object is replaced by an empty object, so only in that case are
// the other modules' settings dropped.
StoredAlignment storeModuleAlignment(const std::optional<std::string>& stored, std::string_view moduleId, const ModuleAlignment& settings) {
    auto whole = stored ? parseJson(*stored) : std::nullopt;
    if (!whole || !whole->is_object()) whole = Json::object();
    const Json normalised = moduleAlignmentJson(settings);
    (*whole)[std::string(moduleId)] = normalised;
    // Returns the settings read back from the JSON just written. The caller's copy then matches
    // what a later readModuleAlignment gives, with empty entries already dropped.
    return {normaliseModuleAlignment(normalised), dumpJson(*whole)};
}

StoredAlignment resetModuleAlignment(const std::optional<std::string>& stored, std::string_view moduleId) {
    return storeModuleAlignment(stored, moduleId, ModuleAlignment{});
}

ModuleAlignment setCellAlignment(ModuleAlignment settings, std::string_view recordId, std::string_view fieldKey, const CellAlignment& partial) {
    // operator[] creates the cell entry when it is missing. If partial is empty, the new entry
    // stays empty until storing drops it.
    overwrite(settings.cellules[cellKey(recordId, fieldKey)], partial);
    return settings;
}

ModuleAlignment setColumnAlignment(ModuleAlignment settings, std::string_view fieldKey, const CellAlignment& partial) {
    overwrite(settings.colonnes[std::string(fieldKey)], partial);
    return settings;
}

ModuleAlignment setDensity(ModuleAlignment settings, Density density) {
    settings.densiteGlobale = density;
    return settings;
}

CellAlignment resolveAlignment(const ModuleAlignment& settings, std::string_view recordId, std::string_view fieldKey, FieldType type) {
    return resolveCellAlignment(settings, recordId, fieldKey, resolveColumnAlignment(settings, fieldKey, type));
}

CellAlignment resolveColumnAlignment(const ModuleAlignment& settings, std::string_view fieldKey, FieldType type) {
    const CellAlignment none;
    const CellAlignment* column = entryAt(settings.colonnes, fieldKey);
    const CellAlignment& shared = column ? *column : none;
    // Example: a Montant field whose column entry is {v: top} resolves to right, top and the
    // module's density.
    return CellAlignment{
        shared.h ? shared.h : defaultHorizontalAlignment(fieldKey, type),
        shared.v ? shared.v : VerticalAlignment::Middle,
        shared.pad ? shared.pad : settings.densiteGlobale,
    };
}

CellAlignment resolveCellAlignment(const ModuleAlignment& settings, std::string_view recordId, std::string_view fieldKey, const CellAlignment& resolved) {
    const CellAlignment* cell = settings.cellules.empty() ? nullptr : entryAt(settings.cellules, cellKey(recordId, fieldKey));
    if (!cell) return resolved;
    return CellAlignment{cell->h ? cell->h : resolved.h, cell->v ? cell->v : resolved.v, cell->pad ? cell->pad : resolved.pad};
}

std::size_t customisationCount(const ModuleAlignment& settings) {
    // Counts the entries as they sit in the maps, including empty ones that set* calls created
    // before storing.
    return settings.cellules.size() + settings.colonnes.size() + (settings.densiteGlobale != Density::Normal ? 1 : 0);
}

HorizontalAlignment defaultHorizontalAlignment(std::string_view fieldKey, FieldType type) {
    const std::string key = lowerAscii(fieldKey);
    if (type == FieldType::Montant || type == FieldType::Decimal || type == FieldType::Entier) return HorizontalAlignment::Right;
    // Computed fields match a wider word list than other types, one that adds rates, marks and
    // counts. For example, Texte "prix_negocie" and Calcule "taux_remise" are both right-aligned.
    if (type == FieldType::Calcule
            ? containsAny(key, {"total", "reste", "valeur", "montant", "cout", "recette", "solde", "net", "brut", "prix", "part", "ecart",
                                "arriere", "avance", "moyenne", "note", "taux", "qte", "quantite", "nb", "nombre"})
            : containsAny(key, {"montant", "prix", "total", "reste", "solde", "tarif", "cout", "recette", "salaire", "frais", "ecolage",
                                "acompte", "versement", "qte", "quantite", "moyenne"}))
        return HorizontalAlignment::Right;
    // Centring applies only after the right-alignment checks fail: Date and Statut types,
    // reference-like keys, and keys containing date, statut or etat.
    if (type == FieldType::Date || type == FieldType::Statut || namesAReference(key) || containsAny(key, {"date", "statut", "etat"}))
        return HorizontalAlignment::Center;
    return HorizontalAlignment::Left;
}

}  // namespace kaldeo
