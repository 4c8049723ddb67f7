#pragma once
// One table of the principal's data as the team host keeps it: each record as its JSON text, in
// list order, with an index by identifier. A snapshot answer joins the texts as they are, so a
// large table goes out without being serialised again on every request, and the table costs about
// the size of its text in memory instead of a tree of values per record. A removed record leaves
// an empty text in its place, so that a removal costs the same in a table of 50,000 records as in
// one of 10; the holes are closed once they make up half of the list.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/json_access.h"

namespace kaldeo::host::lan {

class TableRows {
public:
    // The elements of `records` in order; anything but an array gives an empty table.
    static TableRows fromArray(const Json& records);

    // The record whose "id" is `id`.
    std::optional<Json> find(const std::string& id) const;
    // Replaces the record with the same "id" where it stands, or appends it.
    void put(const Json& record);
    void erase(const std::string& id);

    // Calls `visit` with the text of each record, in list order.
    template <typename Visit>
    void forEachText(Visit visit) const {
        for (const std::string& text : texts_)
            if (!text.empty()) visit(std::string_view(text));
    }

    std::size_t size() const { return texts_.size() - holes_; }
    // Appends the table as a JSON array, of arrayBytes() bytes.
    void writeArray(std::string& out) const;
    std::size_t arrayBytes() const { return textBytes_ + (size() == 0 ? 2 : size() + 1); }

private:
    void closeHoles();

    std::vector<std::string> texts_;                          // "" where a record was removed
    std::unordered_map<std::string, std::size_t> positions_;  // "id" → index in texts_
    std::size_t textBytes_ = 0;                               // the texts' lengths added up
    std::size_t holes_ = 0;
};

}  // namespace kaldeo::host::lan
