#pragma once

#include <memory>
#include <string>

#include "Nuvra/GUI/List.h"
#include "Nuvra/GUI/Panel.h"
#include "Veltrane/Client/GUI/CasualtiesPanel.h"

namespace veltrane::shared::world {
class WorldEvent;
}

namespace veltrane::client::gui {

// The log of what happened in the last turn: a row per world event, with an
// icon and one or two lines. Resting the pointer on a fight shows its losses
// in the casualties panel beside the row; pressing a row moves the camera to
// the event's territory. The first refresh of a turn clicks, and screams for
// every defeat; later ones keep the row selected and the list's scroll step.
class EventsPanel : public nuvra::gui::Panel {
public:
    static constexpr float WIDTH = 220;
    static constexpr float HEIGHT = 245;

    EventsPanel();
    ~EventsPanel() override;

    // The rows anew from the world's events; a language text the table lacks is its error.
    void refresh();
    nuvra::gui::List* getList() const { return eventList.get(); }
    // Whether a player who is no spectator lost any unit.
    static bool hasCasualties(const CasualtiesPanel::Casualties& casualties);

    // The list's hovers and selections.
    void receive(const nuvra::core::Message& message) override;

    // The row of that event: its text, markup parsed, and its icon.
    static nuvra::gui::List::Item makeItem(const shared::world::WorldEvent& event);

private:
    // The event of the list's item, or null for one outside the current events.
    shared::world::WorldEvent* eventOfItem(int item) const;
    void showCasualties(shared::world::WorldEvent& event, int item);
    void scrollToTerritory(const shared::world::WorldEvent& event) const;

    std::unique_ptr<nuvra::gui::List> eventList;
    // While refresh selects the remembered row again, which leaves the camera alone.
    bool reselecting = false;
};

}  // namespace veltrane::client::gui
