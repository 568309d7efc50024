/*
 * Checks that the effect view merely borrows its emitters: neither taking one out nor destroying
 * the view deletes it.
 */
#include <gtest/gtest.h>

#include "Veltrane/Client/Scene/EffectView.h"
#include "Veltrane/Client/Scene/ScenePlacement.h"

namespace veltrane::client::scene {
namespace {

// Tells whether it still lives.
class Effect : public nuvra::scene::Component {
public:
    explicit Effect(bool& alive) : Component(originPlacement()), alive(alive) { alive = true; }
    ~Effect() override { alive = false; }

private:
    bool& alive;
};

TEST(EffectViewTest, NeitherRemovingAnEmitterNorDestroyingTheViewDeletesOne) {
    bool removedAlive = false;
    bool heldAlive = false;
    // Both live on the stack, so a view that deleted them would free memory it never owned. The
    // second is still in the view when the view goes.
    Effect removed(removedAlive);
    Effect held(heldAlive);
    {
        EffectView view;
        EXPECT_TRUE(view.isUpdateEnabled());
        view.add(&removed);
        view.add(&held);
        view.remove(&removed);
        EXPECT_TRUE(removedAlive);
    }
    EXPECT_TRUE(removedAlive);
    EXPECT_TRUE(heldAlive);
}

}  // namespace
}  // namespace veltrane::client::scene
