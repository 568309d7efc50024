/*
 * Keeps a fixed set of rows and refills them from the world on demand. The constructor makes one
 * hidden row for each entry of the world's player list, so that list must have its full length
 * before the panel is built. Each refresh sorts the participants, fills rows from the top and
 * hides those left over. Within a row the handicap marker is placed before the name, because it
 * takes its width from the name's.
 */
#include "Veltrane/Client/GUI/PlayersPanel.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cmath>
#include <string>
#include <utility>

#include "Nuvra/Video/FontManager.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

namespace {

using nuvra::core::Color;
using nuvra::core::Singleton;
using nuvra::core::Vector;
using nuvra::gui::Label;
using nuvra::video::Text;
using shared::world::Player;
using shared::world::World;

const Vector PLAYERS_PANEL_SIZE(220, 165);
// Row n starts at 37 + 15n and its labels 2 higher. The eighth row's labels thus span 140 to 155,
// which still fits the panel's height of 165; a ninth would end at 168.
constexpr float PLAYERS_FIRST_ROW_Y = 37;
constexpr float PLAYERS_ROW_SPACING = 15;
constexpr float PLAYERS_FONT_SIZE = 16;
// The name and the handicap marker share this width.
constexpr float PLAYERS_NAME_SPACE = 145;
constexpr float PLAYERS_MARKER_MARGIN = 4;
// A factor on the player colour's own alpha, not a replacement for it.
constexpr float PLAYERS_NOT_READY_ALPHA = 0.33f;
constexpr unsigned int PLAYERS_MIDDLE_LEFT = 3;
constexpr unsigned int PLAYERS_MIDDLE_RIGHT = 5;

// Rows start hidden, so nothing shows until the first refresh finds a participant for them.
std::unique_ptr<Label> makeHiddenPlayersLabel(float x, float y, float width, unsigned int alignment) {
    auto label = std::make_unique<Label>(Vector(x, y), Text(), Vector(width, PLAYERS_ROW_SPACING), alignment,
                                         PLAYERS_FONT_SIZE);
    label->setShown(false, true);
    return label;
}

// "lHandicapPercentage" takes the percentage its operations are delayed by.
std::string handicapHint(unsigned int handicap) {
    // Each handicap level stands for ten per cent: level 3 puts 30 into the text.
    boost::format hint(languageText("lHandicapPercentage"));
    // A translation without the gap, or with more gaps than one, still gives a hint instead of an
    // exception; other format errors go on throwing.
    hint.exceptions(boost::io::all_error_bits ^ (boost::io::too_many_args_bit | boost::io::too_few_args_bit));
    return (hint % (handicap * 10)).str();
}

}  // namespace

PlayersPanel::PlayersPanel() : Panel(Vector(0, 0), PLAYERS_PANEL_SIZE, languageText("lPlayers")) {
    // Empty slots count too, so there are at least as many rows as participants while the list
    // keeps its length.
    const std::size_t rows = Singleton<World>::getInstance().getPlayers().size();
    for (std::size_t row = 0; row < rows; ++row) {
        const float y = PLAYERS_FIRST_ROW_Y + PLAYERS_ROW_SPACING * static_cast<float>(row);
        pointImages.push_back(std::make_unique<nuvra::gui::Image>(Vector(10, y), Vector(10, 10), "tPoint"));
        pointImages.back()->setShown(false, true);
        add(pointImages.back().get());
        nameLabels.push_back(makeHiddenPlayersLabel(23, y - 2, 147, PLAYERS_MIDDLE_LEFT));
        add(nameLabels.back().get());
        // Position and width are placeholders: placeHandicapMarker sets them once a row needs a
        // marker, and only y and the height stay.
        handicapLabels.push_back(makeHiddenPlayersLabel(0, y - 2, 0, PLAYERS_MIDDLE_LEFT));
        add(handicapLabels.back().get());
        shareLabels.push_back(makeHiddenPlayersLabel(175, y - 2, 35, PLAYERS_MIDDLE_RIGHT));
        add(shareLabels.back().get());
    }
}

PlayersPanel::~PlayersPanel() {
    // The controls of a row go in the reverse of the order they were added, while the panel they
    // were added to still exists.
    for (std::size_t row = 0; row < nameLabels.size(); ++row) {
        shareLabels[row].reset();
        handicapLabels[row].reset();
        nameLabels[row].reset();
        pointImages[row].reset();
    }
}

void PlayersPanel::refresh() {
    // Players before spectators, each group by identifier.
    std::vector<std::pair<bool, const Player*>> participants;
    for (const Player* player : Singleton<World>::getInstance().getPlayers()) {
        // The list can hold null entries; skipping them is what keeps the rows free of gaps.
        if (player != nullptr) {
            participants.emplace_back(player->isSpectator(), player);
        }
    }
    // False sorts before true, which puts spectators last. Only that flag is compared, so the sort
    // must be stable to keep the world's order within a group: spectator A, then players B and C,
    // become B, C, A.
    std::stable_sort(participants.begin(), participants.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (unsigned int row = 0; row < getRowCount(); ++row) {
        if (row < participants.size()) {
            showRow(row, *participants[row].second);
        } else {
            hideRow(row);
        }
    }
}

void PlayersPanel::showRow(unsigned int row, const Player& player) {
    const Color color = player.getColor(false);
    Color pointColor = color;
    // Only the point fades; the name and the share keep the full colour.
    if (!player.isReady()) {
        pointColor.setA(pointColor.getA() * PLAYERS_NOT_READY_ALPHA);
    }
    pointImages[row]->setColor(pointColor);
    pointImages[row]->setShown(!player.isSpectator(), true);
    // Must come before the name is sized, since the marker's width, 0 without a handicap, is
    // subtracted there.
    placeHandicapMarker(row, player);
    Label& name = *nameLabels[row];
    // If "H" is 10 wide, the marker takes 14 and the name gets 131, from x 23 to 154. The marker
    // then begins at 161, so the gap of 7 is the same as between an unshortened name and the
    // share.
    name.setSize(Vector(PLAYERS_NAME_SPACE - handicapLabels[row]->getSize().getX(), name.getSize().getY()));
    name.setText(Text(player.getName(true)), true);
    name.setColor(color);
    name.setShown(true, true);
    Label& share = *shareLabels[row];
    // Rounded to whole per cents for each player alone, so the column need not add up to 100:
    // three equal shares show as 33% each.
    share.setText(Text(std::to_string(std::lround(player.getShare())) + "%"), true);
    share.setColor(color);
    share.setShown(!player.isSpectator(), true);
}

void PlayersPanel::placeHandicapMarker(unsigned int row, const Player& player) {
    Label& marker = *handicapLabels[row];
    const float height = marker.getSize().getY();
    if (player.isSpectator() || player.getHandicap() == 0) {
        // The row may have held a player with a handicap before; without the width going back to 0
        // the next name would stay shortened.
        marker.setSize(Vector(0, height));
        marker.setShown(false, true);
        return;
    }
    const nuvra::video::Font& font =
        Singleton<nuvra::video::FontManager>::getInstance().get(Text::DEFAULT_FONT);
    const float width = font.getWidth('H', PLAYERS_FONT_SIZE) + PLAYERS_MARKER_MARGIN;
    // Measured back from the share's left edge, so the marker ends where the share begins.
    marker.setPosition(Vector(shareLabels[row]->getPosition().getX() - width, marker.getPosition().getY()));
    marker.setSize(Vector(width, height));
    marker.setText(Text("H"), true);
    marker.setHint(Text(handicapHint(player.getHandicap())), true);
    marker.setShown(true, true);
}

void PlayersPanel::hideRow(unsigned int row) {
    // Old texts and sizes stay in the hidden controls; showRow sets what it shows anew before the
    // row appears again.
    pointImages[row]->setShown(false, true);
    handicapLabels[row]->setShown(false, true);
    nameLabels[row]->setShown(false, true);
    shareLabels[row]->setShown(false, true);
}

}  // namespace veltrane::client::gui
