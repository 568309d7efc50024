#pragma once

#include <boost/unordered_map.hpp>
#include <optional>
#include <string>

namespace nuvra::core {

// An untyped map from name to object with one cursor for walking it. It never
// owns the objects; the typed registry on top of it does.
class GenericDataManager {
public:
    GenericDataManager() = default;
    virtual ~GenericDataManager() = default;
    GenericDataManager(const GenericDataManager&) = delete;
    GenericDataManager& operator=(const GenericDataManager&) = delete;

    // The object stored under the name, or null.
    void* find(const std::string& name) const;
    // Stores the object under the name; an object stored there before is only forgotten.
    void insert(const std::string& name, void* object);
    void erase(const std::string& name);

    // A walk: reset, then getNext while hasNext. The map must not change during a walk.
    void reset();
    bool hasNext() const;
    // The object under the cursor, which moves on; null when the walk is over.
    void* getNext();

private:
    using Map = boost::unordered_map<std::string, void*>;

    Map map;
    std::optional<Map::iterator> cursor;
};

}  // namespace nuvra::core
