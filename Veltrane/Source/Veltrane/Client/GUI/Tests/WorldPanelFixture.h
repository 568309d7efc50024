#pragma once

#include <string>
#include <vector>

#include "ClientGUIFixture.h"
#include "Nuvra/Core/Messenger.h"
#include "Veltrane/Client/GUI/WorldScreen.h"
#include "Veltrane/Shared/World/World.h"

namespace veltrane::client::gui::test {

// The names of the messages a listener hears, in order.
class HeardMessages : public nuvra::core::Messenger {
public:
    void receive(const nuvra::core::Message& message) override { names.push_back(message.getName()); }
    // The names so far, forgotten here.
    std::vector<std::string> take();

private:
    std::vector<std::string> names;
};

// The world screen shown in front, alone in the root, over the generated
// 18 x 18 world of seed 4242 with its scene loaded: the local "Sky Owl" with
// identifier 0, "Heron" with 3 and the spectator "Gull" with 5, laid out for
// its 1280 x 1024 window. Pointer events go through SDL's queue.
class WorldPanelFixture : public ClientGUIFixture {
protected:
    void SetUp() override;

    static shared::world::World& world() {
        return nuvra::core::Singleton<shared::world::World>::getInstance();
    }
    static WorldScreen& worldScreen() { return nuvra::core::Singleton<WorldScreen>::getInstance(); }
    // An inner territory with a settlement, and one without.
    shared::world::Territory* settlement() const;
    shared::world::Territory* plainTerritory() const;

    // The pointer moved to the point of the window, then the left button pressed or released there.
    void pointAt(float x, float y);
    void pressAt(float x, float y);
    void releaseAt(float x, float y);

    shared::world::Player* owl = nullptr;
    shared::world::Player* heron = nullptr;
    shared::world::Player* gull = nullptr;
};

}  // namespace veltrane::client::gui::test
