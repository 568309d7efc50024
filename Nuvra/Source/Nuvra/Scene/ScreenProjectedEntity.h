#pragma once

#include "Nuvra/Core/Entity.h"

namespace nuvra::scene {

class ViewFrustum;

// Something with a position in the world that is drawn flat on the screen,
// at a fixed pixel size, at the pixel onto which the position projects
// through the view as its frustum last captured it. Drawn in the screen
// projection (no camera current), whose coordinates are the frustum's, by
// explicit calls of its owner, who draws only the ones it wants in view. Of
// the entity only the position counts. The frustum is not owned and must
// outlive it; it is never null.
class ScreenProjectedEntity : public core::Entity {
public:
    virtual void render() = 0;

protected:
    ScreenProjectedEntity(const core::Vector& position, ViewFrustum* viewFrustum);

    // The projected position rounded to whole pixels (halves away from zero),
    // from the top-left corner; z is the rounded depth.
    core::Vector getScreenPoint() const;

private:
    ViewFrustum* viewFrustum;
};

}  // namespace nuvra::scene
