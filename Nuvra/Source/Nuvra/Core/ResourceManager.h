#pragma once

#include <string>

#include "Nuvra/Core/DataManager.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/FileScanner.h"

namespace nuvra::core {

// The resources of one kind, named by the manager's prefix and their file's
// stem. Filled from directories, the preferred one first: the first file of a
// name wins and later ones are never opened.
template <typename T>
class ResourceManager : public DataManager<T> {
public:
    // An empty extension takes every regular file.
    ResourceManager(const std::string& extension, const std::string& prefix)
        : extension(extension), prefix(prefix) {}

    const std::string& getPrefix() const { return prefix; }

    void addDirectory(const std::string& directory) {
        FileScanner scanner(directory);
        std::string fileName, path, stem, fileExtension;
        while (scanner.hasNext()) {
            scanner.getNext(fileName, path, stem, fileExtension);
            if (fileName.empty() || (!extension.empty() && fileExtension != extension)) {
                continue;
            }
            const std::string name = prefix + stem;
            if (this->find(name) == nullptr) {
                this->add(name, make(name, path));
            }
        }
    }

    void build() {
        forEach([](T& resource) { resource.build(); });
    }

    void load() {
        forEach([](T& resource) { resource.load(); });
    }

    // Only for resource classes that offer destroy (the runtime object goes,
    // the resource stays registered).
    void destroy() {
        forEach([](T& resource) { resource.destroy(); });
    }

private:
    // A file that fails to read (a malformed number, say) fails the scan with
    // the error's text naming the file; whether it is logged stays as it was.
    static T* make(const std::string& name, const std::string& path) {
        try {
            return new T(name, path);
        } catch (const Exception& failure) {
            std::string text = failure.what();
            if (!text.empty() && text.back() == '.') {
                text.pop_back();
            }
            throw Exception(text + " in \"" + path + "\".", failure.isLogged());
        }
    }

    template <typename Operation>
    void forEach(Operation operation) {
        this->reset();
        while (this->hasNext()) {
            if (T* resource = static_cast<T*>(this->getNext())) {
                operation(*resource);
            }
        }
    }

    std::string extension;
    std::string prefix;
};

}  // namespace nuvra::core
