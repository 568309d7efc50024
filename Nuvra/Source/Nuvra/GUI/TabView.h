#pragma once

#include <boost/unordered_map.hpp>
#include <memory>
#include <string>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Button;
class Field;
class Surface;

// Pages chosen by a row of tab buttons along the top: a click on a tab's
// button shows its page, hides the others and lays a highlight over the
// button. Each tab has a name by which code addresses it, a caption and a
// page, a plain container for the user's widgets (which the user deletes).
// Until a tab is selected only the background under the row shows. The parts
// keep the layout of the size the view was made with.
class TabView : public Container {
public:
    // Between two tab buttons, and between the row and the background.
    static constexpr float SPACING = 5;

    TabView(const core::Vector& position, const core::Vector& size, const core::Vector& tabSize);
    ~TabView() override;

    // A click on a tab button selects its tab.
    void receive(const core::Message& message) override;

    // A new tab right of the last one, its page hidden; a name in use is warned about.
    void addTab(const std::string& name, const video::Text& caption);
    // A name without a tab is warned about and changes nothing.
    void setSelectedTab(const std::string& name);
    // Null without a tab of the name.
    Container* getTab(const std::string& name) const;
    Button* getTabButton(const std::string& name) const;
    const core::Vector& getTabSize() const;
    Field* getBackground() const;

protected:
    core::Vector tabSize;
    float nextTabX = 0;
    boost::unordered_map<std::string, std::unique_ptr<Button>> buttons;
    std::unique_ptr<Field> background;
    std::string selectedTab;
    std::unique_ptr<Surface> highlight;
    boost::unordered_map<std::string, std::unique_ptr<Container>> tabs;
};

}  // namespace nuvra::gui
