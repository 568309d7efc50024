#pragma once

#include "Nuvra/Scene/ScreenProjectedEntity.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::scene {

// A formatted text centred horizontally and vertically on the rounded
// projected position: each line centred on it, the lines together about it.
class TextEntity : public ScreenProjectedEntity {
public:
    TextEntity(const core::Vector& position, const video::Text& text, ViewFrustum* viewFrustum);

    // Segments that leave their colour, size or font open get the standard
    // text's: white, size 16, the built-in font; the others keep their own.
    void setText(const video::Text& text);
    video::Text getText() const { return text; }

    void render() override;

private:
    video::Text text;
};

}  // namespace nuvra::scene
