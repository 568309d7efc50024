/*
 * Carries a message and a flag that can still be changed after the throw.
 */
#include "Nuvra/Core/Exception.h"

namespace nuvra::core {

Exception::Exception(const std::string& message, bool logged) : std::runtime_error(message), logged(logged) {}

bool Exception::isLogged() const { return logged; }

void Exception::setLogged(bool value) { logged = value; }

}  // namespace nuvra::core
