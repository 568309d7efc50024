#pragma once

#include <vector>

#include "Nuvra/Core/Packet.h"

namespace nuvra::core {

// What a player stands to lose on defeat (-32 to 0) and gain on victory (0 to 32).
struct RatingChange {
    signed char loss = 0;
    signed char gain = 0;
};

// The Elo change of a player against the mean rating of the opponents; nothing
// at stake without opponents.
RatingChange computeRatingChange(unsigned int rating, const std::vector<unsigned int>& opponentRatings);

// Loss, then gain, one signed byte each.
Packet& operator<<(Packet& packet, const RatingChange& change);
Packet& operator>>(Packet& packet, RatingChange& change);

}  // namespace nuvra::core
