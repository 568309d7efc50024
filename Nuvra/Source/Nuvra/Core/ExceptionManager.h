#pragma once

#include "Nuvra/Core/ExceptionHandler.h"

namespace nuvra::core {

// Hands an exception that reached the top of a thread to the one registered
// handler (the application), or handles it itself when none is registered.
class ExceptionManager : public ExceptionHandler {
public:
    static ExceptionManager& getInstance();

    void setHandler(ExceptionHandler* handler);
    ExceptionHandler* getHandler() const;
    void handle(const std::exception& exception) override;

private:
    ExceptionManager() = default;

    ExceptionHandler* handler = nullptr;
};

}  // namespace nuvra::core
