#pragma once

#include "Nuvra/Scene/Sequence.h"

namespace nuvra::scene {

// A flip-book on one flat rectangle of the given size (x the width, y the
// height), centred on the component's position in the plane of its side and
// up axes and facing along its direction. It does not turn itself towards the
// camera: its owner sets the axes.
class SimpleSequence : public Sequence {
public:
    SimpleSequence(const core::Entity& entity, const std::string& texture, unsigned int columns,
                   unsigned int rows, unsigned int duration, const core::Vector& size);

    const core::Vector& getSize() const { return size; }

private:
    core::Vector size;
};

}  // namespace nuvra::scene
