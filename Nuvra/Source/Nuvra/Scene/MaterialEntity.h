#pragma once

#include <array>
#include <map>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Scene/Component.h"

namespace nuvra::scene {

// A scene component that knows how it is drawn: a shader by name with named
// uniforms of four kinds, textures by name on texture units, and an optional
// flat colour. Drawing entities bracket their geometry with beginMaterial and
// endMaterial. Nothing is kept between draws: every beginMaterial looks the
// shader and the textures up by name and sets every uniform again, so a
// rebuilt shader or texture is picked up at once. Derived classes choose
// shader and textures in updateShader and updateTextures, which they call
// from their constructors and which the material entity manager calls again
// after a video setting has changed. Registered with the manager for its
// whole life, so it is never copied.
class MaterialEntity : public Component {
public:
    using IntVector = std::array<int, 4>;

    // Unscaled.
    MaterialEntity(const core::Vector& position, const core::Vector& direction, const core::Vector& side,
                   const core::Vector& up);
    explicit MaterialEntity(const core::Entity& entity);
    ~MaterialEntity() override;
    MaterialEntity(const MaterialEntity&) = delete;
    MaterialEntity& operator=(const MaterialEntity&) = delete;

    // Releases what beginMaterial bound: the colour goes back to white and no
    // program stays bound. Textures stay bound; whatever draws next binds the
    // units it uses.
    virtual void endMaterial();
    // Binds the shader and sets its uniforms (the int, int-vector, float and
    // colour uniforms, each kind in name order), unless the manager's shader
    // switch is off or the shader name is empty; binds the textures in
    // ascending unit order unless the manager's texture switch is off; sets
    // the colour when it is enabled. A shader or texture name the registry
    // lacks is its error, thrown with the state bound so far left bound.
    virtual void beginMaterial();
    virtual void updateShader();
    virtual void updateTextures();

    // Empty: the entity draws with whatever program is bound.
    void setShader(const std::string& name) { shader = name; }

    // Each replaces the uniform of that name and kind; one name may stand in
    // several kinds at once. An int names a sampler's texture unit.
    void setUniform(const std::string& name, int value);
    void setUniform(const std::string& name, float value);
    void setUniform(const std::string& name, const IntVector& value);
    void setUniform(const std::string& name, const core::Color& value);
    // All four kinds; the textures stay.
    void clearUniforms();

    void setTexture(const std::string& texture, unsigned int unit);
    // "" for a unit without texture.
    std::string getTexture(unsigned int unit) const;
    void clearTextures();

    void setColor(const core::Color& value) { color = value; }
    void setColorEnabled(bool enabled) { colorEnabled = enabled; }
    // Read by the drawing entities, which draw nothing while it is off.
    void setDrawEnabled(bool enabled) { drawEnabled = enabled; }
    bool isDrawEnabled() const { return drawEnabled; }

private:
    void bindShader() const;
    void bindTextures() const;

    core::Color color{1, 1, 1, 1};
    std::map<std::string, core::Color> colorUniforms;
    std::map<std::string, float> floatUniforms;
    std::map<std::string, IntVector> intVectorUniforms;
    std::map<std::string, int> intUniforms;
    std::string shader;
    std::map<unsigned int, std::string> textures;
    bool colorEnabled = false;
    bool drawEnabled = true;
};

}  // namespace nuvra::scene
