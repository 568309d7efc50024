#include "Nuvra/Video/Model.h"

#include <GL/glew.h>

#include <map>
#include <memory>
#include <vector>

#include "Nuvra/Core/ConfigReader.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringTokenizer.h"
#include "Nuvra/Video/Mesh.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Pose.h"

namespace nuvra::video {

namespace {

using core::Singleton;
using core::StringTokenizer;
using Floats = std::vector<float>;

// Room for 43690 positions or face corners of one part: parts up to that size
// are read without a single reallocation.
constexpr std::size_t RESERVED_FLOATS = 131072;

// One part while it is read: the lists its Vertex, TextureCoordinate and
// Normal entries fill, and the mesh arrays its faces make of them.
class PartReader {
public:
    PartReader() {
        for (Floats* array : {&positions, &textureCoordinates, &normals, &vertexOutput,
                              &textureCoordinateOutput, &normalOutput}) {
            array->reserve(RESERVED_FLOATS);
        }
    }

    // Each entry's numbers are its tokens between blanks; each must be a
    // complete number, or the conversion throws.
    void addPosition(const std::string& value) { append(value, 3, positions); }
    void addNormal(const std::string& value) { append(value, 3, normals); }
    void addTextureCoordinate(const std::string& value) {
        StringTokenizer numbers(value, " ");
        const float u = numbers.nextFloat();
        const float v = numbers.nextFloat();
        // Files count v from the image's bottom, textures from its first row.
        textureCoordinates.insert(textureCoordinates.end(), {u, 1 - v});
    }

    // Appends the face's corners (p, p/t or p/t/n, zero-based into this part's
    // lists). False, with nothing appended, when a corner points outside them.
    bool addFace(const std::string& value) {
        const Sizes before = sizes();
        StringTokenizer corners(value, " ");
        while (corners.hasMoreTokens()) {
            StringTokenizer fields(corners.nextToken(), "/");
            if (!(addCornerField(fields, positions, 3, vertexOutput) &&
                  addCornerField(fields, textureCoordinates, 2, textureCoordinateOutput) &&
                  addCornerField(fields, normals, 3, normalOutput))) {
                restore(before);
                return false;
            }
        }
        return true;
    }

    // A new part's faces index its own lists only.
    void clearLists() {
        positions.clear();
        textureCoordinates.clear();
        normals.clear();
    }
    void clearOutput() {
        vertexOutput.clear();
        textureCoordinateOutput.clear();
        normalOutput.clear();
    }
    bool hasFaces() const { return !vertexOutput.empty(); }

    // Short texture-coordinate or normal arrays, where only some corners
    // carried them, are the mesh's to drop.
    std::unique_ptr<Mesh> makeMesh(const std::string& name) const {
        return std::make_unique<Mesh>(name, GL_TRIANGLES, vertexOutput, textureCoordinateOutput,
                                      normalOutput);
    }

private:
    struct Sizes {
        std::size_t vertices, textureCoordinates, normals;
    };

    static void append(const std::string& value, int count, Floats& list) {
        StringTokenizer numbers(value, " ");
        for (int number = 0; number < count; ++number) {
            list.push_back(numbers.nextFloat());
        }
    }

    // The corner's next field, when it has one, copies that entry of the list.
    static bool addCornerField(StringTokenizer& fields, const Floats& list, int width, Floats& output) {
        if (!fields.hasMoreTokens()) {
            return true;
        }
        const int index = fields.nextInt();
        if (index < 0 || static_cast<std::size_t>(index) >= list.size() / width) {
            return false;
        }
        const auto first = list.begin() + static_cast<long>(index) * width;
        output.insert(output.end(), first, first + width);
        return true;
    }

    Sizes sizes() const { return {vertexOutput.size(), textureCoordinateOutput.size(), normalOutput.size()}; }
    void restore(const Sizes& before) {
        vertexOutput.resize(before.vertices);
        textureCoordinateOutput.resize(before.textureCoordinates);
        normalOutput.resize(before.normals);
    }

    Floats positions;
    Floats textureCoordinates;
    Floats normals;
    Floats vertexOutput;
    Floats textureCoordinateOutput;
    Floats normalOutput;
};

}  // namespace

Model::Model(const std::string& name, const std::string& file) : core::Resource(name, file) { Model::load(); }

void Model::load() {
    clear();
    const std::string& file = getFileName();
    core::ConfigReader reader(file);
    if (!reader.isOpen()) {
        NUVRA_WARNING("Could not open model file \"" + file + "\".");
        return;
    }

    MeshManager& registry = Singleton<MeshManager>::getInstance();
    PartReader part;
    // Part section name to the transformation its "Origins" entry gives it.
    std::map<std::string, core::Matrix> origins;
    std::string currentSection;
    // A part becomes its mesh once the next part begins, or at the end.
    const auto completePart = [&] {
        part.clearLists();
        if (part.hasFaces()) {
            const std::string meshName = registry.getPrefix() + currentSection;
            std::unique_ptr<Mesh> mesh = part.makeMesh(meshName);
            const auto origin = origins.find(currentSection);
            if (origin != origins.end()) {
                mesh->setTransformation(origin->second);
            }
            registry.add(meshName, mesh.release());
            meshes.emplace(meshName, core::Matrix());
        }
        part.clearOutput();
    };

    std::string key, value, section, name, index;
    while (reader.isGood()) {
        reader.getNextEntry(key, value, section, name, index);
        if (section == "Origins") {
            // Placing a part does not interrupt the one being read.
            Pose origin;
            if (origin.read(value)) {
                origins[key] = origin.getTransformation();
            } else {
                NUVRA_WARNING(describeInvalidEntry(key, file));
            }
            continue;
        }
        if (section != currentSection) {
            completePart();
            currentSection = section;
        }
        if (name == "Vertex") {
            part.addPosition(value);
        } else if (name == "TextureCoordinate") {
            part.addTextureCoordinate(value);
        } else if (name == "Normal") {
            part.addNormal(value);
        } else if (name == "Face" && !part.addFace(value)) {
            NUVRA_WARNING(describeInvalidEntry(key, file));
        }
    }
    completePart();
}

void Model::clear() {
    MeshManager& registry = Singleton<MeshManager>::getInstance();
    for (const auto& mesh : meshes) {
        registry.remove(mesh.first);
    }
    meshes.clear();
}

}  // namespace nuvra::video
