#pragma once

#include <boost/regex.hpp>
#include <string>

namespace nuvra::core {

// Patterns built once before main, shared by the settings rules and the input checks.
extern const boost::regex BooleanPattern;
extern const boost::regex EmailPattern;
extern const boost::regex RealPattern;
extern const boost::regex IntegerPattern;
extern const boost::regex SpacesPattern;
extern const boost::regex UnsignedIntegerPattern;

// Whether the whole text matches, not just a part of it.
bool matchRegex(const std::string& text, const boost::regex& expression);
// Every match replaced by the format (Perl-style format).
std::string replaceRegex(const std::string& text, const boost::regex& expression, const std::string& format);

// Each character as a signed byte widened to int, in lower-case hexadecimal
// without padding, all concatenated: "\xff" gives "ffffffff".
std::string toHexString(const std::string& text);

}  // namespace nuvra::core
