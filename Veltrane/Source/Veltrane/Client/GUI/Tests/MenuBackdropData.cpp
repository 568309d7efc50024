/*
 * Registers the backdrop's three models and the shader directory with the shared managers, both
 * under paths that sourcePath() builds.
 */
#include "MenuBackdropData.h"

#include <string>

#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Support/BuildPaths.h"

namespace veltrane::client::gui {

void loadMenuBackdropData() {
    using nuvra::core::Singleton;
    nuvra::video::ModelManager& models = Singleton<nuvra::video::ModelManager>::getInstance();
    // A std::string rather than a char pointer, so that "mdl" + model concatenates: "Planet"
    // becomes "mdlPlanet", read from Data/Models/Planet.mdl.
    for (const std::string model : {"Universe", "Planet", "Quad"}) {
        models.add("mdl" + model,
                   new nuvra::video::Model("mdl" + model,
                                           veltrane::test::sourcePath("Data/Models/" + model + ".mdl")));
    }
    Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(
        veltrane::test::sourcePath("Data/Shaders/"));
}

}  // namespace veltrane::client::gui
