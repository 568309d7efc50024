#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Nuvra/Core/Color.h"
#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Field;
class Image;
class Label;
class ScrollBar;
class Surface;

// A scrolling list of rows, each an optional icon and a line of text, over
// a sunken field; in a list of icons an item without an image name shows its
// text without one. As many rows as fit its height are made once; scrolling only
// changes which items they show, and a scroll bar appears while the items do
// not all fit. A press on a row selects its item, or toggles the item's mark
// in multi-selection mode, and sends "Selected"; the rows' hover sends
// "Hovered" and "Unhovered" (getEventItem names the item), scrolling
// "Scrolled". Messages carry no data: listeners ask the list.
class List : public Container {
public:
    struct Item {
        // Drawn as it is: callers parse its markup before adding it.
        video::Text text;
        // The icon's texture; empty for none.
        std::string image;
    };

    List(const core::Vector& position, const core::Vector& size, float rowHeight, bool imagesShown,
         float imageSize);
    ~List() override;

    // The rows' presses and hovers and the scroll bar's "Scrolled".
    void receive(const core::Message& message) override;

    void addItem(const Item& item);
    // The items, the selection and the marks; the item of the last event stays.
    void clear();
    unsigned int getItemCount() const;
    float getRowHeight() const;
    int getSelectedItem() const;
    // An index outside the items selects none.
    void setSelectedItem(int index, bool notify);
    // The first item whose text reads the same, styles aside; nothing without one.
    void selectItem(const video::Text& text, bool notify);
    // Empty without a selection.
    video::Text getSelectedText() const;
    // The item whose row sent the last hover, unhover or press; -1 before any.
    int getEventItem() const;
    // The row that shows the item, or -1 while it is scrolled out of view.
    int getRowOfItem(int index) const;
    int getScrollStep() const;
    // Clamped by the scroll bar.
    void setScrollStep(int value);
    void setMultiSelect(bool value);
    int getMarkedCount() const;
    // Of every row's icon.
    void setImageColor(const core::Color& value);

protected:
    std::unique_ptr<Field> background;
    int eventItem = -1;
    // Invisible hit areas over the rows.
    std::vector<std::unique_ptr<Component>> rowAreas;
    bool imagesShown;
    float imageSize;
    std::vector<std::unique_ptr<Image>> rowImages;
    std::vector<Item> items;
    float rowHeight;
    std::vector<std::unique_ptr<Label>> rowLabels;
    unsigned int visibleRows;
    bool multiSelect = false;
    std::unique_ptr<ScrollBar> scrollBar;
    int selectedItem = -1;
    // Items past its end, added before multi-selection was on, count as unmarked.
    std::vector<bool> marks;
    int markedCount = 0;
    std::vector<std::unique_ptr<Surface>> rowHighlights;

private:
    // Makes the rows, lays them out and fills them from the scroll step.
    void refresh();
    void addRow();
    void removeLastRow();
    bool isMarked(unsigned int index) const;
    // The item the row of that hit area shows, or -1 for a stranger or an empty row.
    int itemOfRowArea(const core::Messenger* sender) const;
};

}  // namespace nuvra::gui
