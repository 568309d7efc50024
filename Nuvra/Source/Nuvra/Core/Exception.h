#pragma once

#include <stdexcept>
#include <string>

namespace nuvra::core {

// The system's one exception type. The flag tells the exception handling
// whether the text is in the log already, so every failure is logged once.
class Exception : public std::runtime_error {
public:
    Exception(const std::string& message, bool logged);

    bool isLogged() const;
    void setLogged(bool logged);

private:
    bool logged;
};

}  // namespace nuvra::core
