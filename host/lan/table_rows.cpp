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
    textBytes_ += text.size();
    const auto id = textAt(record, "id");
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
    const std::size_t index = found->second;
    positions_.erase(found);
    textBytes_ -= texts_[index].size();
    texts_.erase(texts_.begin() + static_cast<std::ptrdiff_t>(index));
    for (auto& [key, position] : positions_)
        if (position > index) --position;
}

void TableRows::writeArray(std::string& out) const {
    out += '[';
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        if (i) out += ',';
        out += texts_[i];
    }
    out += ']';
}

}  // namespace kaldeo::host::lan
