#pragma once

#include "Nuvra/Scene/View.h"

namespace nuvra::scene {

// The pass for blended geometry: its children are tested against the depth
// that the opaque pass wrote but write none themselves, so they hide behind
// solid geometry and never behind each other. Afterwards the depth test is
// off and depth writes are on again.
class TransparentView : public View {
public:
    explicit TransparentView(const core::Entity& entity);

    void postRender() override;
    void preRender() override;
};

}  // namespace nuvra::scene
