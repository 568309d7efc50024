#pragma once

#include <memory>
#include <string>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Container.h"

namespace nuvra::gui {
class Image;
class Label;
}  // namespace nuvra::gui

namespace veltrane::client::gui {

// An actor type's icon over a soft shadow, with a frame under it that carries
// a number: how many of that type a player lost or holds. It takes input as
// one piece, so a panel can treat the whole icon as a button; its children
// never see input.
class ActorIconContainer : public nuvra::gui::Container {
public:
    static constexpr float WIDTH = 32;
    static constexpr float HEIGHT = 48;

    // The type name as the world forms it: "Unit" or "Operation" and the type number.
    ActorIconContainer(const nuvra::core::Vector& position, const std::string& typeName, unsigned int count);
    ~ActorIconContainer() override;

    // As a plain component: over its own 32 x 48 rectangle it is hovered and
    // pressed itself, however far the shadow reaches.
    bool handleInput() override;

    // The icon's texture only.
    void setTypeName(const std::string& typeName);
    void setCount(unsigned int count);
    void setCountColor(const nuvra::core::Color& color);

    nuvra::gui::Image* getIcon() const { return icon.get(); }
    nuvra::gui::Image* getShadow() const { return shadow.get(); }
    nuvra::gui::Image* getSizeFrame() const { return sizeFrame.get(); }
    nuvra::gui::Label* getCountLabel() const { return countLabel.get(); }

private:
    std::unique_ptr<nuvra::gui::Image> icon;
    std::unique_ptr<nuvra::gui::Image> shadow;
    std::unique_ptr<nuvra::gui::Image> sizeFrame;
    std::unique_ptr<nuvra::gui::Label> countLabel;
};

}  // namespace veltrane::client::gui
