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
    // The accessor's cache reset goes with the object: it runs once the object is deleted.
    void add(const std::string& typeName, ManagedSingleton* singleton, void (*forgetCache)());
    // Deletes the last registered object, one at a time, until none is left,
    // so a later request creates anew. An object stays registered while its
    // own destructor runs and is forgotten once it has returned: a destructor
    // that asks for a singleton registered after its own, and so deleted
    // already (a registry its members sign out of, created after their
    // owner), gets a new one, empty, which is deleted in its turn. Two
    // destructors that ask for each other would so make each other anew for
    // ever: a destructor asks only for what it signs out of or reports to.
    void destroyAll();

    // The registered T, created first if there is none. Called by the accessor
    // with the creation lock held.
    template <class T>
    T* get(void (*forgetCache)());

    // Serialises every first-time creation; recursive because a constructor may
    // request other singletons on its own thread.
    std::recursive_mutex& getCreationMutex() { return creationMutex; }

private:
    struct Registration {
        std::string typeName;
        ManagedSingleton* singleton;
        void (*forgetCache)();
    };

    SingletonManager() = default;

    // In the order of registration.
    std::vector<Registration> registrations;
    boost::unordered_map<std::string, ManagedSingleton*> singletons;
    std::recursive_mutex creationMutex;
};

}  // namespace nuvra::core
