/*
 * Checks how the world's event list becomes rows, sounds, a casualties display and camera moves.
 * Tests append to the world's events with addEvent(), and the panel takes them over at the next
 * refresh(); makeItem() gives the row of a single event without a refresh. Pointer helpers then
 * press or hover visible rows, and the scrolls probe tells whether the camera was sent anywhere.
 * The world screen's refresh count decides whether a refresh is the first of the turn, with
 * sounds, or a later one that is silent and keeps the selection.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <list>
#include <sstream>
#include <string>
#include <vector>

#include "Nuvra/Audio/Mixer.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Scene/PerspectiveCamera.h"
#include "Veltrane/Client/GUI/EventsPanel.h"
#include "Veltrane/Client/Scene/ScrollManager.h"
#include "Veltrane/Client/Scene/WorldScene.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/Serializer.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/WorldEvent.h"
#include "WorldPanelFixture.h"

namespace veltrane::client::gui::test {
namespace {

using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::video::Text;
using shared::world::Territory;
using shared::world::WorldEvent;

std::string eventsText(const std::string& key) {
    return Singleton<nuvra::core::StringManager>::getInstance().get(key);
}

// The text as a row shows it: its markup parsed.
Text parsedRow(const std::string& text) {
    Text parsed(text);
    parsed.parse();
    return parsed;
}

// The characters of each line, a backslash and "n" between lines, whatever the segments.
std::string printedRow(const Text& text) {
    std::ostringstream characters;
    characters << text;
    return characters.str();
}

scene::ScrollManager& eventsScrolling() { return Singleton<scene::ScrollManager>::getInstance(); }
// Returned by value, so a stored position keeps its old value when the camera moves later.
Vector eventsCameraPosition() {
    return Singleton<scene::WorldScene>::getInstance().getCamera()->getPosition();
}

class EventsPanelTest : public WorldPanelFixture {
protected:
    void SetUp() override {
        WorldPanelFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so it has to be
        // looked for here before the world is used.
        ASSERT_FALSE(HasFatalFailure());
        city = settlement();
        plains = plainTerritory();
        ASSERT_NE(city, nullptr);
        ASSERT_NE(plains, nullptr);
        eventsScrolling().connect(&scrolls);
    }

    static EventsPanel& panel() { return *worldScreen().getEventsPanel(); }
    static CasualtiesPanel& casualties() { return *worldScreen().getCasualtiesPanel(); }

    WorldEvent& addEvent(int type, shared::world::Player* player, Territory* territory,
                         const WorldEvent::Casualties& losses = {}) {
        // This changes the world's list and not the panel, which needs a refresh() to show the
        // event. The returned reference stays valid while more events are added, because a
        // std::list doesn't move its elements.
        std::list<WorldEvent>& events = world().getEvents();
        events.emplace_back(type, player, territory);
        if (!losses.empty()) {
            events.back().setCasualties(losses);
        }
        return events.back();
    }

    // The middle of the visible row of the event list, in the window.
    Vector rowCentre(int row) const {
        const nuvra::gui::List& list = *panel().getList();
        // Counts rows from the top of the visible part, not from the first event. With rows 40
        // high, row 2 gives a point 100 below the list's top; at scroll step 2 that point lies on
        // item 4.
        return list.getAbsolutePosition() +
               Vector(100, list.getRowHeight() * (static_cast<float>(row) + 0.5f));
    }
    void pressRow(int row) {
        const Vector point = rowCentre(row);
        pressAt(point.getX(), point.getY());
        releaseAt(point.getX(), point.getY());
    }
    void hoverRow(int row) {
        const Vector point = rowCentre(row);
        pointAt(point.getX(), point.getY());
    }

    Territory* city = nullptr;
    Territory* plains = nullptr;
    HeardMessages scrolls;
};

TEST_F(EventsPanelTest, EachEventTypeHasItsRowTextAndIcon) {
    const std::string cityLine = city->getCityName();
    // If the name and the position text were the same, the rows below couldn't show which of the
    // two the panel chose.
    ASSERT_NE(cityLine, city->getPositionText());
    struct Row {
        int type;
        // Chooses the event's player in the loop, heron or owl. For types 0 and 1 this changes the
        // text: owl's events take the "lPlayer..." strings, heron's name him.
        bool heronsEvent;
        Territory* territory;
        Text text;
        std::string image;
    };
    const std::vector<Row> rows = {
        {3, false, city, parsedRow(eventsText("lExplosionDetected") + "\\n" + cityLine),
         "tExplosionDetected"},
        {2, false, plains, parsedRow("Drop pod landed\\n" + plains->getPositionText()), "tDropPodLanded"},
        {6, false, city, parsedRow("Battle won\\n" + cityLine), "tBattleWon"},
        {11, false, city, parsedRow("Battle on a flank detected\\n" + cityLine), "tBattleDetected"},
        {13, false, city, parsedRow("Bomber crashed\\n" + cityLine), "tBomberCrashed"},
        {15, false, nullptr, parsedRow("Explosion available"), "tOperation1Icon"},
        {14, false, nullptr, parsedRow("Drop Pod available"), "tOperation2Icon"},
        {17, false, city, parsedRow("Bomber received\\n" + cityLine), "tUnit2Icon"},
        {19, false, city, parsedRow("Trooper received\\n" + cityLine), "tUnit0Icon"},
        {0, false, nullptr, parsedRow(eventsText("lPlayerVictorious0")), "tPlayerVictorious"},
        {1, false, nullptr, parsedRow(eventsText("lPlayerDefeated0")), "tPlayerDefeated"},
        {0, true, nullptr, parsedRow("Heron is victorious!"), "tPlayerVictorious"},
        {1, true, nullptr, parsedRow("Heron has been defeated!"), "tPlayerDefeated"},
        {20, false, city, Text(), ""},
    };
    for (const Row& row : rows) {
        const WorldEvent event(row.type, row.heronsEvent ? heron : owl, row.territory);
        const nuvra::gui::List::Item item = EventsPanel::makeItem(event);
        // Compared as characters because the real row keeps heron's name as a coloured segment of
        // its own, while the expected row is plain text.
        EXPECT_EQ(printedRow(item.text), printedRow(row.text)) << row.type;
        EXPECT_EQ(item.image, row.image) << row.type;
    }
    EXPECT_EQ(EventsPanel::makeItem(WorldEvent(15, owl, nullptr)).text.getLines().size(), 1u);
    EXPECT_EQ(EventsPanel::makeItem(WorldEvent(3, owl, city)).text.getLines().size(), 2u);
    // Another player's name as one segment in his colour.
    const Text victory = EventsPanel::makeItem(WorldEvent(0, heron, nullptr)).text;
    ASSERT_EQ(victory.getLines().size(), 1u);
    const Text::Segment& name = victory.getLines()[0].front();
    EXPECT_EQ(name.text, "Heron");
    EXPECT_EQ(name.getColor(), heron->getColor(false));
}

TEST_F(EventsPanelTest, TheFirstRefreshOfATurnClicksAndScreamsPerDefeat) {
    Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();
    addEvent(1, heron, nullptr);
    addEvent(6, owl, city, {{1, 0, 0}});
    addEvent(1, owl, nullptr);
    // The count belongs to the world screen, and refreshing the panel directly leaves it at 0. The
    // second refresh below therefore still counts as the first of a turn and clicks again.
    ASSERT_EQ(worldScreen().getRefreshCount(), 0u);
    panel().refresh();
    ASSERT_EQ(panel().getList()->getItemCount(), 3u);
    EXPECT_EQ(panel().getList()->getSelectedItem(), -1);
    EXPECT_EQ(playingSounds("sClick", "Effects"), 1);
    // Two of the three events are defeats, heron's and owl's, so there are two screams; the click
    // comes once for the whole refresh.
    EXPECT_EQ(playingSounds("sScreams", "Effects"), 2);

    // A turn without events.
    world().getEvents().clear();
    // Shown on purpose beforehand, so that the check below proves that the refresh hides it.
    casualties().setShown(true, true);
    panel().refresh();
    EXPECT_EQ(panel().getList()->getItemCount(), 0u);
    EXPECT_FALSE(casualties().isShown());
    // The sounds aren't stopped between the two refreshes, so the earlier click is still counted
    // beside the new one.
    EXPECT_EQ(playingSounds("sClick", "Effects"), 2);
}

TEST_F(EventsPanelTest, ALaterRefreshOfTheTurnKeepsTheRowAndTheScrollStepAndLeavesTheCamera) {
    // Raises the screen's refresh count to 1, which makes the refreshes that follow later ones of
    // the same turn.
    worldScreen().refresh();
    ASSERT_EQ(worldScreen().getRefreshCount(), 1u);
    for (int type : {2, 3, 4, 5, 17, 18, 19}) {
        addEvent(type, owl, city);
    }
    panel().refresh();
    nuvra::gui::List& list = *panel().getList();
    ASSERT_EQ(list.getItemCount(), 7u);
    list.setScrollStep(2);
    // The third visible row shows the fifth event, the bomber received.
    pressRow(2);
    ASSERT_EQ(list.getSelectedItem(), 4);
    const Text chosen = list.getSelectedText();
    EXPECT_EQ(chosen, EventsPanel::makeItem(WorldEvent(17, owl, city)).text);
    // The press has sent the camera to the settlement. Moving it to the plains first means that a
    // refresh which acted on the kept selection again would visibly pull it back.
    eventsScrolling().scrollTo(world().getWorldPosition(plains->getPosition()));
    const Vector camera = eventsCameraPosition();
    // Drops the messages of the press and of the scrollTo() call, so that what is heard later
    // comes from the refresh.
    scrolls.take();
    Singleton<nuvra::audio::Mixer>::getInstance().stopSounds();

    // Put in front to shift the chosen row from item 4 to item 5, so keeping the index alone would
    // select the wrong event. As a defeat it would also scream if this were a first refresh.
    world().getEvents().push_front(WorldEvent(1, heron, nullptr));
    worldScreen().refresh();
    EXPECT_EQ(list.getItemCount(), 8u);
    EXPECT_EQ(list.getSelectedText(), chosen);
    EXPECT_EQ(list.getSelectedItem(), 5);
    EXPECT_EQ(list.getScrollStep(), 2);
    EXPECT_EQ(eventsCameraPosition(), camera);
    EXPECT_EQ(scrolls.take(), std::vector<std::string>{});
    EXPECT_EQ(playingSounds("sClick", "Effects"), 0);
    EXPECT_EQ(playingSounds("sScreams", "Effects"), 0);
}

TEST_F(EventsPanelTest, RestingOnAFightShowsItsLossesBesideTheRow) {
    addEvent(2, owl, plains, {{3, 0, 0}});
    addEvent(13, owl, city, {{0, 0, 0}, {}, {}, {0, 0, 0}});
    addEvent(9, owl, city, {{0, 2, 0}, {}, {}, {1, 0, 1}});
    addEvent(13, owl, city, {{}, {}, {}, {}, {}, {4, 0, 0}});
    addEvent(3, owl, city, {{1, 0, 0}});
    addEvent(5, owl, city, {{0, 0, 1}});
    addEvent(6, owl, city, {{0, 0, 1}});
    panel().refresh();
    passes(2, 100);

    // The drop pod, the crash without losses and the crash that only a spectator lost by.
    for (int row : {0, 1, 3}) {
        hoverRow(row);
        EXPECT_FALSE(casualties().isShown()) << row;
    }
    hoverRow(2);
    ASSERT_TRUE(casualties().isShown());
    const Vector& events = panel().getPosition();
    // With these numbers the offset is (-121, 115): left by the display's own width of 116 and a
    // gap of 5, and down by 35 to the list and two rows of 40.
    EXPECT_EQ(casualties().getPosition(), events + Vector(-116 - 5, 35 + 2 * 40));
    EXPECT_EQ(casualties().getSize(), Vector(116, 141));
    // Matches the last 1 in this event's losses, at index 2 of the list at index 3.
    EXPECT_TRUE(casualties().getIcon(3, 2)->isShown());
    passes(3, 100);
    draw();
    saveScreenshot("EventsPanelCasualties");

    pointAt(600, 300);
    EXPECT_FALSE(casualties().isShown());

    // After the list shrinks the last hover's item lies past the events.
    hoverRow(4);
    ASSERT_TRUE(casualties().isShown());
    // Keeps items 0 and 1, while the list still reports item 4 from the last hover. Sending
    // "Hovered" and "Selected" by hand then makes the panel handle an index beyond its events,
    // which must show nothing and scroll nowhere.
    world().getEvents().erase(std::next(world().getEvents().begin(), 2), world().getEvents().end());
    panel().refresh();
    casualties().setShown(false, true);
    ASSERT_EQ(panel().getList()->getEventItem(), 4);
    scrolls.take();
    panel().getList()->send("Hovered");
    panel().getList()->send("Selected");
    EXPECT_FALSE(casualties().isShown());
    EXPECT_EQ(scrolls.take(), std::vector<std::string>{});
}

TEST_F(EventsPanelTest, PressingARowOnATerritoryMovesTheCameraThere) {
    addEvent(14, owl, nullptr);
    addEvent(2, owl, city);
    addEvent(0, heron, nullptr);
    addEvent(20, owl, plains);
    panel().refresh();
    scrolls.take();

    // Rows 0 and 2 have no territory, so pressing them must leave the camera alone.
    pressRow(0);
    pressRow(2);
    EXPECT_EQ(scrolls.take(), std::vector<std::string>{});
    pressRow(1);
    EXPECT_EQ(scrolls.take(), std::vector<std::string>{"Scrolled"});
    // Where scrolling to the settlement itself puts the camera.
    const Vector scrolled = eventsCameraPosition();
    eventsScrolling().scrollTo(world().getWorldPosition(city->getPosition()));
    EXPECT_EQ(eventsCameraPosition(), scrolled);
    // Drops whatever the direct scrollTo() sent, so that the next check hears the press alone.
    scrolls.take();
    // An event of type 20 has an empty row, yet pressing it still moves the camera to its
    // territory.
    pressRow(3);
    EXPECT_EQ(scrolls.take(), std::vector<std::string>{"Scrolled"});
    passes(3, 100);
    draw();
    saveScreenshot("EventsPanel");
}

TEST_F(EventsPanelTest, ANameNumberTheTableLacksShowsThePositionAndAMissingTextEndsTheRefresh) {
    // The server's Territories, with the name byte of the settlement changed.
    shared::world::Serializer& serializer = world().getSerializer();
    const auto withNameByte = [&](unsigned char number) {
        std::string records = serializer.serializeTerritories().getData();
        // Records are 8 bytes long: the low and high byte of the ID come first and the name number
        // is the last byte. Bytes 44 and 1, for example, give ID 44 + 256 = 300. The casts to
        // unsigned char keep bytes above 127 from turning negative where char is signed.
        for (std::size_t record = 0; record + 8 <= records.size(); record += 8) {
            const unsigned int id = static_cast<unsigned char>(records[record]) +
                                    256u * static_cast<unsigned char>(records[record + 1]);
            if (id == city->getID()) {
                records[record + 7] = static_cast<char>(number);
            }
        }
        nuvra::core::Packet packet(records);
        // The test goes on using city and the event's pointer to it, so it relies on the
        // Territories being updated in place.
        serializer.deserializeTerritories(packet);
    };
    addEvent(2, owl, city);

    withNameByte(255);
    panel().refresh();
    EXPECT_EQ(panel().getList()->getItemCount(), 1u);
    EXPECT_EQ(EventsPanel::makeItem(world().getEvents().front()).text,
              parsedRow("Drop pod landed\\n" + city->getPositionText()));
    EXPECT_EQ(countLogLines("does not exist."), 0);

    // Unlike 255, which gives the position without a warning, 150 is looked up as "lCity150"; the
    // missing text is logged and the row falls back to the position.
    withNameByte(150);
    panel().refresh();
    EXPECT_EQ(EventsPanel::makeItem(world().getEvents().front()).text,
              parsedRow("Drop pod landed\\n" + city->getPositionText()));
    EXPECT_GE(countLogLines(": Warning: \"lCity150\" does not exist."), 1);

    // The row of a type 15 event needs this text. A missing city name has the position to fall
    // back on, but this one has no substitute, so the refresh fails and logs one error.
    Singleton<nuvra::core::StringManager>::getInstance().remove("lOperation1");
    addEvent(15, owl, nullptr);
    EXPECT_NE(failureOf([] { panel().refresh(); }).find("\"lOperation1\" does not exist."),
              std::string::npos);
    EXPECT_EQ(countLogLines(": Error: \"lOperation1\" does not exist."), 1);
}

}  // namespace
}  // namespace veltrane::client::gui::test
