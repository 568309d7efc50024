/*
 * Works with a fixed set of row widgets, built once in the constructor and bound to players only
 * when refresh runs. refresh gathers the other players who take part and fills or empties the rows
 * through showRow and hideRow, which also record in rowPlayerIDs whom a row stands for. receive
 * goes the other way: from the box that sent the message to its row, to the recorded identifier
 * and on to the local player's sets. A change in the world's players or sets does not appear here
 * until refresh runs again.
 */
#include "Veltrane/Client/GUI/AlliancesPanel.h"

#include <SDL.h>

#include <string>

#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Color;
using nuvra::core::Vector;
using nuvra::gui::CheckBox;
using nuvra::gui::Label;
using shared::world::Player;
using shared::world::World;

const Vector ALLIANCES_PANEL_SIZE(515, 342);
const Color ALLIANCES_HEADER_GREY(0.33f, 0.33f, 0.33f, 1);
constexpr unsigned int ALLIANCES_MIDDLE_LEFT = 3;
constexpr unsigned int ALLIANCES_MIDDLE_CENTRE = 4;
// The five rows start at y 75, 105, 135, 165 and 195, below the header strip, which ends at 65.
constexpr float ALLIANCES_FIRST_ROW_Y = 75;
constexpr float ALLIANCES_ROW_SPACING = 30;

World& alliancesWorld() { return nuvra::core::Singleton<World>::getInstance(); }

std::unique_ptr<Label> makeAlliancesLabel(const Vector& position, const std::string& text, const Vector& size,
                                          unsigned int alignment) {
    auto label = std::make_unique<Label>(position, nuvra::video::Text(text), size, alignment);
    label->setEnabled(false);
    return label;
}

}  // namespace

// The identifiers start at -1, so a box message before the first refresh finds no player and
// changes nothing.
AlliancesPanel::AlliancesPanel()
    : Panel(Vector(0, 0), ALLIANCES_PANEL_SIZE, languageText("lAlliances")), rowPlayerIDs(ROW_COUNT, -1) {
    ambassadorField = std::make_unique<nuvra::gui::Field>(Vector(315, 35), Vector(190, 266));
    ambassadorField->setEnabled(false);
    add(ambassadorField.get());
    ambassadorImage = std::make_unique<nuvra::gui::Image>(Vector(320, 40), Vector(180, 256), "tAmbassador");
    ambassadorImage->setEnabled(false);
    add(ambassadorImage.get());
    headerSurface =
        std::make_unique<nuvra::gui::Surface>(Vector(10, 35), Vector(300, 30), "tSurface", Color::White);
    add(headerSurface.get());
    playerLabel =
        makeAlliancesLabel(Vector(20, 35), languageText("lPlayer"), Vector(130, 30), ALLIANCES_MIDDLE_LEFT);
    add(playerLabel.get());
    ceaseFireLabel = makeAlliancesLabel(Vector(160, 35), languageText("lCeaseFire"), Vector(70, 30),
                                        ALLIANCES_MIDDLE_CENTRE);
    add(ceaseFireLabel.get());
    shareRadarLabel = makeAlliancesLabel(Vector(230, 35), languageText("lShareRadar"), Vector(70, 30),
                                         ALLIANCES_MIDDLE_CENTRE);
    add(shareRadarLabel.get());
    // The rows are created up front and hidden. refresh only fills, shows and hides them, so the
    // widgets behind the getters stay the same for the panel's life.
    for (unsigned int row = 0; row < ROW_COUNT; ++row) {
        const float y = ALLIANCES_FIRST_ROW_Y + ALLIANCES_ROW_SPACING * row;
        // Added first, so the cease-fire box lies over the name's right end.
        nameLabels.push_back(makeAlliancesLabel(Vector(20, y), "", Vector(200, 20), ALLIANCES_MIDDLE_LEFT));
        nameLabels.back()->setShown(false, true);
        add(nameLabels.back().get());
        for (auto* boxes : {&ceaseFireBoxes, &shareRadarBoxes}) {
            // The address of the list tells which column is being filled: 185 lies in the
            // cease-fire column, 255 in the radar column, 70 apart like their headers at 160 and
            // 230.
            const float x = boxes == &ceaseFireBoxes ? 185 : 255;
            boxes->push_back(std::make_unique<CheckBox>(Vector(x, y), CheckBox::STANDARD_SIZE));
            boxes->back()->setShown(false, true);
            boxes->back()->connect(this);
            add(boxes->back().get());
        }
    }
    noAlliancesLabel = makeAlliancesLabel(Vector(10, 75), languageText("lNoAlliances"), Vector(300, 120),
                                          ALLIANCES_MIDDLE_CENTRE);
    add(noAlliancesLabel.get());
    // Placed from the lower right corner: 515 - 130 = 385 and 342 - 30 = 312.
    closeButton = std::make_unique<nuvra::gui::Button>(getSize() - Vector(130, 30), languageText("lClose"));
    closeButton->addShortcut(SDLK_c);
    closeButton->connect(this);
    add(closeButton.get());
}

AlliancesPanel::~AlliancesPanel() {
    closeButton.reset();
    for (unsigned int row = 0; row < ROW_COUNT; ++row) {
        shareRadarBoxes[row].reset();
        ceaseFireBoxes[row].reset();
        nameLabels[row].reset();
    }
    shareRadarLabel.reset();
    ceaseFireLabel.reset();
    playerLabel.reset();
    headerSurface.reset();
    ambassadorImage.reset();
    ambassadorField.reset();
    noAlliancesLabel.reset();
}

void AlliancesPanel::refresh() {
    const Player* local = WorldScreen::getLocalPlayer();
    // Without a local player the rows keep what they showed before, their identifiers included.
    if (local == nullptr) {
        return;
    }
    std::vector<const Player*> others;
    // For a spectator the list stays empty, so the loop below hides the rows and the no-alliances
    // text appears.
    if (!local->isSpectator()) {
        for (const Player* player : alliancesWorld().getPlayers()) {
            // The world's list can hold empty slots, so null is ruled out before the player is
            // asked anything.
            if (player != nullptr && player != local && !player->isSpectator()) {
                others.push_back(player);
            }
        }
    }
    const bool dynamic = alliancesWorld().getDynamicAlliances();
    for (unsigned int row = 0; row < ROW_COUNT; ++row) {
        ceaseFireBoxes[row]->setActive(dynamic);
        shareRadarBoxes[row]->setActive(dynamic);
        ceaseFireBoxes[row]->setHint(languageText(dynamic ? "lCeaseFireHint" : "lNoDynamicAlliances"), true);
        shareRadarBoxes[row]->setHint(languageText(dynamic ? "lShareRadarHint" : "lNoDynamicAlliances"),
                                      true);
        // With three others, rows 0 to 2 are filled and rows 3 and 4 emptied, which also clears
        // players left from an earlier refresh.
        if (row < others.size()) {
            showRow(row, others[row]);
        } else {
            hideRow(row);
        }
    }
    setHeadersActive(!others.empty());
}

// The caller must have made sure that a local player exists, as refresh does, because the pointer
// is dereferenced at once.
void AlliancesPanel::showRow(unsigned int row, const Player* player) {
    const Player& local = *WorldScreen::getLocalPlayer();
    // The identifier is kept instead of the pointer, so receive looks the player up afresh and
    // does not hold on to one who has left the world.
    rowPlayerIDs[row] = static_cast<int>(player->getID());
    nameLabels[row]->setText(nuvra::video::Text(player->getName(true)), true);
    nameLabels[row]->setColor(player->getColor(false));
    ceaseFireBoxes[row]->setChecked(local.hasCeasedFire(player));
    shareRadarBoxes[row]->setChecked(local.sharesRadar(player));
    nameLabels[row]->setShown(true, true);
    ceaseFireBoxes[row]->setShown(true, true);
    shareRadarBoxes[row]->setShown(true, true);
}

void AlliancesPanel::hideRow(unsigned int row) {
    // Detaches the row: receive passes over it until showRow gives it a player again.
    rowPlayerIDs[row] = -1;
    nameLabels[row]->setShown(false, true);
    for (CheckBox* box : {ceaseFireBoxes[row].get(), shareRadarBoxes[row].get()}) {
        box->setChecked(false);
        box->setShown(false, true);
    }
}

void AlliancesPanel::setHeadersActive(bool active) {
    const Color color = active ? Color::White : ALLIANCES_HEADER_GREY;
    for (Label* header : {playerLabel.get(), ceaseFireLabel.get(), shareRadarLabel.get()}) {
        header->setColor(color);
    }
    // The text stands in for missing rows, so it is shown exactly when the headers are grey.
    noAlliancesLabel->setShown(!active, true);
}

void AlliancesPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.is("Clicked") && message.getSender() == closeButton.get()) {
        setShown(false, true);
        return;
    }
    if (!message.is("Checked")) {
        return;
    }
    Player* local = WorldScreen::getLocalPlayer();
    if (local == nullptr) {
        return;
    }
    // Finds the row by comparing the sender with its two boxes. Rows without a player, or whose
    // player the world no longer knows, are passed over first.
    for (unsigned int row = 0; row < ROW_COUNT; ++row) {
        Player* player = rowPlayerIDs[row] < 0
                             ? nullptr
                             : alliancesWorld().getPlayer(static_cast<unsigned int>(rowPlayerIDs[row]));
        if (player == nullptr) {
            continue;
        }
        if (message.getSender() == ceaseFireBoxes[row].get()) {
            // The box's present state decides between adding and removing. Nothing is toggled, so
            // a repeated message with the same state asks for the same result again.
            if (ceaseFireBoxes[row]->isChecked()) {
                local->addCeasedFire(player);
            } else {
                local->removeCeasedFire(player);
            }
        } else if (message.getSender() == shareRadarBoxes[row].get()) {
            if (shareRadarBoxes[row]->isChecked()) {
                local->addSharedRadar(player);
            } else {
                local->removeSharedRadar(player);
            }
        }
    }
}

}  // namespace veltrane::client::gui
