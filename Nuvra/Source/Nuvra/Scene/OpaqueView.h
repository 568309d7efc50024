#pragma once

#include "Nuvra/Scene/View.h"

namespace nuvra::scene {

// The pass for solid geometry: its children are drawn with the depth test and
// multisampling on, and both are off again afterwards. It comes before the
// transparent pass, whose children are hidden behind what it drew.
class OpaqueView : public View {
public:
    explicit OpaqueView(const core::Entity& entity);

    void postRender() override;
    void preRender() override;
};

}  // namespace nuvra::scene
