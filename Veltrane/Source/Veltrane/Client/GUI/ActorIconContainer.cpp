/*
 * Builds a small tile of fixed size from four child widgets: a shadow, an icon, a frame and a
 * number laid over the frame. The constructor creates and adds them once; the setters afterwards
 * change only texture, text or colour, never the layout. The children are owned here, while the
 * base container is handed plain pointers to them.
 */
#include "Veltrane/Client/GUI/ActorIconContainer.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

const Vector ACTOR_ICON_SIZE(ActorIconContainer::WIDTH, ActorIconContainer::WIDTH);
// Centred on the icon, then lowered a little, as if the icon floated over the ground.
const Vector ACTOR_SHADOW_SIZE(128, 128);
// With a width of 32 this is (-48, -37.44), so the shadow starts outside the tile and reaches past
// it on all four sides.
const Vector ACTOR_SHADOW_POSITION((ActorIconContainer::WIDTH - 128) / 2,
                                   (ActorIconContainer::WIDTH - 128) / 2 + 10.56f);
const Vector ACTOR_FRAME_POSITION(0, ActorIconContainer::WIDTH);
// The strip left under the square icon, 48 - 32 = 16 high. The number is laid out in the same
// rectangle.
const Vector ACTOR_FRAME_SIZE(ActorIconContainer::WIDTH,
                              ActorIconContainer::HEIGHT - ActorIconContainer::WIDTH);
// Middle row, centre column.
constexpr unsigned int ACTOR_COUNT_ALIGNMENT = 4;

}  // namespace

ActorIconContainer::ActorIconContainer(const Vector& position, const std::string& typeName,
                                       unsigned int count)
    : Container(position, Vector(WIDTH, HEIGHT)) {
    shadow = std::make_unique<nuvra::gui::Image>(ACTOR_SHADOW_POSITION, ACTOR_SHADOW_SIZE, "tShadow");
    icon = std::make_unique<nuvra::gui::Image>(Vector(0, 0), ACTOR_ICON_SIZE, "");
    sizeFrame =
        std::make_unique<nuvra::gui::Image>(ACTOR_FRAME_POSITION, ACTOR_FRAME_SIZE, "tActorSizeFrame");
    countLabel = std::make_unique<nuvra::gui::Label>(ACTOR_FRAME_POSITION, nuvra::core::toString(count),
                                                     ACTOR_FRAME_SIZE);
    // Children added later lie over earlier ones, so the shadow goes first and the number after
    // its frame.
    add(shadow.get());
    add(icon.get());
    add(sizeFrame.get());
    add(countLabel.get());
    countLabel->setAlignment(ACTOR_COUNT_ALIGNMENT);
    setTypeName(typeName);
}

ActorIconContainer::~ActorIconContainer() {
    countLabel.reset();
    sizeFrame.reset();
    icon.reset();
    shadow.reset();
}

bool ActorIconContainer::handleInput() { return Component::handleInput(); }

// The type name "Unit2" gives the texture "tUnit2Icon".
void ActorIconContainer::setTypeName(const std::string& typeName) {
    icon->setTexture("t" + typeName + "Icon");
}

void ActorIconContainer::setCount(unsigned int count) {
    countLabel->setText(nuvra::core::toString(count), true);
}

void ActorIconContainer::setCountColor(const nuvra::core::Color& color) { countLabel->setColor(color); }

}  // namespace veltrane::client::gui
