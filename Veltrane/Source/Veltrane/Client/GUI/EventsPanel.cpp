/*
 * Lists the world's events for the local player and links the rows to the casualties panel and the
 * camera. refresh() turns the events into list items in order, so an item's index is also its
 * event's position in the world's list. receive() relies on that to find the event behind a row:
 * hovering can show its losses beside the list, and selecting can scroll the camera to its
 * territory. The panel keeps no events of its own and reads them from the world each time.
 */
#include "Veltrane/Client/GUI/EventsPanel.h"

#include <boost/format.hpp>
#include <iterator>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/World.h"
#include "Veltrane/Shared/World/WorldEvent.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Text;
using shared::world::WorldEvent;

const Vector EVENTS_LIST_POSITION(10, 35);
// Together with the position this leaves 10 units at the right and bottom: a list from y 35 that
// is HEIGHT - 45 high ends at HEIGHT - 10.
const Vector EVENTS_LIST_MARGINS(20, 45);
constexpr float EVENTS_ROW_HEIGHT = 40;
constexpr float EVENTS_ICON_SIZE = 32;
// Between the casualties panel's right edge and this panel.
constexpr float EVENTS_CASUALTIES_GAP = 5;

// Compared with WorldEvent::getType(), so the values must stay equal to the world's own numbers.
// Types 5 to 12 have no name here and stand as plain numbers in the table of looks.
enum EventType : int {
    PlayerVictorious = 0,
    PlayerDefeated = 1,
    DropPodLanded = 2,
    ExplosionDetected = 3,
    SatelliteDeployed = 4,
    BomberCrashed = 13,
    // The operations of types 2, 1 and 0, then the units of types 2, 1 and 0.
    FirstOperationAvailable = 14,
    LastOperationAvailable = 16,
    FirstUnitReceived = 17,
    LastUnitReceived = 19
};

// The key stem and icon of the events on a territory with no number in them.
struct TerritoryEventLook {
    int type;
    const char* key;
    const char* icon;
};

// Found by type, so the order of the rows is free. A type may stand here once: the search in
// makeItem() does not stop at a match, and a second row would replace the first.
const TerritoryEventLook TERRITORY_EVENT_LOOKS[] = {
    {DropPodLanded, "lDropPodLanded", "tDropPodLanded"},
    {ExplosionDetected, "lExplosionDetected", "tExplosionDetected"},
    {SatelliteDeployed, "lSatelliteDeployed", "tSatelliteDeployed"},
    {5, "lBattleWonFlank", "tBattleWon"},
    {6, "lBattleWon", "tBattleWon"},
    {7, "lBattleDrawFlank", "tBattleDraw"},
    {8, "lBattleDraw", "tBattleDraw"},
    {9, "lBattleLostFlank", "tBattleLost"},
    {10, "lBattleLost", "tBattleLost"},
    {11, "lBattleDetectedFlank", "tBattleDetected"},
    {12, "lBattleDetected", "tBattleDetected"},
    {BomberCrashed, "lBomberCrashed", "tBomberCrashed"},
};

shared::world::World& eventsWorld() { return Singleton<shared::world::World>::getInstance(); }

// An event without a territory gives an empty string, which leaves the line under its text blank.
std::string territoryLine(const WorldEvent& event) {
    return event.getTerritory() != nullptr ? event.getTerritory()->getCityName() : std::string();
}

// The language text with its one gap filled by the text of the other key.
std::string formattedEventText(const std::string& key, const std::string& argumentKey) {
    // Boost's format throws if the number of gaps differs from the one argument given, so a
    // translation of these texts must keep exactly one.
    return (boost::format(languageText(key)) % languageText(argumentKey)).str();
}

// A victory or a defeat: the local player's own, or another's with his name in his colour.
Text playerEventText(const WorldEvent& event, const std::string& stem) {
    const shared::world::Player* player = event.getPlayer();
    // An event that names no player is worded like the local player's own, with the "0" text; the
    // "1" text has a gap for the name.
    if (player == nullptr || player == WorldScreen::getLocalPlayer()) {
        return Text(languageText(stem + "0"));
    }
    Text text(languageText(stem + "1"));
    text.format(Text(Text::Segment(player->getName(true), player->getColor(false), 0, Text::NO_FONT)));
    return text;
}

}  // namespace

EventsPanel::EventsPanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lEvents")) {
    eventList =
        std::make_unique<nuvra::gui::List>(EVENTS_LIST_POSITION, Vector(WIDTH, HEIGHT) - EVENTS_LIST_MARGINS,
                                           EVENTS_ROW_HEIGHT, true, EVENTS_ICON_SIZE);
    add(eventList.get());
    eventList->connect(this);
}

EventsPanel::~EventsPanel() { eventList.reset(); }

// Gives an item for any type, known or not. An unknown one stays empty but is still added by
// refresh(), which keeps the item indices in step with the events.
nuvra::gui::List::Item EventsPanel::makeItem(const WorldEvent& event) {
    const int type = event.getType();
    nuvra::gui::List::Item item;
    if (type == PlayerVictorious) {
        item = {playerEventText(event, "lPlayerVictorious"), "tPlayerVictorious"};
    } else if (type == PlayerDefeated) {
        item = {playerEventText(event, "lPlayerDefeated"), "tPlayerDefeated"};
    } else if (type >= FirstOperationAvailable && type <= LastOperationAvailable) {
        // The numbers run against the types: 16 - 14 = 2, so type 14 shows lOperation2 with
        // tOperation2Icon, and type 16 shows number 0.
        const std::string number = nuvra::core::toString(LastOperationAvailable - type);
        item = {Text(formattedEventText("lOperationAvailable", "lOperation" + number)),
                "tOperation" + number + "Icon"};
    } else if (type >= FirstUnitReceived && type <= LastUnitReceived) {
        // The same countdown for units: type 18 gives 19 - 18 = 1, hence lUnit1 and tUnit1Icon.
        const std::string number = nuvra::core::toString(LastUnitReceived - type);
        // The escaped backslash puts the two characters \n into the text, not a line break; they
        // are still there when parse() runs below.
        item = {Text(formattedEventText("lUnitReceived", "lUnit" + number) + "\\n" + territoryLine(event)),
                "tUnit" + number + "Icon"};
    } else {
        for (const TerritoryEventLook& look : TERRITORY_EVENT_LOOKS) {
            if (look.type == type) {
                item = {Text(languageText(look.key) + "\\n" + territoryLine(event)), look.icon};
            }
        }
    }
    item.text.parse();
    return item;
}

void EventsPanel::refresh() {
    // Selection and scroll position are saved before clear() and put back at the end, so that a
    // refresh during a turn does not disturb the reader.
    const Text selectedText = eventList->getSelectedText();
    const int scrollStep = eventList->getScrollStep();
    eventList->clear();
    if (WorldScreen::getLocalPlayer() == nullptr) {
        return;
    }
    WorldScreen& screen = Singleton<WorldScreen>::getInstance();
    const std::list<WorldEvent>& events = eventsWorld().getEvents();
    if (events.empty()) {
        // With no events there is no row left to hover, so casualties still on show would belong
        // to nothing.
        screen.getCasualtiesPanel()->setShown(false, true);
    }
    const bool firstOfTurn = screen.getRefreshCount() == 0;
    nuvra::audio::Mixer& mixer = Singleton<nuvra::audio::Mixer>::getInstance();
    for (const WorldEvent& event : events) {
        eventList->addItem(makeItem(event));
        // Tested per event, so two defeats in one turn start the sound twice. Later refreshes of
        // the turn list the same events silently.
        if (firstOfTurn && event.getType() == PlayerDefeated) {
            mixer.playSound("sScreams", "Effects", false, "");
        }
    }
    if (firstOfTurn) {
        mixer.playSound("sClick", "Effects", false, "");
        // The first refresh of a turn leaves out the restoring below, since the old selection and
        // scroll position belong to the previous list.
        return;
    }
    // Selecting an item here can send the same "Selected" message as a click. The flag makes
    // receive() ignore it, otherwise a refresh would pull the camera to the event's territory. It
    // has to be cleared right after, or real clicks would be ignored as well.
    reselecting = true;
    // Found again by its text and not by its index, because the events may have moved within the
    // list.
    eventList->selectItem(selectedText, true);
    reselecting = false;
    eventList->setScrollStep(scrollStep);
}

// Looks for a single lost unit and stops at the first. Ids without a player and spectators are
// passed over, so losses recorded under them do not count.
bool EventsPanel::hasCasualties(const CasualtiesPanel::Casualties& casualties) {
    for (unsigned int id = 0; id < CasualtiesPanel::PLAYER_IDS; ++id) {
        const shared::world::Player* player = eventsWorld().getPlayer(id);
        if (player == nullptr || player->isSpectator()) {
            continue;
        }
        for (unsigned int type = 0; type < CasualtiesPanel::UNIT_TYPES; ++type) {
            if (CasualtiesPanel::lostUnits(casualties, id, type) != 0) {
                return true;
            }
        }
    }
    return false;
}

// Returns null for an item with no event behind it. The negative test comes first because -1 cast
// to an unsigned type would become a huge index. The pointer leads into the world's own list, so
// it is meant for use at once and not for keeping.
WorldEvent* EventsPanel::eventOfItem(int item) const {
    std::list<WorldEvent>& events = eventsWorld().getEvents();
    // The list keeps its last item across a refresh that left fewer events.
    if (item < 0 || static_cast<std::size_t>(item) >= events.size() ||
        static_cast<unsigned int>(item) >= eventList->getItemCount()) {
        return nullptr;
    }
    return &*std::next(events.begin(), item);
}

void EventsPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.getSender() != eventList.get()) {
        return;
    }
    // Hides the casualties whichever row was left; the next "Hovered" shows them again if its
    // event has any.
    if (message.is("Unhovered")) {
        Singleton<WorldScreen>::getInstance().getCasualtiesPanel()->setShown(false, true);
    } else if (message.is("Hovered")) {
        if (WorldEvent* event = eventOfItem(eventList->getEventItem())) {
            showCasualties(*event, eventList->getEventItem());
        }
    } else if (message.is("Selected") && !reselecting) {
        if (WorldEvent* event = eventOfItem(eventList->getSelectedItem())) {
            scrollToTerritory(*event);
        }
    }
}

// Shows nothing for events that are no fight or cost no units, so an empty casualties panel never
// opens from here.
void EventsPanel::showCasualties(WorldEvent& event, int item) {
    const int type = event.getType();
    const bool fight = WorldEvent::isBattle(type) || type == ExplosionDetected || type == BomberCrashed;
    if (!fight || !hasCasualties(event.getCasualties())) {
        return;
    }
    // A negative row gives no place in the list to stand beside.
    const int row = eventList->getRowOfItem(item);
    if (row < 0) {
        return;
    }
    CasualtiesPanel& casualties = *Singleton<WorldScreen>::getInstance().getCasualtiesPanel();
    casualties.setCasualties(event.getCasualties());
    // Puts the casualties to the left of this panel, level with the hovered row. With rows 40
    // high, row 2 lies 35 + 2 * 40 = 115 units below the panel's top. The row and not the item
    // counts, as a scrolled list shows its items at other heights.
    casualties.setPosition(getPosition() + Vector(-casualties.getSize().getX() - EVENTS_CASUALTIES_GAP,
                                                  EVENTS_LIST_POSITION.getY() +
                                                      static_cast<float>(row) * eventList->getRowHeight()));
    casualties.bringToFront();
    casualties.setShown(true, true);
}

void EventsPanel::scrollToTerritory(const WorldEvent& event) const {
    const int type = event.getType();
    // Victories, defeats and available operations do not move the camera, even if such an event
    // has a territory. For the other types the null test guards the access below.
    if (type == PlayerVictorious || type == PlayerDefeated ||
        (type >= FirstOperationAvailable && type <= LastOperationAvailable) ||
        event.getTerritory() == nullptr) {
        return;
    }
    // The territory's position is first converted by the world, since the scroll manager is given
    // a world position.
    Singleton<scene::ScrollManager>::getInstance().scrollTo(
        eventsWorld().getWorldPosition(event.getTerritory()->getPosition()));
}

}  // namespace veltrane::client::gui
