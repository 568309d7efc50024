#pragma once

namespace nuvra::core {

// Something that takes part in each frame's input, update and rendering.
class Component {
public:
    virtual ~Component();
    // True when the component consumed the input (read from the keyboard and mouse).
    virtual bool handleInput();
    virtual void render();
    virtual void update(unsigned int elapsedMilliseconds);
};

}  // namespace nuvra::core
