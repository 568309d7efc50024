#pragma once

#include <string>

#include "Nuvra/Core/GenericDataManager.h"
#include "Nuvra/Core/Logger.h"

namespace nuvra::core {

// A registry by name that owns its objects: whatever it replaces, removes or
// still holds when it goes is deleted.
template <typename T>
class DataManager : public GenericDataManager {
public:
    DataManager() = default;

    virtual ~DataManager() {
        reset();
        while (hasNext()) {
            delete static_cast<T*>(getNext());
        }
    }

    T& get(const std::string& name) const {
        void* object = find(name);
        if (object == nullptr) {
            NUVRA_ERROR("\"" + name + "\" does not exist.");
        }
        return *static_cast<T*>(object);
    }

    // Takes over the object; one stored under the name before is deleted first.
    void add(const std::string& name, T* object) {
        remove(name);
        insert(name, object);
    }

    void remove(const std::string& name) {
        if (T* object = static_cast<T*>(find(name))) {
            delete object;
            erase(name);
        }
    }
};

}  // namespace nuvra::core
