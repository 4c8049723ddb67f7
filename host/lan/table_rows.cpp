/*
 * Keeps texts_, positions_, textBytes_ and holes_ in step: put and erase adjust the byte total and
 * the index together, erase leaves an empty text instead of shifting the vector, and closeHoles
 * compacts it and remaps every index.
 */
#include "host/lan/table_rows.h"

namespace kaldeo::host::lan {

TableRows TableRows::fromArray(const Json& records) {
    TableRows rows;
    if (!records.is_array()) return rows;
    rows.texts_.reserve(records.size());
    for (const Json& record : records) rows.put(record);
    return rows;
}

std::optional<Json> TableRows::find(const std::string& id) const {
    const auto found = positions_.find(id);
    if (found == positions_.end()) return std::nullopt;
    return parseJson(texts_[found->second]);
}

void TableRows::put(const Json& record) {
    std::string text = dumpJson(record);
    // The new text is counted first; when it replaces a record, the old text's length is taken
    // back below, so textBytes_ stays the sum of the texts in place.
    textBytes_ += text.size();
    const auto id = textAt(record, "id");
    // A record without a text "id" is appended but never indexed, so find and erase cannot reach
    // it and a later put never replaces it.
    if (!id) {
        texts_.push_back(std::move(text));
        return;
    }
    if (const auto found = positions_.find(*id); found != positions_.end()) {
        textBytes_ -= texts_[found->second].size();
        texts_[found->second] = std::move(text);
        return;
    }
    positions_.emplace(*id, texts_.size());
    texts_.push_back(std::move(text));
}

void TableRows::erase(const std::string& id) {
    const auto found = positions_.find(id);
    if (found == positions_.end()) return;
    std::string& text = texts_[found->second];
    textBytes_ -= text.size();
    std::string().swap(text);
    positions_.erase(found);
    ++holes_;
    // Compaction needs more than 64 holes and more than half the slots: with 200 slots it runs at
    // the 101st hole.
    if (holes_ > 64 && holes_ * 2 > texts_.size()) closeHoles();
}

void TableRows::closeHoles() {
    std::vector<std::size_t> moved(texts_.size());  // old index → new index
    std::size_t kept = 0;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        // A hole's entry in moved is never read, since erase already took its id out of
        // positions_.
        moved[i] = kept;
        if (texts_[i].empty()) continue;
        if (kept != i) texts_[kept] = std::move(texts_[i]);
        ++kept;
    }
    texts_.resize(kept);
    holes_ = 0;
    for (auto& [id, position] : positions_) position = moved[position];
}

void TableRows::writeArray(std::string& out) const {
    out += '[';
    bool first = true;
    for (const std::string& text : texts_) {
        if (text.empty()) continue;
        if (!first) out += ',';
        first = false;
        out += text;
    }
    out += ']';
}

}  // namespace kaldeo::host::lan
