#pragma once

#include <string>

#include "Nuvra/Core/Singleton.h"

namespace nuvra::system {

// The running program: its display name and the path it was started by.
class Executable : public core::Singleton<Executable> {
public:
    Executable();
    ~Executable() override;

    const std::string& getName() const;
    void setName(const std::string& name);
    const std::string& getPath() const;
    void setPath(const std::string& path);

    // The last element of the path: the file name with its extension.
    std::string getFileName() const;
    // Whether the working directory holds a file of the program's file name.
    bool isInWorkingDirectory() const;

private:
    std::string name;
    std::string path;
};

}  // namespace nuvra::system
