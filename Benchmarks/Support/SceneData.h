#pragma once

#include <cstdlib>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/AnimationManager.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Core/ClientSettings.h"
#include "Veltrane/Client/Scene/HeightfieldManager.h"

namespace veltrane::benchmarks {

// What the client's start-up gives the world scene, from "../Data/": the
// settings at their defaults, the language texts, the shaders built with
// their choices, the textures, the models, their animations and the height
// tiles.
inline void loadSceneData() {
    using nuvra::core::Singleton;
    client::core::registerClientSettings();
    const nuvra::core::StringManager& settings = Singleton<nuvra::core::StringManager>::getInstance();
    nuvra::video::ShaderManager& shaders = Singleton<nuvra::video::ShaderManager>::getInstance();
    shaders.setDefine("BUMPMAPPING", settings.get("vBumpMapping"));
    shaders.setDefine("SHADOWS", settings.get("vShadows"));
    Singleton<nuvra::video::TextureManager>::getInstance().addDirectory("../Data/Textures/");
    shaders.addDirectory("../Data/Shaders/");
    Singleton<client::scene::HeightfieldManager>::getInstance().addDirectory("../Data/Heightfields/");
    Singleton<nuvra::video::ModelManager>::getInstance().addDirectory("../Data/Models/");
    Singleton<nuvra::video::AnimationManager>::getInstance().addDirectory("../Data/Animations/");
    Singleton<nuvra::core::StringManager>::getInstance().setFromFile("../Data/Languages/English.lng",
                                                                     nullptr);
}

// The benchmark's window at 1024 x 768, the mixer on the null output unless
// the environment names another, and the scene's data loaded.
inline void openSceneWindow() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    nuvra::core::Singleton<nuvra::video::Display>::getInstance().setMode("1024x768x0");
    loadSceneData();
}

}  // namespace veltrane::benchmarks
