#pragma once

#include <SDL.h>

#include <array>
#include <set>
#include <string>
#include <vector>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/Vector.h"

namespace nuvra::video {

// The program's one window and its OpenGL context. A mode is named by a mode
// string, width "x" height "x" bits per pixel ("1024x768x32"; zeros stand for
// the desktop's). Every mode change releases the OpenGL objects of every
// registered frame buffer, mesh, texture and shader, opens the new mode, puts
// OpenGL into the engine's two-dimensional state and builds them again. The
// display also holds the frame's event queue: fetched once per frame, handed
// out one event at a time as the current event that the mouse and the keyboard
// answer for.
class Display : public core::Singleton<Display> {
public:
    // SDL's mode list, its mode switch and the context attributes of the mode
    // to come. A test installs its own to offer other modes or to refuse
    // requests; the calls it lets through still open the real window.
    class ModeSource {
    public:
        virtual ~ModeSource() = default;
        virtual SDL_Rect** listModes(SDL_PixelFormat* format, Uint32 flags) = 0;
        virtual int setAttribute(SDL_GLattr attribute, int value) = 0;
        virtual SDL_Surface* setVideoMode(int width, int height, int bitsPerPixel, Uint32 flags) = 0;
    };

    // 128 fetched events and one pushed after the fetch.
    static constexpr int EVENT_QUEUE_SIZE = 129;
    static constexpr int FETCHED_EVENTS = 128;
    using EventQueue = std::array<SDL_Event, EVENT_QUEUE_SIZE>;

    Display();
    ~Display() override;

    // Null restores SDL's own. Not owned; it must outlive its use.
    static void setModeSource(ModeSource* source);

    void setMode(const core::Vector& resolution, unsigned int bitsPerPixel);
    // "1280x1024x32": three integers split at "x"; bad text throws the conversion failure.
    void setMode(const std::string& mode);
    // The current mode again, so that changed switches take hold.
    void resetMode();
    std::string getMode() const;
    // Fills in zeros from the desktop and throws when the size is below the minimum.
    void checkMode(core::Vector& resolution, unsigned int& bitsPerPixel) const;

    // Rebuilds the full-screen modes at least as large as the minimum.
    void listModes();
    void setMinimumResolution(const core::Vector& resolution);
    // Offered although no check was made; dropped at the next listModes.
    void addMode(const std::string& mode);
    const std::set<std::string>& getModes() const { return modes; }

    void setOpenGLExtensions();
    void initOpenGL();
    // Also puts the screen projection in force.
    void setVirtualResolution(const core::Vector& resolution);
    // The projection of the interface and of everything drawn without a camera:
    // the virtual resolution, origin top left, y down; the model-view matrix is
    // the identity afterwards.
    void setScreenProjection();
    void updateVideoInfo();

    void setCaption(const std::string& caption);
    const std::string& getCaption() const { return caption; }
    // These three take effect at the next mode change.
    void setFullScreen(bool fullScreen) { this->fullScreen = fullScreen; }
    void setVerticalSync(bool verticalSync) { this->verticalSync = verticalSync; }
    void setAntiAliasing(unsigned int samples) { antiAliasing = samples; }
    bool isFullScreen() const { return fullScreen; }
    bool isVerticalSync() const { return verticalSync; }
    unsigned int getAntiAliasing() const { return antiAliasing; }
    // Takes effect at once.
    void setInputGrabbed(bool grabbed);
    void setIcon(const std::string& fileName);

    void clear();
    void swapBuffers();

    // The current frame buffer as 3 bytes a pixel (red, green, blue), rows of
    // exactly width x 3 bytes, the window's top row first; the size is the
    // resolution's, truncated. Leaves OpenGL's pack alignment at 1.
    std::vector<unsigned char> readPixels() const;
    // Write that picture to the path as given, replacing a file there. A
    // failure is a warning and false, for the caller to tell the player.
    bool captureToPNG(const std::string& file) const;
    // The quality is libjpeg's, 0 to 100.
    bool captureToJPG(const std::string& file, unsigned int quality) const;

    const core::Vector& getResolution() const { return resolution; }
    const core::Vector& getVirtualResolution() const { return virtualResolution; }
    const core::Vector& getVirtualScale() const { return virtualScale; }
    const core::Vector& getDesktopResolution() const { return desktopResolution; }
    unsigned int getBitsPerPixel() const { return bitsPerPixel; }
    unsigned int getDesktopBitsPerPixel() const { return desktopBitsPerPixel; }

    // Moves up to 128 pending events into the queue; the rest wait for the next frame.
    void pumpEvents();
    // Makes the next queued event the current one; false once the frame's are used up.
    bool nextEvent();
    // Adds an event after the fetched ones; a full queue drops it with a warning.
    void pushEvent(const SDL_Event& event);
    SDL_Event* getEvent() { return &event; }
    const EventQueue& getEvents() const { return events; }
    int getEventCount() const { return eventCount; }
    bool isQuitEvent() const { return event.type == SDL_QUIT; }

private:
    std::string formatMode(const core::Vector& size, unsigned int depth) const;
    void destroyResources();
    void buildResources();
    void setMultisampling(unsigned int samples);
    SDL_Surface* openMode(Uint32 flags);
    // Why the mode just tried was refused, in SDL's words.
    std::string describeRefusal() const;

    unsigned int antiAliasing = 0;
    std::set<std::string> modes;
    unsigned int bitsPerPixel = 0;
    std::string caption;
    unsigned int desktopBitsPerPixel = 0;
    core::Vector desktopResolution;
    core::Vector resolution;
    SDL_Event event{};
    int eventIndex = 0;
    EventQueue events{};
    int eventCount = 0;
    bool fullScreen = true;
    core::Vector minimumResolution;
    // Owned by SDL.
    SDL_Surface* surface = nullptr;
    bool verticalSync = true;
    core::Vector virtualScale;
    core::Vector virtualResolution;
};

}  // namespace nuvra::video
