/*
 * Keeps every registered singleton in two places, a map for lookup by type name and a vector for
 * the order of deletion. add fills both and destroyAll empties both, so a change to one must go
 * with the same change to the other.
 */
#include "Nuvra/Core/SingletonManager.h"

#include <algorithm>

namespace nuvra::core {

SingletonManager& SingletonManager::getInstance() {
    static SingletonManager manager;
    return manager;
}

SingletonManager::ManagedSingleton* SingletonManager::find(const std::string& typeName) const {
    auto entry = singletons.find(typeName);
    return entry == singletons.end() ? nullptr : entry->second;
}

void SingletonManager::add(const std::string& typeName, ManagedSingleton* singleton, void (*forgetCache)()) {
    singletons[typeName] = singleton;
    registrations.push_back({typeName, singleton, forgetCache});
}

void SingletonManager::destroyAll() {
    while (true) {
        Registration last{};
        {
            std::lock_guard<std::recursive_mutex> lock(creationMutex);
            if (registrations.empty()) {
                return;
            }
            // Copied, because a destructor that creates a singleton makes the vector grow, which
            // may move its elements.
            last = registrations.back();
        }
        // Without the lock: a destructor may wait for a thread that asks for a singleton.
        delete last.singleton;
        std::lock_guard<std::recursive_mutex> lock(creationMutex);
        // What the destructor made anew came after it.
        const auto gone =
            std::find_if(registrations.rbegin(), registrations.rend(),
                         [&](const Registration& entry) { return entry.singleton == last.singleton; });
        // The base of a reverse iterator lies one past its element: for the entry at index 2,
        // gone.base() is index 3 and next(gone).base() is index 2.
        registrations.erase(std::next(gone).base());
        singletons.erase(last.typeName);
        last.forgetCache();
    }
}

}  // namespace nuvra::core
