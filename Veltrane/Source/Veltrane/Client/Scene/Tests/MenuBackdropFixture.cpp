/*
 * Prepares the settings, textures, shaders and models that tests of the menus' backdrop draw with,
 * and reads uniforms back from the shader programs. SetUp registers everything under prefixed
 * names in the singleton managers, where the drawing code looks it up. The uniform readers are for
 * use after a draw, since a program keeps the values last set on it.
 */
#include "MenuBackdropFixture.h"

#include <GL/glew.h>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Video/ModelManager.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Support/BuildPaths.h"

namespace veltrane::client::scene {

using nuvra::core::Singleton;

namespace {

// Looked up by name on each call, so the shader has to be registered but its program need not be
// the one in use.
GLuint programOf(const std::string& shader) {
    return Singleton<nuvra::video::ShaderManager>::getInstance().get(shader).getProgram();
}

}  // namespace

void MenuBackdropFixture::SetUp() {
    InstalledResourceTest::SetUp();
    nuvra::core::StringManager& settings = Singleton<nuvra::core::StringManager>::getInstance();
    settings.set("vBumpMapping", false);
    settings.set("vBloom", false);
    settings.set("vDesaturation", false);
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    for (const std::string texture :
         {"Stars", "Nebula", "Lightning0", "Lightning1", "Lightning2", "Lightning3", "Lightning4", "Planet",
          "PlanetNormal", "Atmosphere", "LogoEagle", "LogoTitle", "Smoke"}) {
        // The prefix belongs to the registered name only: Stars.png becomes tStars.
        textures.add(
            "t" + texture,
            new nuvra::video::Texture("t" + texture, test::sourcePath("Data/Textures/" + texture + ".png")));
    }
    Singleton<nuvra::video::ShaderManager>::getInstance().addDirectory(test::sourcePath("Data/Shaders/"));
    nuvra::video::ModelManager& models = Singleton<nuvra::video::ModelManager>::getInstance();
    for (const std::string model : {"Universe", "Planet", "Quad"}) {
        models.add("mdl" + model,
                   new nuvra::video::Model("mdl" + model, test::sourcePath("Data/Models/" + model + ".mdl")));
    }
}

void MenuBackdropFixture::clearFrame() {
    // glClear uses the colour set last, so it is set here each time and does not depend on what an
    // earlier draw left.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

float MenuBackdropFixture::floatUniform(const std::string& shader, const std::string& name) {
    // GL writes nothing when the program has no such uniform, so -1 comes back for a misspelt or
    // unused name.
    GLfloat value = -1;
    glGetUniformfv(programOf(shader), glGetUniformLocation(programOf(shader), name.c_str()), &value);
    return value;
}

int MenuBackdropFixture::intUniform(const std::string& shader, const std::string& name) {
    GLint value = -1;
    glGetUniformiv(programOf(shader), glGetUniformLocation(programOf(shader), name.c_str()), &value);
    return value;
}

}  // namespace veltrane::client::scene
