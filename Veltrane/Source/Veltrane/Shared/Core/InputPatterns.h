#pragma once

#include <boost/regex.hpp>

namespace veltrane::shared::core {

// What a typed or received text may be, as whole-text expressions (matched
// with nuvra::core::matchRegex). Built once before main; the settings rules,
// the client's input fields and the server's checks of received texts share them.

// A letter, then up to 15 letters or blanks.
extern const boost::regex NamePattern;
// Up to 16 letters and digits.
extern const boost::regex PasswordPattern;
// A letter or digit, then up to 31 letters, digits or blanks.
extern const boost::regex ServerNamePattern;
// Up to 31 characters of any kind.
extern const boost::regex ServerPasswordPattern;
// Up to five digits; empty passes too.
extern const boost::regex PortPattern;
// Up to 120 characters.
extern const boost::regex ChatPattern;
// Width, height and colour depth joined by "x".
extern const boost::regex ResolutionPattern;

}  // namespace veltrane::shared::core
