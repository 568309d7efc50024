#pragma once

#include <list>

#include "Nuvra/Scene/Container.h"

namespace veltrane::client::scene {

// A container's children, which only it and its kind may read.
inline const std::list<nuvra::scene::Component*>& childrenOf(const nuvra::scene::Container& container) {
    struct Reader : nuvra::scene::Container {
        static std::list<nuvra::scene::Component*> Container::*member() { return &Reader::children; }
    };
    return container.*Reader::member();
}

}  // namespace veltrane::client::scene
