/*
 * Checks that setState calls onStateChanged after storing the new state, and skips the call when
 * the state stays the same unless the second argument forces it.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Nuvra/Core/StateMachine.h"

namespace nuvra::core {
namespace {

// Records each notice as (previous state, state read during the notice).
class RecordingStateMachine : public StateMachine {
public:
    RecordingStateMachine() : StateMachine(3) {}
    std::vector<std::pair<unsigned int, unsigned int>> notices;

protected:
    void onStateChanged(unsigned int previousState) override {
        // Reading the state here shows whether it was replaced before the notice: the pair for a
        // change from 3 to 5 must be {3, 5}, not {3, 3}.
        notices.emplace_back(previousState, getState());
    }
};

using Notices = std::vector<std::pair<unsigned int, unsigned int>>;

TEST(StateMachineTest, NotifiesChangesWithTheNewStateInPlace) {
    RecordingStateMachine machine;
    EXPECT_TRUE(machine.isState(3));
    EXPECT_TRUE(machine.notices.empty());
    machine.setState(5, false);
    EXPECT_EQ(machine.getState(), 5u);
    EXPECT_FALSE(machine.isState(3));
    EXPECT_EQ(machine.notices, (Notices{{3, 5}}));
}

TEST(StateMachineTest, SameStateNotifiesOnlyWhenForced) {
    RecordingStateMachine machine;
    machine.setState(3, false);
    EXPECT_TRUE(machine.notices.empty());
    // When forced, the notice has 3 as both previous and current state.
    machine.setState(3, true);
    EXPECT_EQ(machine.notices, (Notices{{3, 3}}));
}

}  // namespace
}  // namespace nuvra::core
