/*
 * Keeps the layout preferences in an in-memory map that mirrors the page's local storage. Every
 * change updates the map first and then queues a StorageWrite effect with the same key and text,
 * or with no text when the key is removed. Parsing, merging and normalising the stored texts is
 * left to the core orientation and alignment functions; these wrappers only fetch the current text
 * by key and write back what those functions return.
 */
#include "app/documents/layout_store.h"

namespace kaldeo::documents {

namespace {

// An absent key gives nullopt, so the core readers see that nothing is stored rather than
// receiving an empty text.
std::optional<std::string> storedText(const LocalStore& store, std::string_view key) {
    const auto found = store.find(std::string(key));
    if (found == store.end()) return std::nullopt;
    return found->second;
}

void write(LocalStore& store, std::string_view key, std::string text, ui::Effects& effects) {
    // The text is copied into the map before it is moved into the effect; the other order would
    // leave the map holding a moved-from string.
    store[std::string(key)] = text;
    effects.push_back(ui::StorageWrite{ui::StorageWrite::Area::Local, std::string(key), std::move(text)});
}

// All modules share the one table-alignment key, so the whole text is rewritten and the settings
// that came with it are handed back.
ModuleAlignment written(LocalStore& store, StoredAlignment stored, ui::Effects& effects) {
    write(store, tableAlignKey, std::move(stored.text), effects);
    return std::move(stored.settings);
}

}  // namespace

OrientationPrefs storedOrientations(const LocalStore& store) { return readOrientationPrefs(storedText(store, docOrientationKey)); }

OrientationPrefs storeOrientation(LocalStore& store, OrientationKind kind, Orientation orientation, ui::Effects& effects) {
    OrientationChoice choice = chooseOrientation(storedText(store, docOrientationKey), kind, orientation);
    write(store, docOrientationKey, std::move(choice.text), effects);
    return choice.prefs;
}

OrientationPrefs resetOrientations(LocalStore& store, ui::Effects& effects) {
    store.erase(std::string(docOrientationKey));
    // An effect without a value asks the page to remove the key, matching the erase above.
    effects.push_back(ui::StorageWrite{ui::StorageWrite::Area::Local, std::string(docOrientationKey), std::nullopt});
    return OrientationPrefs{};
}

ModuleAlignment storedAlignment(const LocalStore& store, std::string_view moduleId) {
    return readModuleAlignment(storedText(store, tableAlignKey), moduleId);
}

ModuleAlignment storeAlignment(LocalStore& store, std::string_view moduleId, const ModuleAlignment& settings, ui::Effects& effects) {
    return written(store, storeModuleAlignment(storedText(store, tableAlignKey), moduleId, settings), effects);
}

ModuleAlignment resetAlignment(LocalStore& store, std::string_view moduleId, ui::Effects& effects) {
    return written(store, resetModuleAlignment(storedText(store, tableAlignKey), moduleId), effects);
}

}  // namespace kaldeo::documents
