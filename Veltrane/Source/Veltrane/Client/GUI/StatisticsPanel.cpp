/*
 * Shows what each player received, lost, used and controls, over a picture that tells how the game
 * stands for the local player. The constructor lays out the headers and a fixed number of rows
 * once; refresh() later only fills, shows or hides them. The parts of a row lie in parallel
 * vectors under the same row index. A close click is the one message handled here, so the table
 * shows the state of the last refresh() and does not follow the game by itself.
 */
#include "Veltrane/Client/GUI/StatisticsPanel.h"

#include <SDL.h>

#include <cmath>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/GUI/Button.h"
#include "Nuvra/GUI/Field.h"
#include "Nuvra/GUI/Image.h"
#include "Nuvra/GUI/Label.h"
#include "Nuvra/GUI/Surface.h"
#include "Veltrane/Client/GUI/DialogLayout.h"
#include "Veltrane/Client/GUI/LanguageText.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/Player.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui {

using nuvra::core::Color;
using nuvra::core::Vector;
using nuvra::gui::Label;
using nuvra::video::Text;

namespace {

const Vector STATISTICS_TABLE_POSITION(10, 35);
const Vector STATISTICS_TABLE_SIZE(522, 360);
// Relative to the table, like the positions below. The picture leaves a border of 5 pixels on
// every side: 5 + 512 + 5 is the table's width of 522, and 5 + 350 + 5 its height of 360.
const Vector STATISTICS_PICTURE_POSITION(5, 5);
const Vector STATISTICS_PICTURE_SIZE(512, 350);
// The bars span the table but for 10 pixels each side; the columns start 10 pixels inside them.
constexpr float STATISTICS_BAR_X = 10;
constexpr float STATISTICS_BAR_WIDTH = 502;
constexpr float STATISTICS_HEADER_Y = 15;
constexpr float STATISTICS_HEADER_HEIGHT = 30;
constexpr float STATISTICS_FIRST_ROW_Y = 50;
constexpr float STATISTICS_ROW_SPACING = 50;
// Five less than the spacing, which leaves a gap between the bars: row 2 reaches from 150 to 195
// and row 3 starts at 200.
constexpr float STATISTICS_ROW_HEIGHT = 45;
constexpr float STATISTICS_NAME_X = 20;
constexpr float STATISTICS_NAME_WIDTH = 112;
// Received, lost, used and controlled follow the names, each as wide.
constexpr float STATISTICS_NUMBER_WIDTH = 95;
// Starts at the height of the first row and ends at x = 512, as the bars do, so the notice stands
// where the rows would be.
const Vector STATISTICS_NOTHING_POSITION(20, 50);
const Vector STATISTICS_NOTHING_SIZE(492, 295);
// Middle row: left column, centre column.
constexpr unsigned int STATISTICS_MIDDLE_LEFT = 3;
constexpr unsigned int STATISTICS_MIDDLE_CENTRE = 4;
// While there is nothing to show.
const Color STATISTICS_QUIET_HEADER_COLOR = Color::DarkGray;

// The number columns start at 132, 227, 322 and 417. The last one ends at 512, level with the
// right end of the bars, so a wider column would run out of them.
float statisticsColumnX(unsigned int column) {
    return STATISTICS_NAME_X + STATISTICS_NAME_WIDTH + column * STATISTICS_NUMBER_WIDTH;
}

float statisticsRowY(unsigned int row) { return STATISTICS_FIRST_ROW_Y + row * STATISTICS_ROW_SPACING; }

shared::world::World& statisticsWorld() {
    return nuvra::core::Singleton<shared::world::World>::getInstance();
}

}  // namespace

StatisticsPanel::StatisticsPanel() : Panel(Vector(0, 0), Vector(WIDTH, HEIGHT), languageText("lStatistics")) {
    // The field and the table share position and size: the field is the background, and the table
    // carries the picture, the bars and the labels. The close button belongs to the panel itself,
    // so disabling these two leaves it usable.
    field = std::make_unique<nuvra::gui::Field>(STATISTICS_TABLE_POSITION, STATISTICS_TABLE_SIZE);
    add(field.get());
    field->setEnabled(false);
    table = std::make_unique<nuvra::gui::Container>(STATISTICS_TABLE_POSITION, STATISTICS_TABLE_SIZE);
    add(table.get());
    table->setEnabled(false);

    picture =
        std::make_unique<nuvra::gui::Image>(STATISTICS_PICTURE_POSITION, STATISTICS_PICTURE_SIZE, "tWar");
    table->add(picture.get());
    headerSurface = std::make_unique<nuvra::gui::Surface>(
        Vector(STATISTICS_BAR_X, STATISTICS_HEADER_Y), Vector(STATISTICS_BAR_WIDTH, STATISTICS_HEADER_HEIGHT),
        "tSurface", Color::White);
    table->add(headerSurface.get());
    playersHeader = addHeader("lPlayers", STATISTICS_NAME_X, STATISTICS_NAME_WIDTH, STATISTICS_MIDDLE_LEFT);
    receivedHeader =
        addHeader("lReceived", statisticsColumnX(0), STATISTICS_NUMBER_WIDTH, STATISTICS_MIDDLE_CENTRE);
    lostHeader = addHeader("lLost", statisticsColumnX(1), STATISTICS_NUMBER_WIDTH, STATISTICS_MIDDLE_CENTRE);
    usedHeader = addHeader("lUsed", statisticsColumnX(2), STATISTICS_NUMBER_WIDTH, STATISTICS_MIDDLE_CENTRE);
    controlledHeader =
        addHeader("lControlled", statisticsColumnX(3), STATISTICS_NUMBER_WIDTH, STATISTICS_MIDDLE_CENTRE);
    for (unsigned int row = 0; row < ROWS; ++row) {
        addRow(row);
    }
    noStatisticsLabel = std::make_unique<Label>(
        STATISTICS_NOTHING_POSITION, Text(languageText("lNoStatistics")), STATISTICS_NOTHING_SIZE,
        STATISTICS_MIDDLE_CENTRE, Text::DEFAULT_SIZE, Text::DEFAULT_OUTLINE_FONT);
    table->add(noStatisticsLabel.get());

    closeButton = std::make_unique<nuvra::gui::Button>(DialogLayout::buttonPosition(getSize(), 0),
                                                       Text(languageText("lClose")));
    add(closeButton.get());
    closeButton->connect(this);
    closeButton->addShortcut(SDLK_c);
}

// Defined here, where the component headers are included, because a unique_ptr needs the complete
// type to delete what it owns.
StatisticsPanel::~StatisticsPanel() = default;

std::unique_ptr<Label> StatisticsPanel::addHeader(const char* key, float x, float width,
                                                  unsigned int alignment) {
    auto header = std::make_unique<Label>(Vector(x, STATISTICS_HEADER_Y), Text(languageText(key)),
                                          Vector(width, STATISTICS_HEADER_HEIGHT), alignment);
    // The colour refresh() uses for an empty table, so the headers already look right before the
    // first call.
    header->setColor(STATISTICS_QUIET_HEADER_COLOR);
    table->add(header.get());
    return header;
}

// The height comes from the row's number but the index from the order of the push_back calls. Rows
// must therefore be added once each, from 0 upwards, and every vector must gain exactly one entry
// per call.
void StatisticsPanel::addRow(unsigned int row) {
    const float y = statisticsRowY(row);
    rowSurfaces.push_back(std::make_unique<nuvra::gui::Surface>(
        Vector(STATISTICS_BAR_X, y), Vector(STATISTICS_BAR_WIDTH, STATISTICS_ROW_HEIGHT), "tSurface",
        Color::White));
    // The bar has to be hidden explicitly, whereas the new cells have no text yet.
    rowSurfaces.back()->setShown(false, true);
    table->add(rowSurfaces.back().get());
    nameLabels.push_back(addCell(STATISTICS_NAME_X, y, STATISTICS_NAME_WIDTH, STATISTICS_MIDDLE_LEFT));
    receivedLabels.push_back(
        addCell(statisticsColumnX(0), y, STATISTICS_NUMBER_WIDTH, STATISTICS_MIDDLE_CENTRE));
    lostLabels.push_back(addCell(statisticsColumnX(1), y, STATISTICS_NUMBER_WIDTH, STATISTICS_MIDDLE_CENTRE));
    usedLabels.push_back(addCell(statisticsColumnX(2), y, STATISTICS_NUMBER_WIDTH, STATISTICS_MIDDLE_CENTRE));
    controlledLabels.push_back(
        addCell(statisticsColumnX(3), y, STATISTICS_NUMBER_WIDTH, STATISTICS_MIDDLE_CENTRE));
}

// The caller keeps the ownership and the table only a plain pointer, as in addHeader().
std::unique_ptr<Label> StatisticsPanel::addCell(float x, float y, float width, unsigned int alignment) {
    auto cell =
        std::make_unique<Label>(Vector(x, y), Text(), Vector(width, STATISTICS_ROW_HEIGHT), alignment);
    table->add(cell.get());
    return cell;
}

std::vector<Label*> StatisticsPanel::getHeaders() const {
    return {playersHeader.get(), receivedHeader.get(), lostHeader.get(), usedHeader.get(),
            controlledHeader.get()};
}

// The row is not checked against the vectors and must be less than ROWS.
std::vector<Label*> StatisticsPanel::getRowCells(unsigned int row) const {
    return {nameLabels[row].get(), receivedLabels[row].get(), lostLabels[row].get(), usedLabels[row].get(),
            controlledLabels[row].get()};
}

void StatisticsPanel::receive(const nuvra::core::Message& message) {
    Panel::receive(message);
    if (message.is("Clicked") && message.getSender() == closeButton.get()) {
        setShown(false, true);
    }
}

void StatisticsPanel::refresh() {
    const shared::world::Player* localPlayer = WorldScreen::getLocalPlayer();
    // Without a local player the panel keeps what it showed before.
    if (localPlayer == nullptr) {
        return;
    }
    if (localPlayer->isVictorious()) {
        setTitle(languageText("lPlayerVictorious0"));
        picture->setTexture("tVictory");
    } else if (localPlayer->isDefeated()) {
        setTitle(languageText("lPlayerDefeated0"));
        picture->setTexture("tDefeat");
    } else {
        // Title and picture are set in this case too, since an earlier refresh may have left those
        // of a victory or a defeat.
        setTitle(languageText("lStatistics"));
        picture->setTexture("tWar");
    }

    shared::world::World& world = statisticsWorld();
    std::vector<shared::world::Player*> shown;
    // The numbers stay hidden from those still playing until the game has a victor or everyone is
    // defeated. A defeated player waits as well, unless he counts as a spectator, who may see them
    // at any time.
    if (world.hasVictor() || world.areAllPlayersDefeated() || localPlayer->isSpectator()) {
        // The list is indexed by identifier and holds a gap for each one not taken.
        for (shared::world::Player* player : world.getPlayers()) {
            // Spectators get no row. Those left close up: players 0, 2 and 5 take rows 0, 1 and 2.
            if (player != nullptr && !player->isSpectator()) {
                shown.push_back(player);
            }
        }
    }
    // Goes through all the rows and not just the filled ones, so that a row left from an earlier
    // refresh is hidden again. Players beyond ROWS are not listed.
    for (unsigned int row = 0; row < ROWS; ++row) {
        if (row < shown.size()) {
            fillRow(row, *shown[row]);
        } else {
            setRowShown(row, false);
        }
    }
    for (Label* header : getHeaders()) {
        header->setColor(shown.empty() ? STATISTICS_QUIET_HEADER_COLOR : Color::White);
    }
    // The notice and the rows take the same space, so exactly one of them is shown.
    noStatisticsLabel->setShown(shown.empty(), true);
}

void StatisticsPanel::fillRow(unsigned int row, shared::world::Player& player) {
    const Color color = player.getColor(false);
    nameLabels[row]->setText(Text(player.getName(true)), true);
    nameLabels[row]->setColor(color);
    receivedLabels[row]->setText(createUnitsText(player.getReceivedUnits()), true);
    lostLabels[row]->setText(createUnitsText(player.getLostUnits()), true);
    usedLabels[row]->setText(createOperationsText(player.getUsedOperations()), true);
    // Halves away from zero: 12.5 reads 13%.
    const long share = std::lround(player.getTotalShare());
    // Each share is rounded on its own, so the column need not add up exactly: three players with
    // 33.3 read 33% each, 99% together.
    controlledLabels[row]->setText(Text(nuvra::core::toString(static_cast<int>(share)) + "%"), true);
    controlledLabels[row]->setColor(color);
    setRowShown(row, true);
}

void StatisticsPanel::setRowShown(unsigned int row, bool shown) {
    rowSurfaces[row]->setShown(shown, true);
    for (Label* cell : getRowCells(row)) {
        cell->setShown(shown, true);
    }
}

Text StatisticsPanel::createUnitsText(const std::vector<unsigned int>& counts) {
    return createCountsText(counts, "lUnit");
}

Text StatisticsPanel::createOperationsText(const std::vector<unsigned int>& counts) {
    return createCountsText(counts, "lOperation");
}

// The index in the counts is the type and becomes part of the language key, followed by the ending
// for one or for several. With the stem "lUnit", counts of 0, 1 and 3 give two lines: 1 with the
// text of "lUnit1NC" and 3 with that of "lUnit2NCPl".
Text StatisticsPanel::createCountsText(const std::vector<unsigned int>& counts, const std::string& stem) {
    Text text;
    for (unsigned int type = 0; type < counts.size(); ++type) {
        const unsigned int count = counts[type];
        if (count == 0) {
            continue;
        }
        const std::string noun = stem + nuvra::core::toString(type) + (count == 1 ? "NC" : "NCPl");
        // A line is begun only for a count above zero. The last statement relies on this: a text
        // without lines means that nothing was counted, and dashes take its place.
        text.addLine();
        text += Text(nuvra::core::toString(count) + " " + languageText(noun));
    }
    return text.getLines().empty() ? Text("---") : text;
}

}  // namespace veltrane::client::gui
