#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class ArrowButton;
class Field;
class Image;
class Label;
class Pane;
class ScrollBar;
class Surface;

// The drop-down choice box: a field showing the selected item with an arrow
// button beside it. A press on either opens a list of up to five rows below
// it (above it where the root has no room below), with a scroll bar when
// there are more items, one highlight on the row under the pointer and one
// on the selected item's row; each row carries its item's hint. Releasing the
// left button over a row selects that item, closes the list and sends
// "Selected"; a left press elsewhere, hiding or removing closes it. Items
// have a text, a hint, a name to find them by and, shown in image mode, an
// image in a colour; an item without an image name shows no image.
// Every addItem sends "ItemAdded". An inactive list does not open.
class DropList : public Container {
public:
    struct Item {
        video::Text text;
        video::Text hint;
        std::string image;
        core::Color imageColor;
        std::string name;
    };

    DropList(const core::Vector& position, const core::Vector& size);
    ~DropList() override;

    // The parts first, the open list in front; then an open list takes
    // every other event, and closes on a left press that passes on.
    bool handleInput() override;
    void setSize(const core::Vector& value) override;
    // Closes an open list.
    void letGo() override;

    // Its own hint, and the presses, hovers and releases of its parts.
    void receive(const core::Message& message) override;
    // The arrow, and the field's text dark grey or in its own colours.
    virtual void setActive(bool value);
    bool isActive() const { return active; }
    // Lays out and fills the field and the rows.
    virtual void rebuild();

    // Text and hint with markup unless told otherwise, for characters that
    // are to be shown as they are. The selection stays.
    void addItem(const video::Text& text, const video::Text& hint, const std::string& name,
                 const std::string& image, const core::Color& imageColor, bool parseMarkup = true);
    // Every item and the selection; sends nothing.
    void clear();
    unsigned int getItemCount() const;
    // An index past the items is an error.
    const Item& getItem(unsigned int index) const;
    // -1 for none.
    int findItem(const std::string& name) const;
    // The first item whose text reads so, styles aside; -1 for none.
    int findItemByText(const std::string& text) const;
    // An index past the items is an error.
    std::string getItemName(unsigned int index) const;
    const video::Text& getItemHint(unsigned int index) const;
    // With markup; an index past the items is an error.
    void setItemText(unsigned int index, const video::Text& text);
    void setItemHint(unsigned int index, const video::Text& text);
    // -1 for none.
    int getSelectedItem() const;
    // Sends nothing; an index past the items, or a name no item has, changes nothing.
    void setSelectedItem(unsigned int index);
    void setSelectedItem(const std::string& name);
    // Image mode: the field and the rows show the items' images before their texts.
    void setImagesShown(bool value);
    bool isImagesShown() const { return imagesShown; }
    void setImageSize(const core::Vector& value);
    const core::Vector& getImageSize() const { return imageSize; }
    // The field's label.
    Label* getLabel() const;

protected:
    std::unique_ptr<ArrowButton> arrow;
    // The drop-down part, hidden while closed.
    std::unique_ptr<Container> list;
    bool active = true;
    std::unique_ptr<Field> field;
    std::unique_ptr<Surface> hoverHighlight;
    // Per row, the area that takes the pointer and carries the item's hint.
    std::vector<std::unique_ptr<Component>> rowAreas;
    core::Vector imageSize{15, 15, 0, 1};
    std::unique_ptr<Image> image;
    std::vector<std::unique_ptr<Image>> rowImages;
    float rowHeight = 20;
    std::vector<Item> items;
    std::unique_ptr<Label> label;
    std::vector<std::unique_ptr<Label>> rowLabels;
    unsigned int visibleRows = 5;
    std::unique_ptr<Pane> pane;
    std::unique_ptr<Surface> selectionHighlight;
    // Its step is the item in the first row.
    std::unique_ptr<ScrollBar> scrollBar;
    int selected = -1;
    bool imagesShown = false;

private:
    void toggle();
    void close();
    // The row whose area sent the message, or -1.
    int rowOfArea(const core::Messenger* sender) const;
    void layoutField();
    void layoutRows();
    void addRow();
    void removeLastRow();
};

}  // namespace nuvra::gui
