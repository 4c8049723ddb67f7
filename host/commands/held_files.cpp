/*
 * Keeps received files behind a mutex under names from randomHex(16); take removes the entry it
 * returns, so each name can be used only once.
 */
#include "host/commands/held_files.h"

#include "host/crypto/random.h"

namespace kaldeo::host {

std::optional<std::string> HeldFiles::hold(HeldFile held) {
    auto name = randomHex(16);
    if (!name) return std::nullopt;
    std::lock_guard lock(mutex_);
    files_[*name] = std::move(held);
    return name;
}

std::optional<HeldFile> HeldFiles::take(const std::string& name) {
    std::lock_guard lock(mutex_);
    const auto found = files_.find(name);
    if (found == files_.end()) return std::nullopt;
    HeldFile held = std::move(found->second);
    files_.erase(found);
    return held;
}

}  // namespace kaldeo::host
