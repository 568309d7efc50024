/*
 * Keeps an icon for each pair of player identifier and unit type and lays out just those with
 * losses. setCasualties stores a copy of the table and runs updateLayout, which asks the world for
 * the players, packs the icons into rows and sets the panel's height. The players are read at that
 * moment, so a later change of colour or spectator state shows only after the next call.
 */
#include "Veltrane/Client/GUI/CasualtiesPanel.h"

#include "Nuvra/Core/LexicalCast.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Vector;

constexpr float CASUALTIES_MARGIN = 10;
// Below the title bar.
constexpr float CASUALTIES_TOP = 35;
// Room for a full row: 3 * 32 + 2 * 10 = 116.
const float CASUALTIES_WIDTH =
    CasualtiesPanel::UNIT_TYPES * ActorIconContainer::WIDTH + 2 * CASUALTIES_MARGIN;

}  // namespace

CasualtiesPanel::CasualtiesPanel()
    : Panel(Vector(0, 0),
            Vector(CASUALTIES_WIDTH, CASUALTIES_TOP + CASUALTIES_MARGIN + ActorIconContainer::HEIGHT),
            languageText("lCasualties")),
      casualties(PLAYER_IDS, std::vector<unsigned int>(UNIT_TYPES, 0)) {
    setMovable(false);
    casualtyIcons.resize(PLAYER_IDS);
    for (unsigned int player = 0; player < PLAYER_IDS; ++player) {
        for (unsigned int type = 0; type < UNIT_TYPES; ++type) {
            // A plain grid to start with; updateLayout moves the icons it shows.
            const Vector position(CASUALTIES_MARGIN + ActorIconContainer::WIDTH * static_cast<float>(type),
                                  CASUALTIES_TOP + ActorIconContainer::HEIGHT * static_cast<float>(player));
            casualtyIcons[player].push_back(
                std::make_unique<ActorIconContainer>(position, "Unit" + nuvra::core::toString(type), 0));
            add(casualtyIcons[player].back().get());
            casualtyIcons[player].back()->setCountColor(nuvra::core::Color::White);
        }
    }
}

CasualtiesPanel::~CasualtiesPanel() { casualtyIcons.clear(); }

unsigned int CasualtiesPanel::lostUnits(const Casualties& losses, unsigned int playerID,
                                        unsigned int unitType) {
    // The player is checked first, since the inner size may be read only for a row that exists. An
    // empty table therefore reads as zeros.
    if (playerID >= losses.size() || unitType >= losses[playerID].size()) {
        return 0;
    }
    return losses[playerID][unitType];
}

void CasualtiesPanel::setCasualties(const Casualties& losses) {
    casualties = losses;
    updateLayout();
}

void CasualtiesPanel::updateLayout() {
    const shared::world::World& world = nuvra::core::Singleton<shared::world::World>::getInstance();
    float row = CASUALTIES_TOP;
    for (unsigned int id = 0; id < PLAYER_IDS; ++id) {
        const shared::world::Player* player = world.getPlayer(id);
        std::vector<ActorIconContainer*> shown;
        for (unsigned int type = 0; type < UNIT_TYPES; ++type) {
            ActorIconContainer& icon = *casualtyIcons[id][type];
            const unsigned int lost = lostUnits(casualties, id, type);
            if (player != nullptr && !player->isSpectator() && lost != 0) {
                icon.setCount(lost);
                icon.setCountColor(player->getColor(false));
                icon.setShown(true, true);
                shown.push_back(&icon);
            } else {
                icon.setShown(false, true);
            }
        }
        // A player without visible icons takes up no row, so the next one moves up and leaves no
        // gap.
        if (shown.empty()) {
            continue;
        }
        // Two icons in the width of 116 start at (116 - 64) / 2 = 26, which puts them at 26 and
        // 58.
        float x = (getSize().getX() - static_cast<float>(shown.size()) * ActorIconContainer::WIDTH) * 0.5f;
        for (ActorIconContainer* icon : shown) {
            icon->setPosition(Vector(x, row));
            x += ActorIconContainer::WIDTH;
        }
        row += ActorIconContainer::HEIGHT;
    }
    // Two rows give a height of 35 + 2 * 48 + 10 = 141, none gives 45. The width stays, as the
    // centring above relies on it.
    setSize(Vector(getSize().getX(), row + CASUALTIES_MARGIN));
}

}  // namespace veltrane::client::gui
