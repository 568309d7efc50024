#include "Nuvra/Core/SingletonManager.h"

namespace nuvra::core {

SingletonManager& SingletonManager::getInstance() {
    static SingletonManager manager;
    return manager;
}

SingletonManager::ManagedSingleton* SingletonManager::find(const std::string& typeName) const {
    auto entry = singletons.find(typeName);
    return entry == singletons.end() ? nullptr : entry->second;
}

void SingletonManager::add(const std::string& typeName, ManagedSingleton* singleton) {
    singletons[typeName] = singleton;
    names.push_back(typeName);
}

void SingletonManager::destroyAll() {
    // Entries stay mapped while the destructors run: a destructor may still use
    // the singletons registered before its own.
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        ManagedSingleton* singleton = singletons[*name];
        delete singleton;
    }
    singletons.clear();
    names.clear();
    std::vector<void (*)()> resets;
    resets.swap(cacheResets);
    for (auto reset : resets) {
        reset();
    }
}

}  // namespace nuvra::core
