#pragma once

#include <string>
#include <vector>

#include "Nuvra/Core/Matrix.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Tests/Support/WindowTest.h"
#include "Support/TemporaryDirectory.h"

namespace nuvra::video::test {

// A window test with a folder for the model and animation files it writes;
// the meshes their parts make need the window's OpenGL context.
class ModelFileTest : public WindowTest {
protected:
    // Writes the file into the folder and returns its path.
    std::string write(const std::string& name, const std::string& contents) const;
    static MeshManager& meshes() { return core::Singleton<MeshManager>::getInstance(); }
    static std::vector<float> elementsOf(const core::Matrix& matrix);
    // The loader ("Model", "Animation") warned once of each of the skipped entries of the file.
    void expectSkipped(const std::string& loader, const std::string& file,
                       const std::vector<std::string>& entries) const;
    // Every element within 1e-6.
    static void expectMatrix(const core::Matrix& actual, const core::Matrix& expected);

    veltrane::test::TemporaryDirectory files;
};

}  // namespace nuvra::video::test
