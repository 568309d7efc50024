/*
 * Converts between values and text, choosing the method by type at compile time. lexicalCast sends
 * a value to formatText when text is wanted, to parseText when it starts from text, and through
 * both in turn otherwise. Both sides use the classic locale for their streams and agree on the
 * form of a bool, so formatted numbers can be read back whatever the global locale is. toString
 * and the functions from toInt to toBool are the short forms for callers.
 */
#pragma once

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Logger.h"

#include <boost/uuid/uuid.hpp>
#include <boost/uuid/uuid_io.hpp>
#include <limits>
#include <locale>
#include <sstream>
#include <string>
#include <type_traits>

namespace nuvra::core {

// Strict text parsing: the whole text must be the value. Each returns false on
// bad text and leaves the value untouched.
bool parseText(const std::string& text, bool& value);
// As plain functions, these win over the parseText template for their exact types. They must stand
// ahead of lexicalCast: an overload for a built-in type declared after it would not be found, and
// the template would be used instead.
bool parseText(const std::string& text, float& value);
bool parseText(const std::string& text, double& value);
bool parseText(const std::string& text, std::string& value);
bool parseSignedInteger(const std::string& text, long long minimum, long long maximum, long long& value);
bool parseUnsignedInteger(const std::string& text, unsigned long long maximum, unsigned long long& value);

// Handles the types without an overload of their own. A char counts as an integer here, so "65" is
// read as the number 65, not as characters.
template <class Value>
bool parseText(const std::string& text, Value& value) {
    if constexpr (std::is_integral_v<Value> && std::is_signed_v<Value>) {
        long long parsed = 0;
        // The bounds are those of the destination type, so an oversized number is refused instead
        // of being cut down by the cast below.
        if (!parseSignedInteger(text, std::numeric_limits<Value>::min(), std::numeric_limits<Value>::max(),
                                parsed)) {
            return false;
        }
        value = static_cast<Value>(parsed);
        return true;
    } else if constexpr (std::is_integral_v<Value>) {
        unsigned long long parsed = 0;
        if (!parseUnsignedInteger(text, std::numeric_limits<Value>::max(), parsed)) {
            return false;
        }
        value = static_cast<Value>(parsed);
        return true;
    } else {
        std::istringstream stream(text);
        stream.imbue(std::locale::classic());
        // Without this, leading blanks would be skipped and accepted.
        stream >> std::noskipws;
        Value parsed{};
        // The peek refuses leftovers after the value. Reading into a local keeps the caller's
        // value unchanged when either test fails.
        if (!(stream >> parsed) || stream.peek() != std::char_traits<char>::eof()) {
            return false;
        }
        value = parsed;
        return true;
    }
}

// Writes a value as text; false when its stream operator failed.
template <class Value>
bool formatText(const Value& value, std::string& text) {
    if constexpr (std::is_same_v<Value, std::string>) {
        text = value;
        // A string literal arrives as an array of char, which decays to char*, while a pointer to
        // constant text is const char*; hence both tests in the next branch. The pointer must not
        // be null.
        return true;
    } else if constexpr (std::is_same_v<std::decay_t<Value>, const char*> ||
                         std::is_same_v<std::decay_t<Value>, char*>) {
        text = value;
        return true;
    } else if constexpr (std::is_enum_v<Value>) {
        // Enumerators are written as their number, even where the enum has a stream operator.
        text = std::to_string(static_cast<long long>(value));
        return true;
    } else if constexpr (std::is_same_v<Value, bool>) {
        text = value ? "1" : "0";
        return true;
    } else {
        std::ostringstream stream;
        stream.imbue(std::locale::classic());
        // Nine significant digits for a float and seventeen for a double are enough to read the
        // same value back; 0.1f is written as 0.100000001.
        if constexpr (std::is_same_v<Value, float>) {
            stream.precision(9);
        } else if constexpr (std::is_same_v<Value, double>) {
            stream.precision(17);
        }
        if (!(stream << value)) {
            return false;
        }
        text = stream.str();
        return true;
    }
}

// The one conversion between text and values. Converting to text never fails;
// bad text throws an unlogged Exception when throwOnFailure is set and gives the
// destination's default value otherwise.
template <class Destination, class Source>
Destination lexicalCast(const Source& source, bool throwOnFailure) {
    // The destination needs a default constructor, both for this and for the result of a failed
    // cast.
    Destination result{};
    bool converted;
    if constexpr (std::is_same_v<Destination, std::string>) {
        converted = formatText(source, result);
    } else if constexpr (std::is_same_v<Source, std::string>) {
        converted = parseText(source, result);
    } else {
        std::string text;
        // Going through text makes number conversions strict: 3.0 becomes "3" and converts to int,
        // while 3.5 becomes "3.5" and fails instead of being truncated.
        converted = formatText(source, text) && parseText(text, result);
    }
    if (converted) {
        return result;
    }
    if (throwOnFailure) {
        // The inner cast passes false, so describing the bad value cannot throw a second cast
        // failure.
        throw Exception(NUVRA_ERROR_TEXT("Casting of \"" + lexicalCast<std::string>(source, false) + "\" failed."),
                        false);
    }
    return Destination{};
}

// Byte-sized numbers print as numbers, not as characters.
std::string lexicalCast(char value, bool throwOnFailure);
std::string lexicalCast(unsigned char value, bool throwOnFailure);

std::string toString(bool value);
std::string toString(char value);
std::string toString(unsigned short value);
// Short, signed char and unsigned char have no overload of their own and promote to this one, so
// they are written as numbers.
std::string toString(int value);
std::string toString(unsigned int value);
std::string toString(long value);
std::string toString(unsigned long value);
std::string toString(long long value);
std::string toString(unsigned long long value);
std::string toString(float value);
std::string toString(double value);
std::string toString(const std::string& value);
std::string toString(const char* value);
std::string toString(const boost::uuids::uuid& value);

// Enumerators and types with a stream operator of their own.
template <class Value, class = std::enable_if_t<std::is_enum_v<Value> || std::is_class_v<Value>>>
std::string toString(const Value& value) {
    // Built-in types are shut out of this template, which leaves them to the overloads above.
    return lexicalCast<std::string>(value, false);
}

// These pass throwOnFailure as true, so bad text raises an Exception instead of giving zero.
int toInt(const std::string& text);
unsigned int toUnsignedInt(const std::string& text);
unsigned int toUnsignedInt(const char* text);
float toFloat(const std::string& text);
bool toBool(const std::string& text);

}  // namespace nuvra::core
