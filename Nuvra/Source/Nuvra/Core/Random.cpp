/*
 * Turns the output of one shared generator into integers, fractions and permutations, all through
 * getRandomInteger. Each draw advances the shared state, so the order and number of calls decide
 * later results. A separate map keeps the last value given under each key, and seeding does not
 * clear it.
 */
#include "Nuvra/Core/Random.h"

#include <chrono>
#include <limits>
#include <map>
#include <numeric>
#include <random>

namespace nuvra::core {

namespace {

// The Mersenne Twister's output is fixed by the language standard, unlike rand().
std::mt19937& getGenerator() {
    // Until seedRandom is called, the generator runs from its fixed default seed, so unseeded runs
    // repeat the same sequence.
    static std::mt19937 generator;
    return generator;
}

std::map<std::string, unsigned int>& getPreviousValues() {
    static std::map<std::string, unsigned int> previousValues;
    return previousValues;
}

unsigned int getMicrosecondsOfTimeOfDay() {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return static_cast<unsigned int>(
        std::chrono::duration_cast<std::chrono::microseconds>(sinceEpoch).count() % 1000000);
}

}  // namespace

void seedRandom(unsigned int seed) { getGenerator().seed(seed != 0 ? seed : getMicrosecondsOfTimeOfDay()); }

unsigned int getRandomInteger(unsigned int maximum) {
    // A number is drawn even for a maximum of 0, so the sequence still advances.
    unsigned int draw = static_cast<unsigned int>(getGenerator()());
    // maximum + 1 would wrap to 0 for the largest value.
    return maximum == std::numeric_limits<unsigned int>::max() ? draw : draw % (maximum + 1);
}

double getRandomFraction() { return getRandomInteger(1000) * 0.001; }

double getRandomReal(float minimum, float maximum) {
    // With 2 and 6, a fraction of 0.5 gives 2 + 0.5 * 4 = 4.
    return minimum + getRandomFraction() * (maximum - minimum);
}

std::vector<unsigned int> getRandomPermutation(unsigned int maximum) {
    // Widening before the addition keeps the largest maximum from wrapping to an empty pool.
    std::vector<unsigned int> pool(static_cast<std::size_t>(maximum) + 1);
    std::iota(pool.begin(), pool.end(), 0u);
    std::vector<unsigned int> result;
    result.reserve(pool.size());
    while (!pool.empty()) {
        unsigned int index = getRandomInteger(static_cast<unsigned int>(pool.size() - 1));
        result.push_back(pool[index]);
        // The last entry fills the gap, so nothing is shifted: taking index 1 from 0 1 2 3 leaves
        // 0 3 2.
        pool[index] = pool.back();
        pool.pop_back();
    }
    return result;
}

unsigned int getDifferentRandomInteger(const std::string& key, unsigned int maximum) {
    auto& previousValues = getPreviousValues();
    unsigned int result = 0;
    if (maximum != 0) {
        auto stored = previousValues.find(key);
        unsigned int previous = stored != previousValues.end() ? stored->second : getRandomInteger(maximum);
        // Draw among the other values and skip over the previous one.
        unsigned int draw = getRandomInteger(maximum - 1);
        // With a maximum of 4 and a previous value of 2, the draws 0, 1, 2, 3 become 0, 1, 3, 4.
        result = draw < previous ? draw : draw + 1;
    }
    previousValues[key] = result;
    return result;
}

}  // namespace nuvra::core
