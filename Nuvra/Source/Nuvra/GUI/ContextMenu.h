#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Image;
class Label;
class Pane;
class Surface;

// A pop-up column of entries, each a caption with an optional icon at its
// left, that opens at the pointer for an owner component. The root holds the
// one menu outside its tree: it offers the shown menu every event first and
// draws it over the tree. Every change of the entries rebuilds the menu and
// moves it to the pointer, kept inside the root's right and bottom edges. A
// press on an entry selects it, hides the menu and sends "Selected"; a press
// elsewhere hides the menu and goes on to what lies beneath; every other
// event is swallowed while the menu is shown. Only the height follows the
// entries; the width stays as made.
class ContextMenu : public Container {
public:
    struct Item {
        // Its markup is applied when the entry is laid out.
        video::Text text;
        // The icon's texture, used only while the menu shows icons; may be empty.
        std::string image;
        // What callers find the entry by; never shown.
        std::string name;
    };

    // Hidden and transparent, so that it fades in when first shown.
    ContextMenu(const core::Vector& position, const core::Vector& size, float itemHeight, bool imagesShown,
                const core::Vector& imageSize);
    ~ContextMenu() override;

    bool handleInput() override;
    // Follows the entries' hit areas: hover highlights, a press selects.
    void receive(const core::Message& message) override;

    void addItem(const Item& item);
    // The shown state stays; the selection goes.
    void clear();
    // Null past the last entry.
    Item* getItem(unsigned int index);
    unsigned int getItemCount() const;
    // The first entry of the name, exactly; null when none has it.
    Item* findItem(const std::string& name);
    // Null while none is selected.
    Item* getSelectedItem();
    // -1 while none is selected.
    int getSelectedIndex() const;
    // Shows the menu for an owner when it has entries, else hides it; the menu does not move.
    void setOwner(Component* value);
    Component* getOwner() const;

protected:
    Component* owner = nullptr;
    std::unique_ptr<Surface> highlight;
    // One invisible hit area per entry, whose events the menu listens to.
    std::vector<std::unique_ptr<Component>> itemAreas;
    bool imagesShown;
    core::Vector imageSize;
    std::vector<std::unique_ptr<Image>> images;
    float itemHeight;
    std::vector<Item> items;
    std::vector<std::unique_ptr<Label>> labels;
    std::unique_ptr<Pane> background;
    int selectedIndex = -1;

private:
    // One caption, icon and hit area per entry, laid out from the top.
    void rebuild();
    void placeAtPointer();
    void refresh();
    // The entry whose hit area sent the message; -1 for any other sender.
    int findSender(const core::Message& message) const;
};

}  // namespace nuvra::gui
