#pragma once

namespace nuvra::core {

// An unsigned state with a notice on every change; the numbers mean what the
// derived class says.
class StateMachine {
public:
    explicit StateMachine(unsigned int initialState);
    virtual ~StateMachine();

    unsigned int getState() const { return state; }
    bool isState(unsigned int value) const { return state == value; }
    // Stores the state, then notifies when it changed or when forced.
    void setState(unsigned int value, bool force);

protected:
    // Runs with the new state already in place.
    virtual void onStateChanged(unsigned int previousState);

private:
    unsigned int state;
};

}  // namespace nuvra::core
