/*
 * Works out both possible rating changes before a result is known, and carries the pair through a
 * packet.
 */
#include "Nuvra/Core/RatingChange.h"

#include <cmath>

namespace nuvra::core {

RatingChange computeRatingChange(unsigned int rating, const std::vector<unsigned int>& opponentRatings) {
    if (opponentRatings.empty()) {
        return RatingChange{};
    }
    double sum = 0;
    for (unsigned int opponentRating : opponentRatings) {
        sum += opponentRating;
    }
    double meanRating = sum / opponentRatings.size();
    // The mean is a double, so a lower-rated opponent gives a negative difference instead of
    // wrapping. A rating of 1500 against 1900 gives 1 / (1 + 10), about 0.09, hence a loss of -3
    // and a gain of 29.
    double expectedScore = 1 / (1 + std::pow(10.0, (meanRating - rating) * 0.0025));
    RatingChange change;
    change.loss = static_cast<signed char>(std::round(static_cast<float>(-32 * expectedScore)));
    change.gain = static_cast<signed char>(std::round(static_cast<float>(32 * (1 - expectedScore))));
    return change;
}

Packet& operator<<(Packet& packet, const RatingChange& change) {
    return packet << change.loss << change.gain;
}

Packet& operator>>(Packet& packet, RatingChange& change) { return packet >> change.loss >> change.gain; }

}  // namespace nuvra::core
