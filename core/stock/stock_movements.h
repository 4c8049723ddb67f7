#pragma once
// The records of the sales or the deliveries table that can move a stock record, filed under the
// name each gives of what it moves (code_article for a sale, code_stock for a delivery): those not
// "Annulée" and validly dated. Filed once for a whole table, then row by row as the table changes,
// so that whoever holds the table finds a stock record's movements without going through every
// record again after a write.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/record_table.h"

namespace kaldeo {

enum class MovementKind { Livraison, Vente };

class MovementsByName {
public:
    struct Entry {
        std::size_t row = 0;
        std::int64_t day = 0;  // days from the civil epoch
        double quantite = 0;   // as the record gives it, positive for a sale too
        bool training = false;
    };

    MovementsByName(MovementKind kind, const RecordTable& table);

    // Files row `row` of `table` as it is now: written, changed or cleared.
    void update(const RecordTable& table, std::size_t row);
    // The movements filed under a name, in no particular order; empty when none.
    const std::vector<Entry>& under(std::string_view name) const;
    MovementKind kind() const { return kind_; }

private:
    MovementKind kind_;
    std::unordered_map<std::string, std::vector<Entry>> byName_;
    std::vector<std::string> nameOfRow_;  // the name each row is filed under, "" for none
};

}  // namespace kaldeo
