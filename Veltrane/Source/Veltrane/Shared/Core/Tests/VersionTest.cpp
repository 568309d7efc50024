/*
 * Checks the version singleton: its text, its exact-match rule for peers and its outdated flag,
 * with the singletons destroyed after each test so that the flag cannot leak into the next.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/SingletonManager.h"
#include "Veltrane/Shared/Core/Version.h"
#include "Veltrane/Shared/Core/VersionBytes.h"

namespace veltrane::shared::core {
namespace {

class VersionTest : public ::testing::Test {
protected:
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    // Bound when the fixture is built. It dangles once destroyAll() has run, so later access must
    // go through getInstance() again.
    Version& version = nuvra::core::Singleton<Version>::getInstance();
};

TEST_F(VersionTest, TextJoinsTheNumbersThatTheLogInSends) {
    EXPECT_EQ(version.getText(), "1.2.2");
    VersionBytes bytes;
    EXPECT_EQ(std::vector<int>({bytes.major, bytes.minor, bytes.patch}),
              std::vector<int>({Version::MAJOR, Version::MINOR, Version::PATCH}));
}

TEST_F(VersionTest, OnlyTheExactVersionIsCompatible) {
    struct Case {
        int major, minor, patch;
        bool compatible;
    };
    // Each rejected case differs from 1.2.2 in a single number, higher or lower, so neither newer
    // nor older patches are accepted.
    for (const Case& c : {Case{1, 2, 2, true}, Case{1, 2, 1, false}, Case{1, 2, 3, false},
                          Case{2, 2, 2, false}, Case{1, 3, 2, false}, Case{0, 2, 2, false}}) {
        EXPECT_EQ(version.isCompatible(c.major, c.minor, c.patch), c.compatible)
            << c.major << "." << c.minor << "." << c.patch;
    }
}

TEST_F(VersionTest, OutdatedOnlyOnceAPeerSaidSo) {
    EXPECT_FALSE(version.isOutdated());
    version.setOutdated(true);
    EXPECT_TRUE(version.isOutdated());
    // Destroying the singleton discards the flag; the next getInstance() builds a new object that
    // starts as not outdated.
    nuvra::core::SingletonManager::getInstance().destroyAll();
    EXPECT_FALSE(nuvra::core::Singleton<Version>::getInstance().isOutdated());
}

}  // namespace
}  // namespace veltrane::shared::core
