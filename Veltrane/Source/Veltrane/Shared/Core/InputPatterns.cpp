/*
 * Builds the shared expressions for typed and received texts. They judge form, not value:
 * PortPattern accepts 99999 and ResolutionPattern accepts 0x0x0.
 */
#include "Veltrane/Shared/Core/InputPatterns.h"

namespace veltrane::shared::core {

const boost::regex NamePattern("[a-zA-Z]{1}[a-zA-Z ]{0,15}");
const boost::regex PasswordPattern("[a-zA-Z0-9]{0,16}");
const boost::regex ServerNamePattern("[a-zA-Z0-9]{1}[a-zA-Z0-9 ]{0,31}");
const boost::regex ServerPasswordPattern(".{0,31}");
const boost::regex PortPattern("[\\d]{0,5}");
const boost::regex ChatPattern(".{0,120}");
const boost::regex ResolutionPattern("[\\d]+x[\\d]+x[\\d]+");

}  // namespace veltrane::shared::core
