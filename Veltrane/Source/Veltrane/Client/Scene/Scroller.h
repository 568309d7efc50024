#pragma once

#include "Veltrane/Client/Scene/ScrollState.h"

namespace veltrane::client::scene {

// One source of scrolling. It takes the shared state when its input starts
// and gives it back when its input ends; while another drives the state, or
// while it or the state is off, it ignores every event.
class Scroller {
public:
    // Not owned.
    explicit Scroller(ScrollState* scrollState) : scrollState(scrollState) {}
    virtual ~Scroller() = default;
    Scroller(const Scroller&) = delete;
    Scroller& operator=(const Scroller&) = delete;

    bool isEnabled() const { return enabled; }
    // Off gives the state back at once when this scroller drives it.
    void setEnabled(bool value);
    // Forgets what this scroller's input held.
    virtual void reset() {}
    // On the current event; true when it consumed it.
    virtual bool handleInput() = 0;

protected:
    // Whether this scroller may act on input now.
    bool isListening() const;
    bool isDriving() const { return scrollState->getScroller() == this; }

    ScrollState* scrollState;

private:
    bool enabled = true;
};

}  // namespace veltrane::client::scene
