/*
 * Stores a material as names and values and turns it into bound state just before a draw. The
 * setters only fill maps; beginMaterial reads the manager's switches, then binds the shader, the
 * textures and the colour, and endMaterial undoes the colour and the shader. Constructors and
 * destructor keep the entity in the manager's set, through which changed settings arrive as
 * updateShader and updateTextures calls.
 */
#include "Nuvra/Scene/MaterialEntity.h"

#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/Shader.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::scene {

using core::Singleton;
using core::Vector;

namespace {

MaterialEntityManager& manager() { return Singleton<MaterialEntityManager>::getInstance(); }

}  // namespace

MaterialEntity::MaterialEntity(const Vector& position, const Vector& direction, const Vector& side,
                               const Vector& up)
    : Component(position, direction, side, up) {
    // The derived part is not built yet, so a manager update at this point would reach only the
    // empty base versions.
    manager().add(this);
}

MaterialEntity::MaterialEntity(const core::Entity& entity) : Component(entity) { manager().add(this); }

MaterialEntity::~MaterialEntity() { manager().remove(this); }

void MaterialEntity::beginMaterial() {
    const MaterialEntityManager& switches = manager();
    if (switches.isShaderEnabled() && !shader.empty()) {
        bindShader();
    }
    if (switches.isTextureEnabled()) {
        bindTextures();
    }
    if (colorEnabled) {
        Singleton<video::Renderer>::getInstance().setColor(color);
    }
}

void MaterialEntity::endMaterial() {
    if (colorEnabled) {
        Singleton<video::Renderer>::getInstance().setColor(core::Color::White);
    }
    // The same test as in beginMaterial, so neither the switch nor the shader name may change
    // between the two calls, or the program bound there stays bound.
    if (manager().isShaderEnabled() && !shader.empty()) {
        video::Shader::unbind();
    }
}

void MaterialEntity::bindShader() const {
    video::Shader& program = Singleton<video::ShaderManager>::getInstance().get(shader);
    // Bound first, since OpenGL sets uniforms on the program in use.
    program.bind();
    for (const auto& [name, value] : intUniforms) {
        program.setUniform(name, value);
    }
    for (const auto& [name, value] : intVectorUniforms) {
        program.setUniform(name, value.data());
    }
    for (const auto& [name, value] : floatUniforms) {
        program.setUniform(name, value);
    }
    for (const auto& [name, value] : colorUniforms) {
        program.setUniform(name, value);
    }
}

void MaterialEntity::bindTextures() const {
    const video::TextureManager& registry = Singleton<video::TextureManager>::getInstance();
    for (const auto& [unit, name] : textures) {
        registry.get(name).bind(unit);
    }
}

// Empty, so an entity whose material never changes can ignore the manager's updates.
void MaterialEntity::updateShader() {}

void MaterialEntity::updateTextures() {}

void MaterialEntity::setUniform(const std::string& name, int value) { intUniforms[name] = value; }

void MaterialEntity::setUniform(const std::string& name, float value) { floatUniforms[name] = value; }

void MaterialEntity::setUniform(const std::string& name, const IntVector& value) {
    intVectorUniforms[name] = value;
}

void MaterialEntity::setUniform(const std::string& name, const core::Color& value) {
    // Unlike operator[], this needs no default-constructed Color.
    colorUniforms.insert_or_assign(name, value);
}

void MaterialEntity::clearUniforms() {
    colorUniforms.clear();
    floatUniforms.clear();
    intVectorUniforms.clear();
    intUniforms.clear();
}

void MaterialEntity::setTexture(const std::string& texture, unsigned int unit) { textures[unit] = texture; }

std::string MaterialEntity::getTexture(unsigned int unit) const {
    // Indexing would add an empty name for the unit, which bindTextures would then look up.
    const auto texture = textures.find(unit);
    return texture == textures.end() ? std::string() : texture->second;
}

void MaterialEntity::clearTextures() { textures.clear(); }

}  // namespace nuvra::scene
