#pragma once

#include "Nuvra/Core/SingletonManager.h"

#include <atomic>

namespace nuvra::core {

// Base of every manager-like class T (as its last base). The accessor creates
// the one T on first use; afterwards it costs one atomic load.
template <class T>
class Singleton : public SingletonManager::ManagedSingleton {
public:
    ~Singleton() override {}

    static T& getInstance() {
        T* object = instance.load(std::memory_order_acquire);
        if (object != nullptr) {
            return *object;
        }
        SingletonManager& manager = SingletonManager::getInstance();
        std::lock_guard<std::recursive_mutex> lock(manager.getCreationMutex());
        object = instance.load(std::memory_order_relaxed);
        if (object == nullptr) {
            object = manager.get<T>(&forgetInstance);
            instance.store(object, std::memory_order_release);
        }
        return *object;
    }

private:
    static void forgetInstance() { instance.store(nullptr, std::memory_order_release); }

    inline static std::atomic<T*> instance{nullptr};
};

template <class T>
T* SingletonManager::get(void (*forgetCache)()) {
    const char* rawName = typeid(T).name();
    std::string typeName(rawName[0] == '*' ? rawName + 1 : rawName);
    if (ManagedSingleton* existing = find(typeName)) {
        return static_cast<T*>(static_cast<Singleton<T>*>(existing));
    }
    // Registered only once the constructor has returned: every singleton it
    // requested comes earlier in the registry and so is destroyed after it.
    T* object = new T();
    add(typeName, static_cast<Singleton<T>*>(object), forgetCache);
    return object;
}

}  // namespace nuvra::core
