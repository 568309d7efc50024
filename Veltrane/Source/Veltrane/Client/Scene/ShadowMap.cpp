/*
 * Turns the scene as the light sees it into a blurred colour texture and the matrix that looks it
 * up. In render each step feeds the next: the light's box is fitted and snapped, the texture
 * matrix is derived from both cameras, and the casters are drawn and then blurred. The steps share
 * the bound frame buffer and the renderer's state, so their order is fixed.
 */
#include "Veltrane/Client/Scene/ShadowMap.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/MaterialEntityManager.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/ActorView.h"
#include "Veltrane/Client/Scene/GroundView.h"
#include "Veltrane/Client/Scene/IntersectionCalculator.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"
#include "Veltrane/Client/Scene/SettlementView.h"
#include "Veltrane/Client/Scene/TheWorld.h"
#include "Veltrane/Client/Scene/VegetationView.h"
#include "Veltrane/Client/Scene/WorldScene.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::Matrix;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Texture;

const std::string SHADOW_COLOR_TEXTURE = "tShadowMapColor";
const std::string SHADOW_BUFFER_TEXTURE = "tShadowMapBuffer";
const std::string SHADOW_DEPTH_TEXTURE = "tShadowMapDepth";
const std::string SHADOW_FRAME_BUFFER = "fboShadowMap";

nuvra::video::TextureManager& textures() { return Singleton<nuvra::video::TextureManager>::getInstance(); }
nuvra::video::ShaderManager& shaders() { return Singleton<nuvra::video::ShaderManager>::getInstance(); }
nuvra::video::Renderer& renderer() { return Singleton<nuvra::video::Renderer>::getInstance(); }

void addShadowTarget(const std::string& name, Texture::FORMAT format, Texture::FILTER filter) {
    textures().add(
        name, new Texture(name, Vector(ShadowMap::targetSize, ShadowMap::targetSize, 0, 1), format, filter));
}

// Halves away from zero, on x, y and z.
Vector rounded(const Vector& point) {
    return Vector(std::round(point.getX()), std::round(point.getY()), std::round(point.getZ()));
}

// One blur pass inside the bound frame buffer: the source drawn through the
// shader into the target, across the whole of it.
void blurInto(const Texture& target, const Texture& source, const std::string& shaderName,
              const std::string& stepName) {
    // Replaces the frame buffer's colour attachment. The source must be another texture, since
    // sampling the one being drawn into is undefined.
    nuvra::video::FBO::attachTexture(target, GL_COLOR_ATTACHMENT0_EXT);
    nuvra::video::Shader& shader = shaders().get(shaderName);
    shader.bind();
    shader.setUniform(stepName, 1 / ShadowMap::targetSize);
    shader.setUniform("texture", 0);
    renderer().clear(GL_COLOR_BUFFER_BIT);
    source.bind(0);
    source.draw(Vector(0, 0), Vector(ShadowMap::targetSize, ShadowMap::targetSize));
}

}  // namespace

ShadowMap::ShadowMap() : Component(originPlacement()) {
    // A new target is all zero: black, no caster.
    addShadowTarget(SHADOW_COLOR_TEXTURE, Texture::RGB_FLOAT, Texture::LINEAR);
    addShadowTarget(SHADOW_BUFFER_TEXTURE, Texture::RGB_FLOAT, Texture::LINEAR);
    addShadowTarget(SHADOW_DEPTH_TEXTURE, Texture::DEPTH, Texture::NEAREST);
    // The frame buffer takes its attachments by name, so both textures are registered first. The
    // second colour target is attached only while blurring.
    Singleton<nuvra::video::FBOManager>::getInstance().add(
        SHADOW_FRAME_BUFFER,
        new nuvra::video::FBO(SHADOW_FRAME_BUFFER, SHADOW_COLOR_TEXTURE, SHADOW_DEPTH_TEXTURE));
    // A placeholder box; fitCamera sets the real one in each pass. The direction set below stays,
    // as the later steps only move the camera.
    camera = std::make_unique<nuvra::scene::OrthographicCamera>(-1, 1, -1, 1, -1, 1);
    camera->setPosition(WorldScene::lightOffset);
    camera->lookAt(Vector(0, 0, 0), Vector(0, 0, 1));
}

ShadowMap::~ShadowMap() {
    camera.reset();
    Singleton<nuvra::video::FBOManager>::getInstance().remove(SHADOW_FRAME_BUFFER);
    textures().remove(SHADOW_DEPTH_TEXTURE);
    textures().remove(SHADOW_COLOR_TEXTURE);
    textures().remove(SHADOW_BUFFER_TEXTURE);
}

void ShadowMap::render() {
    if (!Singleton<nuvra::core::StringManager>::getInstance().getBool("vShadows")) {
        return;
    }
    rendering = true;
    // Saved now, because snapCamera loads the light's matrices over it and updateTextureMatrix
    // needs the scene camera's.
    const Matrix cameraModelView = renderer().getModelViewMatrix();
    // The corner rays are cast through the scene camera, so the fit has to precede snapCamera.
    fitCamera();
    Singleton<nuvra::video::FBOManager>::getInstance().get(SHADOW_FRAME_BUFFER).bind();
    renderer().setViewport(Vector(0, 0), Vector(targetSize, targetSize));
    snapCamera();
    updateTextureMatrix(cameraModelView, renderer().getModelViewMatrix(), renderer().getProjectionMatrix());
    renderCasters();
    blur();
    nuvra::video::FBO::unbind();
    renderer().setViewport(Vector(0, 0),
                           Singleton<nuvra::video::Display>::getInstance().getVirtualResolution());
    // The light camera and the blur's flat projection have replaced the matrices; setting the
    // current camera again brings its own back.
    nuvra::scene::Camera::setCurrent(nuvra::scene::Camera::getCurrent());
    rendering = false;
}

// Casts a ray through each screen corner to height 0 and bounds the four points in the light
// camera's own axes, where x is depth, y points left and z up. Heights are not measured; the
// margins make room for them.
void ShadowMap::fitCamera() {
    const WorldScene& scene = Singleton<WorldScene>::getInstance();
    camera->setPosition(scene.getLight()->getPosition());
    const Vector& screen = Singleton<nuvra::video::Display>::getInstance().getVirtualResolution();
    const Matrix toCamera = camera->getTransformation().getRigidInverse();
    IntersectionCalculator& picking = Singleton<IntersectionCalculator>::getInstance();
    Vector low;
    Vector high;
    bool first = true;
    for (const Vector& corner : {Vector(0, 0), Vector(screen.getX(), 0), Vector(screen.getX(), screen.getY()),
                                 Vector(0, screen.getY())}) {
        picking.setRayFromScreen(corner);
        const Vector point = toCamera * picking.getPointAtGroundHeight(0);
        for (unsigned int axis = 0; axis < 3; ++axis) {
            // The first corner sets both bounds; starting from zero would stretch the box to the
            // camera's own position.
            low[axis] = first ? point[axis] : std::min(low[axis], point[axis]);
            high[axis] = first ? point[axis] : std::max(high[axis], point[axis]);
        }
        first = false;
    }
    const float zoom = scene.getCamera()->getZoom();
    const Vector margin = Vector(depthMargin, sideMargin, sideMargin) * zoom;
    low = rounded(low - margin);
    high = rounded(high + margin);
    // The bound farther from zero serves both sides, so the box is centred vertically: z from -300
    // to 500 gives 500 and -500.
    const float vertical = std::abs(high.getZ()) >= std::abs(low.getZ()) ? high.getZ() : low.getZ();
    // The sides swap and change sign because y points left: y from -400 to 600 gives a left edge
    // of -600 and a right edge of 400.
    camera->setFrustum(-high.getY(), -low.getY(), vertical, -vertical, low.getX(), high.getX());
}

void ShadowMap::snapCamera() {
    camera->apply();
    const float texelWidth = (camera->getRight() - camera->getLeft()) / targetSize;
    const float texelHeight = (camera->getBottom() - camera->getTop()) / targetSize;
    const Matrix rotation = camera->getTransformation().getRotation();
    // Taken into the camera's axes, where the texel grid runs along y and z. Depth, along x, does
    // not shift the grid and is not snapped.
    Vector target = rotation.getRigidInverse() * (camera->getPosition() - WorldScene::lightOffset);
    // With a box 2048 wide a texel is 2 units, so 37.5 becomes floor(18.75) * 2 = 36.
    target.setY(std::floor(target.getY() / texelWidth) * texelWidth);
    target.setZ(std::floor(target.getZ() / texelHeight) * texelHeight);
    camera->setPosition(rotation * target + WorldScene::lightOffset);
    // Applied again after the move, since render reads the light's matrices from the renderer
    // right after this.
    camera->apply();
}

void ShadowMap::updateTextureMatrix(const Matrix& cameraModelView, const Matrix& lightModelView,
                                    const Matrix& lightProjection) const {
    // From the light's clip space [-1, 1] to texture space [0, 1].
    static const Matrix bias(0.5f, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 0.5f, 0, 0.5f, 0.5f, 0.5f, 1);
    renderer().setActiveTexture(1);
    // Read from the right: scene eye space to world, to light eye space, to light clip space, to
    // texture space.
    renderer().setTextureMatrix(bias * lightProjection * lightModelView * cameraModelView.getRigidInverse());
    renderer().setActiveTexture(0);
}

void ShadowMap::renderCasters() const {
    nuvra::scene::MaterialEntityManager& materials =
        Singleton<nuvra::scene::MaterialEntityManager>::getInstance();
    // Keeps the views' materials from replacing the shaders and the texture bound here.
    materials.setShaderEnabled(false);
    materials.setTextureEnabled(false);
    renderer().setDepthTest(true);
    renderer().setCullFace(GL_FRONT);
    renderer().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    const WorldScene& scene = Singleton<WorldScene>::getInstance();
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    // Has to come before the casters: their fragments are tested against this depth, and those
    // behind a hill never reach the colour target.
    scene.getGroundView()->render();
    glDrawBuffer(GL_COLOR_ATTACHMENT0_EXT);
    glReadBuffer(GL_COLOR_ATTACHMENT0_EXT);

    shaders().get("glsShadowMap").bind();
    scene.getSettlementView()->render();
    scene.getActorView()->render();

    nuvra::video::Shader& cutOut = shaders().get("glsShadowMapAlpha");
    cutOut.bind();
    cutOut.setUniform("texture", 0);
    textures().get("t" + world().getClimateName() + "Vegetation").bind(0);
    scene.getVegetationView()->render();

    nuvra::video::Shader::unbind();
    renderer().setCullFace(GL_BACK);
    renderer().setDepthTest(false);
    materials.setTextureEnabled(true);
    materials.setShaderEnabled(true);
}

void ShadowMap::blur() const {
    renderer().setOrthographicProjection(0, targetSize, targetSize, 0, -1000, 1000);
    renderer().setDepthMask(false);
    const Texture& color = textures().get(SHADOW_COLOR_TEXTURE);
    const Texture& buffer = textures().get(SHADOW_BUFFER_TEXTURE);
    // The vertical pass also leaves the colour target attached, which the next frame's
    // renderCasters relies on, as it attaches nothing itself.
    blurInto(buffer, color, "glsHorizontalBlur5", "dX");
    // Back into the colour target, which the readers sample.
    blurInto(color, buffer, "glsVerticalBlur5", "dY");
    nuvra::video::Shader::unbind();
    renderer().setDepthMask(true);
}

}  // namespace veltrane::client::scene
