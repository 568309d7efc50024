/*
 * Presses a context menu entry found by its name, by sending "Pressed" to the hit area that has
 * the same index as the item.
 */
#include "ContextMenuEntries.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace veltrane::client::gui::test {

namespace {

// The hit areas of a context menu's entries, which the pointer presses.
struct ContextMenuEntryAreas : nuvra::gui::ContextMenu {
    static std::vector<std::unique_ptr<nuvra::gui::Component>>& of(nuvra::gui::ContextMenu& menu) {
        // Naming the member through the derived struct satisfies the protected access check, and
        // the resulting pointer still fits a plain ContextMenu, so no cast is needed.
        return menu.*(&ContextMenuEntryAreas::itemAreas);
    }
};

}  // namespace

void pressContextMenuEntry(nuvra::gui::ContextMenu& menu, const std::string& name) {
    for (unsigned int index = 0; index < menu.getItemCount(); ++index) {
        if (menu.getItem(index)->name == name) {
            ContextMenuEntryAreas::of(menu).at(index)->send("Pressed");
            return;
        }
    }
    ADD_FAILURE() << "No entry " << name;
}

}  // namespace veltrane::client::gui::test
