/*
 * Stores the new state before the notice, so an override of onStateChanged finds the new one in
 * getState and the old one in its argument.
 */
#include "Nuvra/Core/StateMachine.h"

namespace nuvra::core {

StateMachine::StateMachine(unsigned int initialState) : state(initialState) {}

StateMachine::~StateMachine() = default;

void StateMachine::setState(unsigned int value, bool force) {
    unsigned int previousState = state;
    state = value;
    if (state != previousState || force) {
        onStateChanged(previousState);
    }
}

void StateMachine::onStateChanged(unsigned int) {}

}  // namespace nuvra::core
