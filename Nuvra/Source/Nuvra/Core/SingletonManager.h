#pragma once

#include <boost/unordered_map.hpp>
#include <mutex>
#include <string>
#include <typeinfo>
#include <vector>

namespace nuvra::core {

// The one registry of the process-wide singletons. It owns them and deletes
// them, the last registered first, when the program ends.
class SingletonManager {
public:
    class ManagedSingleton {
    public:
        virtual ~ManagedSingleton() {}
    };

    static SingletonManager& getInstance();

    ManagedSingleton* find(const std::string& typeName) const;
    void add(const std::string& typeName, ManagedSingleton* singleton);
    // Deletes every registered object in reverse order of registration and
    // forgets the accessors' cached pointers, so a later request creates anew.
    void destroyAll();

    // The registered T, created first if there is none. Called by the accessor
    // with the creation lock held.
    template <class T>
    T* get(void (*forgetCache)());

    // Serialises every first-time creation; recursive because a constructor may
    // request other singletons on its own thread.
    std::recursive_mutex& getCreationMutex() { return creationMutex; }

private:
    SingletonManager() = default;

    std::vector<std::string> names;
    boost::unordered_map<std::string, ManagedSingleton*> singletons;
    std::vector<void (*)()> cacheResets;
    std::recursive_mutex creationMutex;
};

}  // namespace nuvra::core
