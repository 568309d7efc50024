/*
 * Paints the menu sky in two passes: the live lightning bolts go into an off-screen texture, and
 * the sky model then samples that texture together with its star and nebula layers. An update ages
 * the bolts, perhaps spawns one, then moves the four layer offsets and hands them to the shader as
 * uniforms. The bolt list links the two halves: updates write each bolt's alpha, and rendering
 * only reads it. Painting the bolts changes the viewport, projection, clear colour and vertex
 * pointers, so that pass ends by setting them for the window before the sky is drawn.
 */
#include "Veltrane/Client/Scene/UniverseView.h"

#include "Nuvra/Core/Random.h"
#include "Nuvra/Scene/Camera.h"
#include "Nuvra/Video/Display.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/TextureManager.h"
#include "Veltrane/Client/Scene/Phase.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {

namespace {

using nuvra::core::getRandomInteger;
using nuvra::core::Singleton;
using nuvra::core::Vector;

// The same name registers the texture, serves as the frame buffer's target and fills the model's
// unit 2, so all three uses have to agree.
const std::string LIGHTNING_TEXTURE = "tMenuLightning";
const std::string LIGHTNING_FRAME_BUFFER = "fboMenuLightning";

// The sky model is made for a camera two units in front of it, at this scale.
constexpr float SKY_SCALE = 0.015f;

// What each layer drifts by a millisecond: one whole period in 560, 480, 400
// and 320 seconds.
constexpr double STAR_RATE0 = 1.0 / 560000;
constexpr double NEBULA_RATE0 = 1.0 / 480000;
constexpr double NEBULA_RATE1 = 1.0 / 400000;
constexpr double STAR_RATE1 = 1.0 / 320000;

// A bolt fades in over this share of its life and out over the rest.
constexpr double FADE_OUT_SHARE = 0.9;

// A bolt's square about its centre, corner by corner, and its texture's corners.
constexpr float BOLT_VERTICES[] = {-1, 1, 0, 1, 1, 0, 1, -1, 0, -1, -1, 0};
// The first corner, (-1, 1), takes the texture coordinate (0, 0). Both tables go round the square
// in the same direction, so a reordering of one has to be made in the other too.
constexpr float BOLT_TEXTURE_COORDINATES[] = {0, 0, 1, 0, 1, 1, 0, 1};

// Depth the bolts' projection spans; they all lie at z 0.
constexpr float LIGHTNING_DEPTH = 1000;

// The sum is formed in double precision and narrowed to float only after wrapping, because a
// frame's step is tiny: 16 ms at STAR_RATE0 add about 0.00003.
float advance(float offset, unsigned int elapsedMilliseconds, double rate) {
    return static_cast<float>(wrapPhase(offset + elapsedMilliseconds * rate));
}

}  // namespace

// The four offset uniforms are not set here. They first reach the model in updateOffsets, so an
// update belongs before the first render.
UniverseView::UniverseView() : Component(originPlacement()) {
    setUpdateEnabled(true);
    using nuvra::video::Texture;
    Singleton<nuvra::video::TextureManager>::getInstance().add(
        LIGHTNING_TEXTURE, new Texture(LIGHTNING_TEXTURE, Vector(lightningWidth, lightningHeight, 0, 1),
                                       Texture::RGBA, Texture::LINEAR));
    Singleton<nuvra::video::FBOManager>::getInstance().add(
        LIGHTNING_FRAME_BUFFER, new nuvra::video::FBO(LIGHTNING_FRAME_BUFFER, LIGHTNING_TEXTURE, ""));

    model = std::make_unique<nuvra::scene::ModelEntity>(Vector(0, 0, 0), "");
    // With the menu camera's axes, facing it.
    model->setUp(Vector(0, 1, 0));
    model->lookAt(Vector(0, 0, -2), Vector(0, 1, 0));
    model->setScale(Vector(SKY_SCALE, SKY_SCALE, SKY_SCALE));
    model->setModel("mdlUniverse");
    model->setTexture("tStars", 0);
    model->setTexture("tNebula", 1);
    model->setTexture(LIGHTNING_TEXTURE, 2);
    model->setShader("glsUniverse");
    // Each sampler gets the number of the unit its texture was set on above; the two numbers have
    // to change together.
    model->setUniform("starTexture", 0);
    model->setUniform("nebulaTexture", 1);
    model->setUniform("lightningTexture", 2);
}

// The lightning texture and frame buffer stay registered.
UniverseView::~UniverseView() = default;

void UniverseView::update(unsigned int elapsedMilliseconds) {
    updateLightning(elapsedMilliseconds);
    updateOffsets(elapsedMilliseconds);
}

void UniverseView::render() {
    renderLightning();
    model->render();
}

void UniverseView::updateOffsets(unsigned int elapsedMilliseconds) {
    starOffset0 = advance(starOffset0, elapsedMilliseconds, STAR_RATE0);
    model->setUniform("starOffset0", starOffset0);
    nebulaOffset0 = advance(nebulaOffset0, elapsedMilliseconds, NEBULA_RATE0);
    model->setUniform("nebulaOffset0", nebulaOffset0);
    nebulaOffset1 = advance(nebulaOffset1, elapsedMilliseconds, NEBULA_RATE1);
    model->setUniform("nebulaOffset1", nebulaOffset1);
    starOffset1 = advance(starOffset1, elapsedMilliseconds, STAR_RATE1);
    model->setUniform("starOffset1", starOffset1);
}

// Ageing comes before spawning, so a new bolt keeps its whole life and its alpha of 0 until the
// next update.
void UniverseView::updateLightning(unsigned int elapsedMilliseconds) {
    for (auto bolt = lightnings.begin(); bolt != lightnings.end();) {
        // A bolt whose time ends within this step is dropped first, which keeps the unsigned
        // subtraction below from wrapping. The erase already yields the next bolt, hence no
        // increment in the loop's head.
        if (bolt->remaining <= elapsedMilliseconds) {
            bolt = lightnings.erase(bolt);
            continue;
        }
        bolt->remaining -= elapsedMilliseconds;
        const double remaining = bolt->remaining;
        const double duration = bolt->duration;
        const double fadeOut = FADE_OUT_SHARE * duration;
        // The remaining time counts down, so the first tenth of a life is the fade-in. With a
        // duration of 1000, fadeOut is 900: at 950 left the alpha is half the intensity, at 900
        // the whole of it by either formula, and at 450 half again. The divisor cannot be 0, since
        // durations start at 750.
        if (remaining >= fadeOut) {
            bolt->alpha =
                static_cast<float>(bolt->intensity * (1 - (remaining - fadeOut) / (duration - fadeOut)));
        } else {
            bolt->alpha = static_cast<float>(bolt->intensity * remaining / fadeOut);
        }
        ++bolt;
    }
    // A timer that is reached exactly also spawns, and so does the initial 0 even when no time has
    // passed. Time beyond the timer is not carried over, because spawnLightning sets a fresh wait.
    if (elapsedMilliseconds < lightningTimer) {
        lightningTimer -= elapsedMilliseconds;
        return;
    }
    // However long the time was, one bolt.
    spawnLightning();
}

void UniverseView::spawnLightning() {
    Lightning bolt;
    // The draws in this order, so that one seed gives one bolt.
    bolt.intensity = static_cast<float>(getRandomInteger(15) * 0.01 + 0.75);
    // The bound given to getRandomInteger can itself be drawn, so the longest life is 1250.
    bolt.duration = 750 + getRandomInteger(500);
    bolt.remaining = bolt.duration;
    bolt.size = static_cast<float>(100 + getRandomInteger(300));
    const auto y = static_cast<float>(getRandomInteger(lightningHeight));
    const auto x = static_cast<float>(getRandomInteger(lightningWidth));
    bolt.position = Vector(x, y, 0, 1);
    bolt.angle = static_cast<float>(getRandomInteger(360));
    bolt.texture = "tLightning" + std::to_string(getRandomInteger(4));
    lightnings.push_back(bolt);
    // The wait is 50 to 450 ms, less than the shortest life of 750, so with short frames several
    // bolts are alive at once.
    lightningTimer = 50 + getRandomInteger(400);
}

void UniverseView::renderLightning() {
    Singleton<nuvra::video::FBOManager>::getInstance().get(LIGHTNING_FRAME_BUFFER).bind();
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    renderer.setViewport(Vector(0, 0, 0, 1), Vector(lightningWidth, lightningHeight, 0, 1));
    // One unit is one texel in this projection, which lets positions and sizes count as pixels. A
    // bolt reaching past the texture's edge is cut off there.
    renderer.setOrthographicProjection(0, lightningWidth, 0, lightningHeight, -LIGHTNING_DEPTH,
                                       LIGHTNING_DEPTH);
    renderer.setClearColor(nuvra::core::Color(0, 0, 0, 0));
    // Every live bolt is painted again each frame, so the last frame's picture has to go first or
    // old bolts would stay behind.
    renderer.clear(GL_COLOR_BUFFER_BIT);
    renderer.loadIdentity();
    renderer.setVertexPointer(BOLT_VERTICES, 3);
    renderer.setTextureCoordinatePointer(BOLT_TEXTURE_COORDINATES);
    // A missing bolt texture leaves the window's drawing as it found it.
    try {
        drawLightning();
    } catch (...) {
        finishLightning();
        throw;
    }
    finishLightning();
}

void UniverseView::drawLightning() {
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    nuvra::video::TextureManager& textures = Singleton<nuvra::video::TextureManager>::getInstance();
    for (const Lightning& bolt : lightnings) {
        // The texture is looked up before the matrix is pushed, so a lookup that throws leaves the
        // matrix stack balanced.
        textures.get(bolt.texture).bind(0);
        renderer.setColor(nuvra::core::Color(1, 1, 1, bolt.alpha));
        renderer.pushMatrix();
        // The corners are scaled first, then turned, then moved, the reverse of the calls, so that
        // a bolt turns about its own centre. A size of 100 makes a square 200 pixels wide.
        renderer.translate(bolt.position);
        renderer.rotate(bolt.angle, Vector(0, 0, 1));
        renderer.scale(Vector(bolt.size, bolt.size, bolt.size));
        renderer.drawArrays(GL_QUADS, 4);
        renderer.popMatrix();
    }
}

// The states return to fixed values, not to saved ones: a caller that had set another colour or
// clear colour has to set it again after renderLightning.
void UniverseView::finishLightning() {
    nuvra::video::Renderer& renderer = Singleton<nuvra::video::Renderer>::getInstance();
    renderer.setColor(nuvra::core::Color::White);
    renderer.setTextureCoordinatePointer(nullptr);
    renderer.setVertexPointer(nullptr, 3);
    renderer.setClearColor(nuvra::core::Color::Black);
    renderer.setViewport(Vector(0, 0, 0, 1), Singleton<nuvra::video::Display>::getInstance().getResolution());
    nuvra::video::FBO::unbind();
    // Making the current camera current once more brings back its projection, which the
    // orthographic one had replaced.
    nuvra::scene::Camera::setCurrent(nuvra::scene::Camera::getCurrent());
}

}  // namespace veltrane::client::scene
