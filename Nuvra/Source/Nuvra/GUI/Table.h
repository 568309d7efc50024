#pragma once

#include <boost/unordered_map.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Nuvra/GUI/Container.h"
#include "Nuvra/Video/Text.h"

namespace nuvra::gui {

class Field;
class Label;
class ScrollBar;
class Surface;

// A scrolling grid of text cells under a row of column titles, over a sunken
// field. Cells are kept sparsely by column and data row, so a row exists once
// a cell is set in it, and a cell in a column beyond the last is kept but
// never shown. A fixed number of visible rows show the data rows from the
// scroll step on; each may carry a hint, which the root shows while the
// pointer rests on the row. A press on a data row selects it and sends
// "Selected", a double press sends "Execute" too.
class Table : public Container {
public:
    Table(const core::Vector& position, unsigned int columns, unsigned int visibleRows,
          unsigned int columnWidth, unsigned int rowHeight);
    ~Table() override;

    // The rows' presses and the scroll bar's "Scrolled".
    void receive(const core::Message& message) override;

    // With markup.
    void setColumnTitle(unsigned int column, const std::string& title);
    // The later columns, the background, the highlights, the scroll bar and the table follow.
    void setColumnWidth(unsigned int column, unsigned int width);
    // With markup unless told otherwise, for characters that are to be shown
    // as they are; any column and row.
    void setCell(unsigned int column, unsigned int row, const video::Text& text, bool parseMarkup = true);
    // Empty where none was set.
    video::Text getCell(unsigned int column, unsigned int row) const;
    // With markup unless told otherwise; the row count stays.
    void setRowHint(unsigned int row, const video::Text& text, bool parseMarkup = true);
    video::Text getRowHint(unsigned int row) const;
    // Every cell and hint, and the selection.
    void clear();
    // One more than the highest row a cell was set in.
    unsigned int getRowCount() const;
    // -1 for none.
    int getSelectedRow() const;
    // Any value; scrolls the row to the top as far as the range allows and sends "Selected".
    void setSelectedRow(int row);
    // Grid row 0 holds the titles, the others the visible rows.
    Label* getLabel(unsigned int column, unsigned int row) const;
    Field* getBackground() const;
    // An error for a grid row or column the table does not show.
    void verifyIndex(unsigned int column, unsigned int row) const;

protected:
    using Cell = std::pair<unsigned int, unsigned int>;

    // [grid row][column].
    std::vector<std::vector<std::unique_ptr<Label>>> labels;
    // By (column, data row).
    boost::unordered_map<Cell, video::Text> cells;
    std::unique_ptr<Field> background;
    // One per visible row: the rows' hit areas, opaque on the selected row.
    std::vector<std::unique_ptr<Surface>> highlights;
    boost::unordered_map<unsigned int, video::Text> rowHints;
    unsigned int rowCount = 0;
    std::unique_ptr<ScrollBar> scrollBar;
    int selectedRow = -1;

private:
    // The visible rows' texts and hints from the scroll step.
    void refresh();
    void updateHighlight();
};

}  // namespace nuvra::gui
