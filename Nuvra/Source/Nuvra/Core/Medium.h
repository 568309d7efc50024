#pragma once

#include <string>

namespace nuvra::core {

// Where data comes from: nothing, a file, or a memory block that the medium
// neither owns nor copies (its owner keeps it alive).
class Medium {
public:
    enum TYPE : unsigned int { NONE = 0, FILE = 1, MEMORY = 2 };

    Medium() = default;
    explicit Medium(const std::string& fileName);
    Medium(const void* data, unsigned int size);
    virtual ~Medium() = default;

    unsigned int getType() const { return type; }
    const std::string& getFileName() const { return fileName; }
    const void* getData() const { return data; }
    unsigned int getSize() const { return size; }

private:
    std::string fileName;
    unsigned int type = NONE;
    const void* data = nullptr;
    unsigned int size = 0;
};

}  // namespace nuvra::core
