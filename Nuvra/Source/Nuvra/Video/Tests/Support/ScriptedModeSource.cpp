/*
 * Sits between Display and SDL. Mode lists come from the test's offer or from SDL, while
 * attributes and mode requests are recorded and then passed on, unless a refusal is still due.
 */
#include "Nuvra/Video/Tests/Support/ScriptedModeSource.h"

namespace nuvra::video::test {

ScriptedModeSource::ScriptedModeSource() { Display::setModeSource(this); }

ScriptedModeSource::~ScriptedModeSource() { Display::setModeSource(nullptr); }

void ScriptedModeSource::offerModes(const std::vector<std::pair<int, int>>& offered) {
    offer = Offer::Sizes;
    sizes.clear();
    for (const auto& [width, height] : offered) {
        sizes.push_back(SDL_Rect{0, 0, static_cast<Uint16>(width), static_cast<Uint16>(height)});
    }
    // Pointers are taken only once sizes is complete, because a growing vector may move its
    // elements and leave earlier pointers dangling.
    sizeList.clear();
    for (SDL_Rect& size : sizes) {
        sizeList.push_back(&size);
    }
    // SDL's mode lists end with a null pointer; an empty offer is thus a list holding just that.
    sizeList.push_back(nullptr);
}

void ScriptedModeSource::offerAnySize() { offer = Offer::AnySize; }

SDL_Rect** ScriptedModeSource::listModes(SDL_PixelFormat* format, Uint32 flags) {
    switch (offer) {
        case Offer::Sizes:
            return sizeList.data();
        case Offer::AnySize:
            // SDL 1.2 returns this value, not a real pointer, to say that any size is possible.
            return reinterpret_cast<SDL_Rect**>(-1);
        case Offer::Real:
            break;
    }
    return SDL_ListModes(format, flags);
}

int ScriptedModeSource::setAttribute(SDL_GLattr attribute, int value) {
    attributes[attribute] = value;
    return SDL_GL_SetAttribute(attribute, value);
}

SDL_Surface* ScriptedModeSource::setVideoMode(int width, int height, int bitsPerPixel, Uint32 flags) {
    // Recorded before the refusal check, so refused requests count too. An attribute that was
    // never set reads as 0 from the map.
    requests.push_back(Request{width, height, bitsPerPixel, (flags & SDL_FULLSCREEN) != 0,
                               attributes[SDL_GL_MULTISAMPLEBUFFERS], attributes[SDL_GL_MULTISAMPLESAMPLES]});
    if (refusals > 0) {
        --refusals;
        // Sets the text that SDL_GetError then returns, as after a real failure.
        SDL_SetError("%s", REFUSAL);
        return nullptr;
    }
    return SDL_SetVideoMode(width, height, bitsPerPixel, flags);
}

}  // namespace nuvra::video::test
