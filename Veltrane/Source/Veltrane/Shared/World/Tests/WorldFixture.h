/*
 * Gives each test its own set of singletons, a handful of language texts and a captured log. SetUp
 * fills the StringManager and directs the Logger into a list of the fixture, and TearDown undoes
 * this and destroys the singletons, so the helpers are meant for use between the two. The helpers
 * reach the World through its singleton instead of a member. Tests that need a map call fillGrid
 * before they look up territories or place units.
 */
#pragma once

#include <gtest/gtest.h>

#include <list>
#include <string>
#include <vector>

#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/World/Operation.h"
#include "Veltrane/Shared/World/Territory.h"
#include "Veltrane/Shared/World/Unit.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::shared::world::test {

// A fresh World per test with a small language table of its own; the log
// lines of the test are collected without their time stamp.
class WorldFixture : public ::testing::Test {
protected:
    void SetUp() override {
        nuvra::core::StringManager& strings = getStrings();
        // The keys run from lAI0 to lAI56, so a computer player's number has a text only up to 56.
        for (unsigned int number = 0; number < 57; ++number) {
            strings.set("lAI" + nuvra::core::toString(number), "Computer " + nuvra::core::toString(number));
        }
        strings.set("lCity0", "Amberfield");
        strings.set("lCity7", "Nordhaven");
        const char* operations[] = {"Satellite", "Explosion", "Drop Pod"};
        const char* units[] = {"Trooper", "Tank", "Bomber"};
        for (unsigned int type = 0; type < 3; ++type) {
            // Each type gets a singular and a plural text: type 1 stores "Explosion" under
            // lOperation1NC and "Explosions" under lOperation1NCPl.
            std::string number = nuvra::core::toString(type);
            strings.set("lOperation" + number + "NC", operations[type]);
            strings.set("lOperation" + number + "NCPl", std::string(operations[type]) + "s");
            strings.set("lUnit" + number + "NC", units[type]);
            strings.set("lUnit" + number + "NCPl", std::string(units[type]) + "s");
        }
        strings.set("gAllianceColors", false);
        // The Logger holds a pointer to a member of this fixture, so it must be withdrawn before
        // the fixture goes away.
        nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setOutputList(&lines);
    }

    // The list is detached while the Logger still exists; asking for the Logger after destroyAll
    // would be too late for the instance used by the test.
    void TearDown() override {
        nuvra::core::Singleton<nuvra::core::Logger>::getInstance().setOutputList(nullptr);
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    static World& getWorld() { return nuvra::core::Singleton<World>::getInstance(); }
    static nuvra::core::StringManager& getStrings() {
        return nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
    }

    // The log lines so far, each without its time stamp.
    std::vector<std::string> getLogLines() const {
        std::vector<std::string> result;
        for (const std::string& line :
             nuvra::core::Singleton<nuvra::core::Logger>::getInstance().copyOutputList()) {
            // A stamp has its brackets at positions 0 and 9 and a blank after it, as in
            // "[12:34:56] text", so 11 characters are cut. The length is tested first, which keeps
            // the index 9 in range for short lines; lines of another shape stay whole.
            bool stamped = line.size() >= 11 && line[0] == '[' && line[9] == ']';
            result.push_back(stamped ? line.substr(11) : line);
        }
        return result;
    }

    // The messages of the warnings logged so far, in order.
    std::vector<std::string> getWarnings() const {
        // Everything up to the end of the first marker is dropped: "f(): Warning: Player with ID 3
        // already exists." becomes "Player with ID 3 already exists.". Lines without the marker
        // are left out.
        const std::string marker = ": Warning: ";
        std::vector<std::string> warnings;
        for (const std::string& line : getLogLines()) {
            size_t found = line.find(marker);
            if (found != std::string::npos) {
                warnings.push_back(line.substr(found + marker.size()));
            }
        }
        return warnings;
    }

    // A grid of plain territories in the World, filled row by row as the
    // World numbers them; the border cells are edges.
    static void fillGrid() {
        // The grid takes its size from the World, so the dimensions must be set before. A second
        // call would append another grid with the same ids.
        World& world = getWorld();
        int columns = static_cast<int>(world.getDimensions().getX());
        int rows = static_cast<int>(world.getDimensions().getY());
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // In a grid of 10 columns, column 3 of row 2 gets the id 23, which is also its
                // index in a list that was empty before.
                unsigned int id = static_cast<unsigned int>(row * columns + column);
                auto* territory = new Territory(
                    id, nuvra::core::Vector(static_cast<float>(column), static_cast<float>(row)), 1, 0);
                territory->setEdge(row == 0 || column == 0 || row == rows - 1 || column == columns - 1);
                world.getTerritories().push_back(territory);
            }
        }
    }

    static Territory* territoryAt(int column, int row) {
        return getWorld().getTerritoryAt(
            nuvra::core::Vector(static_cast<float>(column), static_cast<float>(row)));
    }

    // A unit created by the World and standing in its territory.
    static Unit* placeUnit(unsigned int type, Player* owner, Territory* territory) {
        // Both steps are needed: createUnit makes the unit known to the World under an id, and
        // addUnit puts it into the territory's own list.
        Unit* unit = getWorld().createUnit(type, owner, territory);
        territory->addUnit(unit, false, nullptr);
        return unit;
    }

private:
    std::list<std::string> lines;
};

}  // namespace veltrane::shared::world::test
