/*
 * Checks text character by character before converting it, so blanks, words and trailing
 * characters are refused. Integers pass through splitSignedDigits and magnitudeOf, which work on
 * the unsigned magnitude, and get their sign last; reals pass through isDecimalNumber and then
 * strtod. The toString functions and the functions from toInt to toBool are thin wrappers around
 * the lexicalCast template, the latter asking it to throw on bad text.
 */
#include "Nuvra/Core/LexicalCast.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace nuvra::core {

namespace {

// Compares character codes directly, so the locale plays no part.
bool isDigit(char character) { return character >= '0' && character <= '9'; }

// Splits an optional sign from the digits; false unless the rest is digits only.
bool splitSignedDigits(const std::string& text, bool& negative, std::string& digits) {
    std::size_t start = 0;
    negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        start = 1;
    }
    // Just one sign is removed: "+-5" fails on its second sign, and a lone "-" fails because no
    // digits remain.
    digits = text.substr(start);
    if (digits.empty()) {
        return false;
    }
    for (char character : digits) {
        if (!isDigit(character)) {
            return false;
        }
    }
    return true;
}

// Reads digits into a number no larger than the limit, leaving the value untouched on failure. The
// caller has already made sure that the text is digits only.
bool magnitudeOf(const std::string& digits, unsigned long long limit, unsigned long long& value) {
    unsigned long long result = 0;
    for (char character : digits) {
        unsigned long long digit = static_cast<unsigned long long>(character - '0');
        // Tested before multiplying, so the result cannot overflow. With limit 127, "128" arrives
        // at 12 with digit 8, and 12 > (127 - 8) / 10 = 11 refuses it; digit 7 gives 12 and
        // passes. The first comparison keeps limit - digit from wrapping below zero.
        if (digit > limit || result > (limit - digit) / 10) {
            return false;
        }
        result = result * 10 + digit;
    }
    value = result;
    return true;
}

// A decimal number with optional sign, fraction and exponent; no words such as
// "nan" or "inf", no blanks.
bool isDecimalNumber(const std::string& text) {
    std::size_t position = 0;
    std::size_t length = text.size();
    if (position < length && (text[position] == '+' || text[position] == '-')) {
        ++position;
    }
    std::size_t integerDigits = 0;
    while (position < length && isDigit(text[position])) {
        ++position;
        ++integerDigits;
    }
    std::size_t fractionDigits = 0;
    if (position < length && text[position] == '.') {
        ++position;
        while (position < length && isDigit(text[position])) {
            ++position;
            ++fractionDigits;
        }
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
    if (integerDigits + fractionDigits == 0) {
        return false;
    }
    if (position < length && (text[position] == 'e' || text[position] == 'E')) {
        ++position;
        if (position < length && (text[position] == '+' || text[position] == '-')) {
            ++position;
        }
        std::size_t exponentDigits = 0;
        while (position < length && isDigit(text[position])) {
            ++position;
            ++exponentDigits;
        }
        // An exponent mark needs digits after it, so "1e" and "1e+" fail.
        if (exponentDigits == 0) {
            return false;
        }
    }
    return position == length;
}

// Shared by float and double: the form is checked first, since strtod alone would also take
// leading blanks, hexadecimal and "inf".
template <class Real>
bool parseReal(const std::string& text, Real& value) {
    if (!isDecimalNumber(text)) {
        return false;
    }
    errno = 0;
    char* end = nullptr;
    double parsed = std::strtod(text.c_str(), &end);
    // The end check fails where the C locale's decimal point is not '.', because strtod then stops
    // early. "1e999" comes back infinite, and "1e39" exceeds the largest float, so both are
    // refused before the narrowing cast.
    if (end != text.c_str() + text.size() || !std::isfinite(parsed) ||
        std::fabs(parsed) > static_cast<double>(std::numeric_limits<Real>::max())) {
        return false;
    }
    value = static_cast<Real>(parsed);
    return true;
}

}  // namespace

bool parseSignedInteger(const std::string& text, long long minimum, long long maximum, long long& value) {
    bool negative = false;
    std::string digits;
    unsigned long long magnitude = 0;
    if (!splitSignedDigits(text, negative, digits)) {
        return false;
    }
    // Negating the minimum directly could overflow, so it is moved by one first: -128 becomes
    // -(-127) + 1 = 128, one more than the positive limit of 127.
    unsigned long long limit = negative ? static_cast<unsigned long long>(-(minimum + 1)) + 1
                                        : static_cast<unsigned long long>(maximum);
    if (!magnitudeOf(digits, limit, magnitude)) {
        return false;
    }
    // Negated while unsigned, because the magnitude of the lowest long long has no positive signed
    // counterpart.
    value = negative ? static_cast<long long>(0ULL - magnitude) : static_cast<long long>(magnitude);
    return true;
}

// The maximum must have its low bits all set, as an unsigned type's maximum has, because it also
// serves as a mask. With 65535, "-1" gives 65535, and "-0" gives 65536 & 65535 = 0.
bool parseUnsignedInteger(const std::string& text, unsigned long long maximum, unsigned long long& value) {
    bool negative = false;
    std::string digits;
    unsigned long long magnitude = 0;
    if (!splitSignedDigits(text, negative, digits) || !magnitudeOf(digits, maximum, magnitude)) {
        return false;
    }
    // A minus sign wraps modulo the type's range, as stream input of unsigned numbers does.
    value = negative ? (maximum - magnitude + 1) & maximum : magnitude;
    return true;
}

// Accepts the same two texts that formatText writes for a bool; "true" is refused.
bool parseText(const std::string& text, bool& value) {
    if (text == "0" || text == "1") {
        value = text == "1";
        return true;
    }
    return false;
}

bool parseText(const std::string& text, float& value) { return parseReal(text, value); }

bool parseText(const std::string& text, double& value) { return parseReal(text, value); }

// Takes the text whole, blanks included, where a stream read would stop at the first blank.
bool parseText(const std::string& text, std::string& value) {
    value = text;
    return true;
}

// Reached by calls without a template argument; the explicit one inside selects the template, so
// this does not call itself. 'A' gives "65".
std::string lexicalCast(char value, bool throwOnFailure) {
    return lexicalCast<std::string>(static_cast<int>(value), throwOnFailure);
}

std::string lexicalCast(unsigned char value, bool throwOnFailure) {
    return lexicalCast<std::string>(static_cast<unsigned int>(value), throwOnFailure);
}

std::string toString(bool value) { return lexicalCast<std::string>(value, false); }
std::string toString(char value) { return lexicalCast<std::string>(value, false); }
std::string toString(unsigned short value) { return lexicalCast<std::string>(value, false); }
std::string toString(int value) { return lexicalCast<std::string>(value, false); }
std::string toString(unsigned int value) { return lexicalCast<std::string>(value, false); }
std::string toString(long value) { return lexicalCast<std::string>(value, false); }
std::string toString(unsigned long value) { return lexicalCast<std::string>(value, false); }
std::string toString(long long value) { return lexicalCast<std::string>(value, false); }
std::string toString(unsigned long long value) { return lexicalCast<std::string>(value, false); }
std::string toString(float value) { return lexicalCast<std::string>(value, false); }
std::string toString(double value) { return lexicalCast<std::string>(value, false); }
std::string toString(const std::string& value) { return value; }
// A null pointer becomes empty text, because a std::string must not be built from null.
std::string toString(const char* value) { return value == nullptr ? std::string() : std::string(value); }
std::string toString(const boost::uuids::uuid& value) { return lexicalCast<std::string>(value, false); }

// "", "12a", " 5" and numbers beyond the range of int throw.
int toInt(const std::string& text) { return lexicalCast<int>(text, true); }
// A minus sign is accepted and wraps, so "-1" gives the largest unsigned int.
unsigned int toUnsignedInt(const std::string& text) { return lexicalCast<unsigned int>(text, true); }
// Unlike toString, this needs a pointer that is not null.
unsigned int toUnsignedInt(const char* text) { return lexicalCast<unsigned int>(std::string(text), true); }
float toFloat(const std::string& text) { return lexicalCast<float>(text, true); }
bool toBool(const std::string& text) { return lexicalCast<bool>(text, true); }

}  // namespace nuvra::core
