#pragma once

#include <map>
#include <utility>
#include <vector>

#include "Nuvra/Video/Display.h"

namespace nuvra::video::test {

// The display's one fake: it offers the mode list a test gives and refuses as
// many mode requests as the test asks, with an SDL error text of its own.
// Requests it lets through open the real window. It records every request
// with the multisampling attributes in force, and is installed while it lives.
class ScriptedModeSource : public Display::ModeSource {
public:
    static constexpr const char* REFUSAL = "Refused by the test.";

    struct Request {
        int width;
        int height;
        int bitsPerPixel;
        bool fullScreen;
        int multisampleBuffers;
        int multisampleSamples;
    };

    ScriptedModeSource();
    ~ScriptedModeSource() override;
    ScriptedModeSource(const ScriptedModeSource&) = delete;
    ScriptedModeSource& operator=(const ScriptedModeSource&) = delete;

    // In SDL's order (largest first, as SDL gives them).
    void offerModes(const std::vector<std::pair<int, int>>& sizes);
    // SDL's answer when every size goes.
    void offerAnySize();
    void refuseNextRequests(int count) { refusals = count; }
    const std::vector<Request>& getRequests() const { return requests; }

    SDL_Rect** listModes(SDL_PixelFormat* format, Uint32 flags) override;
    int setAttribute(SDL_GLattr attribute, int value) override;
    SDL_Surface* setVideoMode(int width, int height, int bitsPerPixel, Uint32 flags) override;

private:
    enum class Offer { Real, Sizes, AnySize };

    Offer offer = Offer::Real;
    std::vector<SDL_Rect> sizes;
    std::vector<SDL_Rect*> sizeList;
    int refusals = 0;
    std::map<SDL_GLattr, int> attributes;
    std::vector<Request> requests;
};

}  // namespace nuvra::video::test
