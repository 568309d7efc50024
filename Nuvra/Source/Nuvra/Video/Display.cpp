/*
 * Opens the OpenGL window through SDL, passes on its events and reads its pixels back. The
 * constructor records the desktop's size and depth before any mode is set, since they later fill
 * gaps in requests and serve as the full-screen fallback. A mode change checks the request,
 * destroys the OpenGL resources, opens the window, if need be with lesser settings, then sets the
 * OpenGL state and rebuilds the resources. Events are fetched in one batch into an array, from
 * which nextEvent hands them out one by one.
 */
#include "Nuvra/Video/Display.h"

#include <GL/glew.h>

#include <algorithm>

#include "Nuvra/Video/WindowSystemAllocations.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/StringTokenizer.h"
#include "Nuvra/Video/FBOManager.h"
#include "Nuvra/Video/MeshManager.h"
#include "Nuvra/Video/Renderer.h"
#include "Nuvra/Video/ScreenshotFile.h"
#include "Nuvra/Video/ShaderManager.h"
#include "Nuvra/Video/TextureManager.h"

namespace nuvra::video {

namespace {

using core::Singleton;
using core::toString;
using core::Vector;

class SDLModeSource : public Display::ModeSource {
public:
    SDL_Rect** listModes(SDL_PixelFormat* format, Uint32 flags) override {
        return SDL_ListModes(format, flags);
    }
    int setAttribute(SDL_GLattr attribute, int value) override {
        return SDL_GL_SetAttribute(attribute, value);
    }
    SDL_Surface* setVideoMode(int width, int height, int bitsPerPixel, Uint32 flags) override {
        const WindowSystemAllocations kept;
        return SDL_SetVideoMode(width, height, bitsPerPixel, flags);
    }
};

SDLModeSource sdlModeSource;
// Never null, and set before any Display exists, whose constructor already asks it for the modes.
Display::ModeSource* modeSource = &sdlModeSource;

// SDL's answer when every size is allowed.
SDL_Rect** const ANY_SIZE = reinterpret_cast<SDL_Rect**>(-1);

// In milliseconds: a held key repeats after half a second, then about 33 times a second.
constexpr int KEY_REPEAT_DELAY = 500;
constexpr int KEY_REPEAT_INTERVAL = 30;

}  // namespace

Display::Display() {
    const WindowSystemAllocations kept;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) < 0) {
        NUVRA_ERROR("Could not initialize video system.");
    }
    // No mode is set yet, so this is the desktop's.
    updateVideoInfo();
    // Comes after updateVideoInfo, because each listed mode is written with the desktop's depth.
    listModes();
}

// Closes the window with the video system.
Display::~Display() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

// Null brings back SDL's own source. Only the pointer is kept, so another source must live as long
// as it is in use.
void Display::setModeSource(ModeSource* source) { modeSource = source != nullptr ? source : &sdlModeSource; }

void Display::setMode(const Vector& requestedResolution, unsigned int requestedBitsPerPixel) {
    // resetMode passes the resolution member itself; checking copies leaves the members as they
    // are until the request has been checked.
    Vector checkedResolution = requestedResolution;
    unsigned int checkedBitsPerPixel = requestedBitsPerPixel;
    checkMode(checkedResolution, checkedBitsPerPixel);

    // A new video mode can take the OpenGL context and everything in it away, so the resources are
    // released while the old context still exists.
    destroyResources();
    const Uint32 flags = SDL_OPENGL | (fullScreen ? SDL_FULLSCREEN : 0);
    // SDL applies OpenGL attributes when a mode is set, so they must all be given before openMode.
    setMultisampling(antiAliasing);
    modeSource->setAttribute(SDL_GL_SWAP_CONTROL, verticalSync ? 1 : 0);
    modeSource->setAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Stored before the attempt, because openMode and describeRefusal read the members.
    resolution = checkedResolution;
    bitsPerPixel = checkedBitsPerPixel;
    surface = openMode(flags);

    // Only a full-screen size the desktop cannot show is retried at another size.
    if (surface == nullptr && fullScreen &&
        (resolution.getX() > desktopResolution.getX() || resolution.getY() > desktopResolution.getY())) {
        // Reported before the resolution changes, so the warning names the refused size. For
        // example, 2560x1440 refused on a 1920x1080 desktop is reported as such and then tried as
        // 1920x1080.
        NUVRA_WARNING(describeRefusal());
        NUVRA_LOG("Trying desktop resolution...");
        resolution = desktopResolution;
        surface = openMode(flags);
    }
    // antiAliasing keeps its value: the next mode change asks for multisampling again.
    if (surface == nullptr && antiAliasing != 0) {
        NUVRA_WARNING(describeRefusal());
        NUVRA_LOG("Trying without anti-aliasing...");
        // This retry keeps the size reached so far, which may already be the desktop's.
        setMultisampling(0);
        surface = openMode(flags);
    }
    if (surface == nullptr) {
        NUVRA_ERROR(describeRefusal());
    }

    // GLEW needs a current context to find its functions, so this follows the opened window and
    // precedes the other OpenGL work.
    setOpenGLExtensions();
    initOpenGL();
    // Every mode change sets the virtual resolution back to the real one, with scale 1; a caller
    // who wants another must set it again afterwards.
    setVirtualResolution(resolution);
    buildResources();
    SDL_EnableKeyRepeat(KEY_REPEAT_DELAY, KEY_REPEAT_INTERVAL);
    // Without this SDL leaves the character field of key events empty.
    SDL_EnableUNICODE(1);
}

// Takes width, height and depth in this order, as in "1024x768x32"; "0x0x0" asks for the desktop's
// mode, since checkMode fills in all three.
void Display::setMode(const std::string& mode) {
    core::StringTokenizer tokens(mode, "x");
    const int width = tokens.nextInt();
    const int height = tokens.nextInt();
    const int depth = tokens.nextInt();
    setMode(Vector(static_cast<float>(width), static_cast<float>(height), 0, 1),
            static_cast<unsigned int>(depth));
}

// Opens the current mode again, so that changed full-screen, anti-aliasing or vertical-sync
// settings take effect.
void Display::resetMode() { setMode(resolution, bitsPerPixel); }

std::string Display::getMode() const { return formatMode(resolution, bitsPerPixel); }

std::string Display::formatMode(const Vector& size, unsigned int depth) const {
    return toString(size.getX()) + "x" + toString(size.getY()) + "x" + toString(depth);
}

// Each missing value is filled in by itself: 0x600 becomes the desktop's width by 600. The minimum
// is tested afterwards, so a desktop size that was filled in must meet it too.
void Display::checkMode(Vector& requested, unsigned int& depth) const {
    if (requested.getX() <= 0) {
        requested.setX(desktopResolution.getX());
    }
    if (requested.getY() <= 0) {
        requested.setY(desktopResolution.getY());
    }
    if (depth == 0) {
        depth = desktopBitsPerPixel;
    }
    if (requested.getX() < minimumResolution.getX() || requested.getY() < minimumResolution.getY()) {
        NUVRA_ERROR("Minimum resolution requirements (" + toString(minimumResolution.getX()) + "x" +
                    toString(minimumResolution.getY()) + ") have not been met by given resolution (" +
                    toString(requested.getX()) + "x" + toString(requested.getY()) + ").");
    }
}

void Display::listModes() {
    modes.clear();
    SDL_Rect** sizes = modeSource->listModes(nullptr, SDL_FULLSCREEN | SDL_OPENGL);
    // Neither answer points to a list that could be walked, so the modes stay empty.
    if (sizes == nullptr || sizes == ANY_SIZE) {
        return;
    }
    for (SDL_Rect** size = sizes; *size != nullptr; ++size) {
        const Vector mode(static_cast<float>((*size)->w), static_cast<float>((*size)->h));
        if (mode.getX() >= minimumResolution.getX() && mode.getY() >= minimumResolution.getY()) {
            modes.insert(formatMode(mode, desktopBitsPerPixel));
        }
    }
}

void Display::setMinimumResolution(const Vector& minimum) {
    minimumResolution = minimum;
    // Builds the list anew for the new minimum, which also drops modes added by addMode.
    listModes();
}

// The text is taken as it is, without a check against the minimum, and lasts until the list is
// next rebuilt.
void Display::addMode(const std::string& mode) { modes.insert(mode); }

void Display::setOpenGLExtensions() {
    if (glewInit() != GLEW_OK) {
        NUVRA_ERROR("Required OpenGL extensions not supported on this machine.");
    }
}

void Display::initOpenGL() {
    Renderer& renderer = Singleton<Renderer>::getInstance();
    renderer.setViewport(Vector(0, 0), resolution);
    renderer.setClearColor(core::Color(0, 0, 0, 1));
    glClearDepth(1.0);
    renderer.setDepthTest(false);
    // Off even when the context has sample buffers; drawing that wants it switches it on.
    renderer.setMultisampling(false);
    renderer.setTexturing(true);
    glEnable(GL_BLEND);
    // Drawn colors mix by their alpha: at 0.25 a pixel becomes a quarter new color and three
    // quarters old.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// The scale is virtual units per real pixel: 800x600 on a 1600x1200 window gives 0.5 on both axes.
// It divides by the resolution, so a mode must be set first.
void Display::setVirtualResolution(const Vector& virtualSize) {
    virtualResolution = virtualSize;
    virtualScale =
        Vector(virtualSize.getX() / resolution.getX(), virtualSize.getY() / resolution.getY(), 0, 1);
    setScreenProjection();
}

void Display::setScreenProjection() {
    // One unit is one virtual pixel, the origin is the top-left corner and y grows downward.
    Singleton<Renderer>::getInstance().setOrthographicProjection(0, virtualResolution.getX(),
                                                                 virtualResolution.getY(), 0, -1, 1);
}

void Display::updateVideoInfo() {
    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    desktopResolution =
        Vector(static_cast<float>(info->current_w), static_cast<float>(info->current_h), 0, 1);
    desktopBitsPerPixel = info->vfmt->BitsPerPixel;
}

void Display::setCaption(const std::string& text) {
    caption = text;
    // SDL takes a window title and an icon title; both get the same text.
    SDL_WM_SetCaption(caption.c_str(), caption.c_str());
}

void Display::setInputGrabbed(bool grabbed) { SDL_WM_GrabInput(grabbed ? SDL_GRAB_ON : SDL_GRAB_OFF); }

void Display::setIcon(const std::string& /*fileName*/) { NUVRA_WARNING("Not yet implemented."); }

void Display::clear() { Singleton<Renderer>::getInstance().clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

void Display::swapBuffers() { SDL_GL_SwapBuffers(); }

// Gives three bytes per pixel, top row first: 800x600 makes 1,440,000 bytes. With a
// double-buffered window OpenGL reads the back buffer by default, whose contents are undefined
// after a swap, so capture between drawing and swapBuffers.
std::vector<unsigned char> Display::readPixels() const {
    const auto width = static_cast<std::size_t>(resolution.getX());
    const auto height = static_cast<std::size_t>(resolution.getY());
    const std::size_t rowSize = width * 3;
    std::vector<unsigned char> pixels(rowSize * height);
    // Rows without filler bytes, whatever their length.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGB, GL_UNSIGNED_BYTE,
                 pixels.data());
    // OpenGL delivers the bottom row first.
    for (std::size_t row = 0; row < height / 2; ++row) {
        // Row pairs are swapped from the outside in, and the middle row of an odd height stays: of
        // 5 rows, 0 and 4 change places, then 1 and 3.
        const auto top = pixels.begin() + static_cast<long>(row * rowSize);
        std::swap_ranges(top, top + static_cast<long>(rowSize),
                         pixels.begin() + static_cast<long>((height - 1 - row) * rowSize));
    }
    return pixels;
}

bool Display::captureToPNG(const std::string& file) const {
    ScreenshotFile screenshot(file);
    // The pixels are read back only when the file could be opened.
    return screenshot.isOpen() &&
           screenshot.writePNG(readPixels(), static_cast<unsigned int>(resolution.getX()),
                               static_cast<unsigned int>(resolution.getY()));
}

bool Display::captureToJPG(const std::string& file, unsigned int quality) const {
    ScreenshotFile screenshot(file);
    return screenshot.isOpen() &&
           screenshot.writeJPEG(readPixels(), static_cast<unsigned int>(resolution.getX()),
                                static_cast<unsigned int>(resolution.getY()), quality);
}

void Display::pumpEvents() {
    // SDL_PeepEvents does not collect new input by itself, so SDL's queue is filled first.
    SDL_PumpEvents();
    // The previous frame's entries are simply overwritten.
    eventIndex = 0;
    // Emptied before the fetch, so a failed fetch leaves no old events to be handed out again.
    eventCount = 0;
    // Takes at most FETCHED_EVENTS; what is beyond that waits in SDL's queue for the next call.
    const int fetched = SDL_PeepEvents(events.data(), FETCHED_EVENTS, SDL_GETEVENT, SDL_ALLEVENTS);
    if (fetched < 0) {
        NUVRA_ERROR(SDL_GetError());
    }
    eventCount = fetched;
}

bool Display::nextEvent() {
    if (eventIndex >= eventCount) {
        return false;
    }
    event = events[eventIndex++];
    return true;
}

// The event comes after those already waiting and must be taken before the next pumpEvents, which
// discards the rest. Places freed by nextEvent are not reused until then, so the limit counts
// everything since the last pump.
void Display::pushEvent(const SDL_Event& pushed) {
    if (eventCount >= EVENT_QUEUE_SIZE) {
        NUVRA_WARNING("Event queue is full.");
        return;
    }
    events[eventCount++] = pushed;
}

// Frame buffers go first and come back last: they attach textures.
void Display::destroyResources() {
    Singleton<FBOManager>::getInstance().destroy();
    Singleton<MeshManager>::getInstance().destroy();
    Singleton<TextureManager>::getInstance().destroy();
    Singleton<ShaderManager>::getInstance().destroy();
}

// Exactly the reverse of the order in destroyResources; the two must be changed together.
void Display::buildResources() {
    Singleton<ShaderManager>::getInstance().build();
    Singleton<TextureManager>::getInstance().build();
    Singleton<MeshManager>::getInstance().build();
    Singleton<FBOManager>::getInstance().build();
}

// Takes effect with the next openMode only. 4 asks for one sample buffer with 4 samples, 0 for
// none at all.
void Display::setMultisampling(unsigned int samples) {
    modeSource->setAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples != 0 ? 1 : 0);
    modeSource->setAttribute(SDL_GL_MULTISAMPLESAMPLES, static_cast<int>(samples));
}

SDL_Surface* Display::openMode(Uint32 flags) {
    return modeSource->setVideoMode(static_cast<int>(resolution.getX()), static_cast<int>(resolution.getY()),
                                    static_cast<int>(bitsPerPixel), flags);
}

// Call it right after the refusal and before changing the resolution: it reads the members and
// SDL's latest error.
std::string Display::describeRefusal() const {
    return "Could not set video mode " + getMode() + ": " + SDL_GetError();
}

}  // namespace nuvra::video
