#pragma once
// Declarative description of the five business modules: their fields, list columns, default sort,
// indicator cards, documents and example records. Everything generic (store, lists, forms,
// documents, exchange) walks these values instead of naming business fields.
#include <string>
#include <vector>

#include "core/json_access.h"

namespace kaldeo {

enum class FieldType { Texte, Textarea, Select, Statut, Montant, Entier, Decimal, Date, Calcule, Reference, Booleen };

// Value given to a field when a new record is started.
enum class AutoRule {
    None,
    Code,   // "{prefixe}-{year}-{last four digits of the time in ms}"
    Today,  // today's date as DD/MM/YYYY
};

// Formula of a computed field; operands are field keys of the same record, read as numbers with
// a missing, empty or non-numeric value counting as 0.
struct Formula {
    enum class Kind {
        Product,           // max(0, a × b)
        ProductRemainder,  // max(0, max(0, a × b) − c)
        Difference,        // a − b
        FromRecords,       // follows from other tables' records (the theoretical stock): never
                           // stored, never typed, written beside the record by whoever lists it
    };
    Kind kind = Kind::Product;
    std::string a, b, c;
};

struct FieldDefinition {
    std::string cle;
    std::string libelle;
    FieldType type = FieldType::Texte;
    bool obligatoire = false;
    bool court = false;
    AutoRule autoRule = AutoRule::None;
    std::string prefixe;               // for AutoRule::Code
    std::vector<std::string> options;  // select / statut choices, first is the default
    std::string reference;             // referenced table of a reference field
    Formula calcule;                   // meaningful only for FieldType::Calcule

    bool followsOtherRecords() const { return type == FieldType::Calcule && calcule.kind == Formula::Kind::FromRecords; }
};

struct Indicator {
    enum class Kind {
        SumExceptCancelled,  // sum of `champ` over records whose statut is not exactly "Annulée"
        CountWithStatus,     // count of records whose statut is exactly `statut`
        CountAll,            // count of all records
        StockAlert,          // statut exactly "Stock bas", or the stock <= seuil_alerte, the stock
                             // being stock_theorique where the row has it, else quantite_stock
        StockValue,          // sum of valeur_theorique (valeur_stock where a row has none) over
                             // records whose statut is not exactly "Annulée"
    };
    std::string libelle;
    bool estMontant = false;
    Kind kind = Kind::CountAll;
    std::string champ;
    std::string statut;
};

struct DocumentDescriptor {
    std::string id;
    std::string nom;
    std::string format = "A4";
    bool signable = true;
};

struct DefaultSort {
    std::string colonne;
    std::string sens;  // "asc" or "desc"
};

struct ModuleDefinition {
    std::string id;
    std::string nom;
    std::string nomCourt;
    std::string icone;
    std::string table;
    std::string objetCentral;
    std::vector<FieldDefinition> champs;
    std::vector<std::string> colonnes;
    DefaultSort triDefaut;
    std::vector<Indicator> indicateurs;
    std::vector<DocumentDescriptor> documents;
    std::vector<Json> exemples;  // partial records, without metadata nor computed fields

    const FieldDefinition* field(std::string_view cle) const;
    const FieldDefinition* statusField() const;
};

}  // namespace kaldeo
