#pragma once

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// The one parent of the scene's transient particle emitters: the weather and
// the units' battle effects. Their makers add, remove and delete them; the
// view owns none of them, so neither removing one nor destroying the view
// deletes an emitter. An emitter is drawn while it is visible and updated
// while it is visible or updated when invisible, as its owner decides.
class EffectView : public nuvra::scene::Container, public nuvra::core::Singleton<EffectView> {
public:
    EffectView();
};

}  // namespace veltrane::client::scene
