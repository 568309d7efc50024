#pragma once

#include <string>

namespace nuvra::core {

// Splits a text at a delimiter of one or more characters. Runs of the
// delimiter count as one, and one at either end is dropped.
class StringTokenizer {
public:
    StringTokenizer(const std::string& text, const std::string& delimiter);

    unsigned int countTokens() const;
    bool hasMoreTokens() const;
    // The empty text once nothing is left.
    std::string nextToken();
    // The next token with every occurrence of the text deleted from it.
    std::string nextToken(const std::string& removed);
    // The next token converted; bad or missing text throws the conversion failure.
    int nextInt();
    float nextFloat();
    bool nextBool();

private:
    void collapseDelimiterRuns();
    void dropOuterDelimiters();

    std::string rest;
    std::string delimiter;
};

}  // namespace nuvra::core
