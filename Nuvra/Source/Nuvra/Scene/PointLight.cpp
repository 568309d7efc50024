/*
 * Writes the light's diffuse colour and position into the OpenGL light slot chosen by its index.
 */
#include "Nuvra/Scene/PointLight.h"

#include <GL/glew.h>

namespace nuvra::scene {

PointLight::PointLight(const core::Entity& entity) : Light(entity) {}

void PointLight::apply() {
    const GLenum light = GL_LIGHT0 + index;
    glLightfv(light, GL_DIFFUSE, color.getData());
    // OpenGL transforms the position by the model-view matrix in force at this call.
    glLightfv(light, GL_POSITION, getPosition().getData());
}

}  // namespace nuvra::scene
