#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/Scene/Component.h"

namespace nuvra::scene::test {

// Placed at the origin with the world's axes: direction x, side y, up z.
core::Entity originPlacement();

// A flat rectangle from one corner to the other at the first corner's z.
struct Quad {
    core::Color color;
    core::Vector from;
    core::Vector to;
};

// A scene component that writes each call the walks make of it into a shared
// journal ("A.update", "A.render", "A.visible", "A.input"), answers
// isVisible and handleInput as told, and draws its quad, if it has one,
// with the renderer in the projection in force.
class Probe : public Component {
public:
    explicit Probe(std::string name, std::vector<std::string>* journal = nullptr);

    bool handleInput() override;
    void render() override;
    void update(unsigned int elapsedMilliseconds) override;
    bool isVisible() const override;

    bool consumes = false;
    bool visible = true;
    std::optional<Quad> quad;
    // Runs inside render, after the quad is drawn.
    std::function<void()> onRender;
    unsigned int lastElapsed = 0;

private:
    void note(const std::string& call) const;

    std::string name;
    std::vector<std::string>* journal;
};

}  // namespace nuvra::scene::test
