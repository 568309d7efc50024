/*
 * Checks the geometry of the grid on which the world is built. Territories are numbered row by row
 * and odd rows are shifted sideways, so the six neighbours of a cell depend on whether its row is
 * even or odd. Positions, edge flags and neighbour links are compared with values worked out from
 * column and row. The tests lay out a grid of the size they need first, except where only the
 * static neighbour calculation is used.
 */
#include <algorithm>

#include "GridFixture.h"

namespace veltrane::shared::world::test {
namespace {

using nuvra::core::Vector;

class GridTest : public GridFixture {};

// Size 1 has 12 cells a side and so 144 territories. ID and cell convert by the width: ID 26 is
// column 26 % 12 = 2 and row 26 / 12 = 2.
TEST_F(GridTest, TerritoriesAreLaidOutRowByRowWithShiftedOddRows) {
    World& world = getWorld();
    layOutGrid(1);
    ASSERT_EQ(world.getTerritories().size(), 144u);
    for (unsigned int id = 0; id < 144; ++id) {
        const Territory* territory = world.getTerritory(static_cast<int>(id));
        EXPECT_EQ(territory->getID(), id);
        EXPECT_EQ(territory->getPosition(), cell(static_cast<int>(id % 12), static_cast<int>(id / 12)));
        EXPECT_EQ(territory->getTerrain(), 1u);
        EXPECT_EQ(territory->getSettlement(), 0u);
    }
    // The numbers fit cells 256 apart with odd rows shifted by 128. Cell (2, 2) lies at 1068 both
    // ways; cell (1, 1) is one step back at 812 both ways, and its odd row moves x to 940.
    EXPECT_EQ(world.getTerritory(13)->getWorldPosition(), Vector(940, 812, 0, 1));
    EXPECT_EQ(world.getTerritory(26)->getWorldPosition(), Vector(1068, 1068, 0, 1));
    // ID 13 is cell (1, 1) and lies inside, while ID 12 is cell (0, 1) in the first column.
    EXPECT_FALSE(world.getTerritory(13)->isEdge());
    EXPECT_TRUE(world.getTerritory(12)->isEdge());
    // The width exceeds the height by 128, the room that the shifted odd rows need.
    EXPECT_EQ(world.getWorldSize(), Vector(4056, 3928, 0, 1));
    // Column 12 is one past the last. It has to give -1 and must not run on into the next row,
    // where the ID 12 is.
    EXPECT_EQ(world.getTerritoryIndexAt(Vector(12, 0)), -1);
    EXPECT_EQ(world.getTerritoryAt(Vector(1, 1)), world.getTerritory(13));
}

TEST_F(GridTest, BorderCellsAreEdges) {
    World& world = getWorld();
    layOutGrid(0);
    unsigned int edges = 0;
    for (const Territory* territory : world.getTerritories()) {
        int column = static_cast<int>(territory->getPosition().getX());
        int row = static_cast<int>(territory->getPosition().getY());
        bool border = column == 0 || row == 0 || column == 9 || row == 9;
        EXPECT_EQ(territory->isEdge(), border) << territory->getPositionText();
        edges += border ? 1 : 0;
    }
    // Of 100 cells the inner 8 x 8 = 64 are no edges, which leaves 36.
    EXPECT_EQ(edges, 36u);
}

TEST_F(GridTest, AReceivedTerritoryIsPlacedLikeTheServersOwn) {
    World& world = getWorld();
    layOutGrid(2);
    for (const Territory* laidOut : world.getTerritories()) {
        // Built from ID and cell alone and never added to the world. World position and edge flag
        // can therefore only come from placeTerritory.
        Territory received(laidOut->getID(), laidOut->getPosition(), 1, 0);
        world.placeTerritory(&received);
        EXPECT_EQ(received.getWorldPosition(), laidOut->getWorldPosition()) << laidOut->getPositionText();
        EXPECT_EQ(received.isEdge(), laidOut->isEdge()) << laidOut->getPositionText();
    }
}

// The order is part of the check: left, right, the two in the next row, the two in the row before.
// From an even row these pairs are at the columns one less and the same, from an odd row at the
// same and one more.
TEST_F(GridTest, NeighbourPositionsDependOnTheRowParity) {
    struct Case {
        Vector position;
        std::vector<Vector> neighbours;
    };
    // The row 0.5 in the last case rounds to 1 and counts as odd, so the neighbours in the other
    // rows are at the columns 3 and 4.
    const Case cases[] = {
        {cell(5, 4), {cell(4, 4), cell(6, 4), cell(4, 5), cell(5, 5), cell(4, 3), cell(5, 3)}},
        {cell(5, 5), {cell(4, 5), cell(6, 5), cell(5, 6), cell(6, 6), cell(5, 4), cell(6, 4)}},
        // Outside the grid they are listed all the same.
        {cell(0, 0), {cell(-1, 0), cell(1, 0), cell(-1, 1), cell(0, 1), cell(-1, -1), cell(0, -1)}},
        // The row is rounded to decide the parity.
        {Vector(3, 0.5f),
         {Vector(2, 0.5f), Vector(4, 0.5f), Vector(3, 1.5f), Vector(4, 1.5f), Vector(3, -0.5f),
          Vector(4, -0.5f)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(World::getNeighbourPositions(c.position), c.neighbours) << c.position;
    }
}

TEST_F(GridTest, InnerTerritoriesAreLinkedBothWaysAndEdgesNotAtAll) {
    World& world = getWorld();
    layOutGrid(0);
    // Cell (1, 1) has six neighbour positions, but (0, 1), (1, 0) and (2, 0) are edges. The
    // remaining three keep their order.
    EXPECT_EQ(positionsOf(world.getTerritoryAt(cell(1, 1))->getNeighbours()),
              (std::vector<Vector>{cell(2, 1), cell(1, 2), cell(2, 2)}));
    // Far from the border nothing is left out, so the links match the calculated positions one by
    // one.
    EXPECT_EQ(positionsOf(world.getTerritoryAt(cell(5, 4))->getNeighbours()),
              World::getNeighbourPositions(cell(5, 4)));
    for (Territory* territory : world.getTerritories()) {
        if (territory->isEdge()) {
            EXPECT_TRUE(territory->getNeighbours().empty()) << territory->getPositionText();
        }
        for (Territory* neighbour : territory->getNeighbours()) {
            EXPECT_FALSE(neighbour->isEdge()) << territory->getPositionText();
            // A link without its counterpart would let a way exist in one direction only.
            std::vector<Territory*>& back = neighbour->getNeighbours();
            EXPECT_NE(std::find(back.begin(), back.end(), territory), back.end())
                << territory->getPositionText() << " " << neighbour->getPositionText();
        }
    }
}

}  // namespace
}  // namespace veltrane::shared::world::test
