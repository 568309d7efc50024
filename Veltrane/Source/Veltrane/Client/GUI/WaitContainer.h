#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Pane.h"
#include "Nuvra/Video/Text.h"

namespace veltrane::client::gui {

// The small overlay that tells the player what the client waits for: a
// pane with the text centred on it, sized to the text and standing a little
// below the middle of its parent. It never takes input, so what lies under it
// stays usable.
class WaitContainer : public nuvra::gui::Container {
public:
    // A text wider than this wraps onto further lines.
    static constexpr int MAXIMUM_TEXT_WIDTH = 140;

    // Markup in the text is parsed.
    explicit WaitContainer(const std::string& text);
    ~WaitContainer() override;

    // Resizes and places the overlay for the text, from scratch on every
    // call; showing it is the caller's part.
    void setText(const nuvra::video::Text& text, bool parseMarkup);

    nuvra::gui::Label* getTextLabel() const { return textLabel.get(); }

private:
    std::unique_ptr<nuvra::gui::Label> textLabel;
    std::unique_ptr<nuvra::gui::Pane> backgroundPane;
};

}  // namespace veltrane::client::gui
