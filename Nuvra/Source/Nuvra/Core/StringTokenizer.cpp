/*
 * Cuts tokens off the front of one remaining text. The constructor prepares that text, collapsing
 * runs before it trims the ends: with "," the text ",,a,,b," becomes ",a,b," and then "a,b". Each
 * nextToken shortens the text, and the typed forms convert what it returns, so countTokens gives
 * the tokens still to come.
 */
#include "Nuvra/Core/StringTokenizer.h"

#include "Nuvra/Core/LexicalCast.h"

namespace nuvra::core {

StringTokenizer::StringTokenizer(const std::string& text, const std::string& delimiter) {
    // Both members stay empty, which means no tokens. An empty delimiter would match at every
    // position and keep the collapsing loop running for ever.
    if (text.empty() || delimiter.empty()) {
        return;
    }
    rest = text;
    this->delimiter = delimiter;
    collapseDelimiterRuns();
    dropOuterDelimiters();
}

void StringTokenizer::collapseDelimiterRuns() {
    for (auto found = rest.find(delimiter); found != std::string::npos;
         found = rest.find(delimiter, found + delimiter.size())) {
        const auto behind = found + delimiter.size();
        // The erased piece is replaced by what followed it, so the position stays the same until
        // something else stands there.
        while (rest.compare(behind, delimiter.size(), delimiter) == 0) {
            rest.erase(behind, delimiter.size());
        }
    }
}

void StringTokenizer::dropOuterDelimiters() {
    if (rest.compare(0, delimiter.size(), delimiter) == 0) {
        rest.erase(0, delimiter.size());
    }
    // The first trim may have left less than one delimiter, as when the text was just ","; the
    // size test keeps the unsigned subtraction from wrapping.
    if (rest.size() >= delimiter.size() &&
        rest.compare(rest.size() - delimiter.size(), delimiter.size(), delimiter) == 0) {
        rest.erase(rest.size() - delimiter.size());
    }
}

unsigned int StringTokenizer::countTokens() const {
    if (rest.empty()) {
        return 0;
    }
    // Delimiters stand between tokens: "a,b,c" has two and gives three.
    unsigned int delimiters = 0;
    for (auto found = rest.find(delimiter); found != std::string::npos;
         found = rest.find(delimiter, found + delimiter.size())) {
        ++delimiters;
    }
    return delimiters + 1;
}

bool StringTokenizer::hasMoreTokens() const { return !rest.empty(); }

std::string StringTokenizer::nextToken() {
    const auto found = rest.find(delimiter);
    // The last token takes all that is left; the swap empties the rest, which is what
    // hasMoreTokens looks at.
    if (found == std::string::npos) {
        std::string token;
        token.swap(rest);
        return token;
    }
    std::string token = rest.substr(0, found);
    rest.erase(0, found + delimiter.size());
    return token;
}

std::string StringTokenizer::nextToken(const std::string& removed) {
    std::string token = nextToken();
    // An empty text occurs everywhere; removing it would never end.
    if (removed.empty()) {
        return token;
    }
    for (auto found = token.find(removed); found != std::string::npos; found = token.find(removed, found)) {
        token.erase(found, removed.size());
    }
    return token;
}

int StringTokenizer::nextInt() { return toInt(nextToken()); }

float StringTokenizer::nextFloat() { return toFloat(nextToken()); }

bool StringTokenizer::nextBool() { return toBool(nextToken()); }

}  // namespace nuvra::core
