#pragma once

#include <memory>

#include "Nuvra/Core/Singleton.h"
#include "Nuvra/GUI/Container.h"
#include "Nuvra/GUI/Image.h"

namespace veltrane::client::gui {

// The pointer the client draws itself while "gSoftwareCursor" is on: a body
// and a tip over it, the tip in the local player's colour during a game and
// grey otherwise. The GUI root moves and draws it; it is no screen's child.
class Cursor : public nuvra::gui::Container, public nuvra::core::Singleton<Cursor> {
public:
    static constexpr float SIZE = 32;

    Cursor();
    ~Cursor() override;

    void updateColor();
    nuvra::gui::Image& getTip() const { return *tip; }

private:
    std::unique_ptr<nuvra::gui::Image> body;
    std::unique_ptr<nuvra::gui::Image> tip;
};

}  // namespace veltrane::client::gui
