#include "Nuvra/Core/StringUtilities.h"

#include <sstream>

namespace nuvra::core {

const boost::regex BooleanPattern("(0|1)");
const boost::regex EmailPattern(
    "[a-z0-9!#$%&'*+/=?^_`{|}~-]+(?:\\.[a-z0-9!#$%&'*+/=?^_`{|}~-]+)*@"
    "(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?");
// Every text that the float conversion writes, exponent forms included, and
// nothing that it cannot read back (no empty text, lone sign or lone point).
const boost::regex RealPattern("[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?");
const boost::regex IntegerPattern("[+-]?[\\d]+");
const boost::regex SpacesPattern(" +");
const boost::regex UnsignedIntegerPattern("[+]?[\\d]+");

bool matchRegex(const std::string& text, const boost::regex& expression) {
    return boost::regex_match(text, expression);
}

std::string replaceRegex(const std::string& text, const boost::regex& expression, const std::string& format) {
    return boost::regex_replace(text, expression, format);
}

std::string toHexString(const std::string& text) {
    std::ostringstream stream;
    stream << std::hex;
    for (const char character : text) {
        stream << static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(character)));
    }
    return stream.str();
}

}  // namespace nuvra::core
