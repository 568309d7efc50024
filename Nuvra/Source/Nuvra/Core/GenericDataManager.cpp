/*
 * Maps names to untyped pointers without deleting the objects, and walks them with one built-in
 * cursor: reset, then getNext while hasNext. An empty cursor marks the end of the walk.
 */
#include "Nuvra/Core/GenericDataManager.h"

namespace nuvra::core {

void* GenericDataManager::find(const std::string& name) const {
    const auto entry = map.find(name);
    return entry == map.end() ? nullptr : entry->second;
}

void GenericDataManager::insert(const std::string& name, void* object) { map[name] = object; }

// The cursor is not adjusted, so the entry it stands on must not be erased during a walk.
void GenericDataManager::erase(const std::string& name) { map.erase(name); }

void GenericDataManager::reset() {
    cursor.reset();
    if (!map.empty()) {
        cursor = map.begin();
    }
}

bool GenericDataManager::hasNext() const { return cursor.has_value(); }

void* GenericDataManager::getNext() {
    if (!cursor) {
        return nullptr;
    }
    // Read before the cursor moves on; the caller may delete the returned object, as DataManager's
    // destructor does.
    void* object = (*cursor)->second;
    if (++*cursor == map.end()) {
        cursor.reset();
    }
    return object;
}

}  // namespace nuvra::core
