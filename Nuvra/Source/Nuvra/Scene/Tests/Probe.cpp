/*
 * Implements a component that records how a scene walks over it. The overridden calls pass through
 * note first, which appends to a journal that probes may share, and then answer from the public
 * fields or draw the optional quad. The journal is held by plain pointer and must outlive the
 * probe.
 */
#include "Nuvra/Scene/Tests/Probe.h"

#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene::test {

using core::Vector;

core::Entity originPlacement() {
    return core::Entity(Vector(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), Vector(1, 1, 1));
}

Probe::Probe(std::string name, std::vector<std::string>* journal)
    : Component(originPlacement()), name(std::move(name)), journal(journal) {}

bool Probe::handleInput() {
    note("input");
    return consumes;
}

void Probe::render() {
    note("render");
    if (quad) {
        const float depth = quad->from.getZ();
        const float corners[] = {
            quad->from.getX(), quad->from.getY(), depth, quad->to.getX(),   quad->from.getY(), depth,
            quad->to.getX(),   quad->to.getY(),   depth, quad->from.getX(), quad->to.getY(),   depth};
        video::Renderer& renderer = core::Singleton<video::Renderer>::getInstance();
        renderer.setColor(quad->color);
        renderer.setVertexPointer(corners, 3);
        renderer.drawArrays(GL_QUADS, 4);
        // The corners are a local array, so the renderer must not keep its pointer after this
        // block.
        renderer.setVertexPointer(nullptr, 3);
        renderer.setColor(core::Color::White);
    }
    // Runs after the colour is reset, and also when there is no quad.
    if (onRender) {
        onRender();
    }
}

void Probe::update(unsigned int elapsedMilliseconds) {
    note("update");
    lastElapsed = elapsedMilliseconds;
}

bool Probe::isVisible() const {
    note("visible");
    return visible;
}

void Probe::note(const std::string& call) const {
    // Without a journal the probe works as usual and records nothing.
    if (journal != nullptr) {
        journal->push_back(name + "." + call);
    }
}

}  // namespace nuvra::scene::test
