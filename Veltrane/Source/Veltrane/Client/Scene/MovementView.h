#pragma once

#include <list>
#include <memory>
#include <vector>

#include "Nuvra/Core/Messenger.h"
#include "Nuvra/Scene/Container.h"
#include "Veltrane/Client/Scene/MovementLine.h"

namespace veltrane::client::scene {

class ActorModel;

// The planned movements of the turn: a line from every unit ordered to
// another territory to the point it was ordered to, in its owner's colour,
// shown while the unit's model waits for the turn. The lines are rebuilt
// with each world and turn, when the movement manager completes an order,
// and one by one for the units an ally's orders changed.
class MovementView : public nuvra::scene::Container, public nuvra::core::Messenger {
public:
    // Listens to the movement manager.
    MovementView();
    ~MovementView() override;

    // The unit's line anew: none without the unit, its owner, or an order to
    // another territory. An identifier beyond the list grows it.
    void updateLine(unsigned int unitID);
    void updateLines(const std::list<unsigned int>& unitIDs);
    // Every unit's line, the list cut to the World's units.
    void build();

    // Runs the clock the lines are animated by.
    void update(unsigned int elapsedMilliseconds) override;
    // With the actor view's unit models.
    void render() override;
    // The lines of the units whose model, of these by unit identifier, is
    // ordered: a unit that walks, dies or replays its turn shows none.
    void renderLines(const std::vector<ActorModel*>& unitModels);
    // The movement manager's "MovementCompleted" rebuilds every line.
    void receive(const nuvra::core::Message& message) override;

    // By unit identifier, null where a unit has no line.
    const std::vector<std::unique_ptr<MovementLine>>& getLines() const { return lines; }

private:
    std::vector<std::unique_ptr<MovementLine>> lines;
};

}  // namespace veltrane::client::scene
