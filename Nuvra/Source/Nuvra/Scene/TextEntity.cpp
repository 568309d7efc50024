/*
 * Draws a formatted text centred on its projected screen point; setText fills in open styles when
 * the text is stored, so render passes it on unchanged.
 */
#include "Nuvra/Scene/TextEntity.h"

#include "Nuvra/Video/Renderer.h"

namespace nuvra::scene {

using core::Vector;
using video::Text;

namespace {

// Centred on the box, which here is the point itself.
constexpr unsigned int CENTRED = 4;

}  // namespace

TextEntity::TextEntity(const Vector& position, const Text& text, ViewFrustum* viewFrustum)
    : ScreenProjectedEntity(position, viewFrustum) {
    // Goes through setText so that a text given here gets the same defaults.
    setText(text);
}

void TextEntity::setText(const Text& text) {
    this->text = text;
    this->text.setStyle(Text::DEFAULT_COLOR, Text::DEFAULT_SIZE, Text::DEFAULT_FONT, false);
}

void TextEntity::render() {
    core::Singleton<video::Renderer>::getInstance().drawText(text, getScreenPoint(), Vector(0, 0, 0, 1),
                                                             CENTRED, false, 1);
}

}  // namespace nuvra::scene
