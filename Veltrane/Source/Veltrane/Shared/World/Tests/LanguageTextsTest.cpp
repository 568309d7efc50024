#include <string>

#include "WorldFixture.h"

namespace veltrane::shared::world::test {
namespace {

// The repository's own language file names everything the world shows.
class LanguageTextsTest : public WorldFixture {
protected:
    void SetUp() override {
        WorldFixture::SetUp();
        getStrings().setFromFile(std::string(VELTRANE_TEST_SOURCE_DIR) + "/Data/Languages/English.lng",
                                 nullptr);
    }
};

TEST_F(LanguageTextsTest, EveryComputerNameCountAndCityHasAText) {
    nuvra::core::StringManager& strings = getStrings();
    for (unsigned int number = 0; number < 57; ++number) {
        Player computer(0, nuvra::core::toString(number));
        computer.setType(1);
        EXPECT_NE(computer.getName(true), "Computer " + computer.getName(false)) << number;
        EXPECT_FALSE(computer.getName(true).empty());
    }
    EXPECT_EQ(getWorld().getOperationsText(2, 1, 1), "2 Satellites, 1 Explosion, 1 Drop Pod");
    EXPECT_EQ(getWorld().getUnitsText(1, 2, 3), "1 Trooper, 2 Tanks, 3 Bombers");
    // The largest world holds up to 64 settlements, each with a name of its own.
    unsigned int cities = 0;
    while (strings.find("lCity" + nuvra::core::toString(cities)) != nullptr) {
        ++cities;
    }
    EXPECT_GE(cities, 64u);
}

}  // namespace
}  // namespace veltrane::shared::world::test
