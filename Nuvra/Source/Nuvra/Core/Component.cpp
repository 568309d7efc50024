/*
 * Supplies defaults that do nothing and report input as not consumed, so a subclass overrides only
 * what it needs.
 */
#include "Nuvra/Core/Component.h"

namespace nuvra::core {

Component::~Component() = default;

bool Component::handleInput() { return false; }

void Component::render() {}

void Component::update(unsigned int) {}

}  // namespace nuvra::core
