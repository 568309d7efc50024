/*
 * Checks the Elo change of a rating against the mean of the opposing ratings, and how a loss and
 * gain pair is written to and read from a packet.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/RatingChange.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/Core/Tests/HexBytes.h"

namespace nuvra::core {
namespace {

TEST(RatingChangeTest, EloChangeAgainstTheMeanOfTheOpponents) {
    // Opponents of 1400 and 1800 average 1600, so 1500 expects about 0.36 of a win; of 32 points
    // that is a loss of 12 and a gain of 20. No opponents means no change.
    const struct {
        unsigned int rating;
        std::vector<unsigned int> opponents;
        int loss;
        int gain;
    } cases[] = {
        {1500, {1500}, -16, 16},       {1500, {1100}, -29, 3}, {1500, {1900}, -3, 29},
        {1500, {1400, 1800}, -12, 20}, {1500, {}, 0, 0},       {0, {4000000000u}, 0, 32},
        {4000000000u, {0}, -32, 0},
    };
    for (const auto& c : cases) {
        RatingChange change = computeRatingChange(c.rating, c.opponents);
        EXPECT_EQ(change.loss, c.loss) << c.rating << " against " << c.opponents.size();
        EXPECT_EQ(change.gain, c.gain) << c.rating << " against " << c.opponents.size();
    }
}

TEST(RatingChangeTest, TravelsAsTwoSignedBytes) {
    Packet packet;
    packet << RatingChange{-16, 16};
    EXPECT_EQ(packet.getData(), test::hexBytes("F0 10"));

    RatingChange read{0, 0};
    packet >> read;
    EXPECT_EQ(read.loss, -16);
    EXPECT_EQ(read.gain, 16);
}

TEST(RatingChangeTest, ShortPacketFillsOnlyTheLoss) {
    test::CapturedLog log;
    // E3 is -29 as a signed byte. The gain's byte is absent, so its preset 7 must survive and the
    // packet must turn false.
    Packet packet(test::hexBytes("E3"));
    RatingChange read{5, 7};
    packet >> read;
    EXPECT_EQ(read.loss, -29);
    EXPECT_EQ(read.gain, 7);
    EXPECT_FALSE(packet);
    EXPECT_EQ(log.getEntries(),
              std::vector<std::string>{
                  "void nuvra::core::Packet::decode(void*, size_t): Warning: Packet read error."});
}

}  // namespace
}  // namespace nuvra::core
