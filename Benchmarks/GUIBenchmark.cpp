// links: NuvraGUI
// The interface's hot paths beside plain loops: a container's input and
// drawing walks over 2,000 children, the back-most one consuming, beside a
// reverse loop over a vector of the same pointers making the same virtual
// calls; and 10,000 "InsertUpdater" and "RemoveUpdater" pairs posted to the
// root and dispatched, beside inserting and erasing the same pointers in a
// hash set directly. The display runs on SDL's window-less driver, so no X
// server is needed; its virtual resolution is then 0 x 0, and the children sit
// at the origin, where they count as on screen.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unordered_set>
#include <vector>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/GUI/GUI.h"

namespace {

using nuvra::core::Message;
using nuvra::core::Vector;
using nuvra::gui::Component;
using nuvra::gui::Container;
using nuvra::gui::GUI;

constexpr int CHILDREN = 2000;
constexpr int REQUESTS = 10000;

class Child : public Component {
public:
    Child() : Component(Vector(0, 0), Vector(10, 10)) {}

    bool handleInput() override { return consumes; }
    void render() override { ++draws; }

    bool consumes = false;
    long draws = 0;
};

// The display the root and the screen tests read, without a window.
class Interface {
public:
    Interface() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        root = std::make_unique<GUI>(GUI::INPUT | GUI::RENDER);
    }
    ~Interface() {
        children.clear();
        root.reset();
        nuvra::core::SingletonManager::getInstance().destroyAll();
    }

    // Children of the container, the back-most consuming input.
    std::vector<Component*> fill(Container& container) {
        std::vector<Component*> pointers;
        for (int i = 0; i < CHILDREN; ++i) {
            children.push_back(std::make_unique<Child>());
            container.add(children.back().get());
            pointers.push_back(children.back().get());
        }
        children.front()->consumes = true;
        return pointers;
    }

    std::unique_ptr<GUI> root;
    std::vector<std::unique_ptr<Child>> children;
};

void BM_ContainerInputWalk(benchmark::State& state) {
    Interface interface;
    Container container(Vector(0, 0), Vector(10, 10));
    interface.fill(container);
    for (auto _ : state) {
        benchmark::DoNotOptimize(container.handleInput());
    }
}
BENCHMARK(BM_ContainerInputWalk);

void BM_VectorInputLoop(benchmark::State& state) {
    Interface interface;
    Container container(Vector(0, 0), Vector(10, 10));
    const std::vector<Component*> children = interface.fill(container);
    for (auto _ : state) {
        bool consumed = false;
        for (auto child = children.rbegin(); child != children.rend() && !consumed; ++child) {
            Component& component = **child;
            consumed = component.isShown() && component.isEnabled() && component.isOnScreen() &&
                       component.handleInput();
        }
        benchmark::DoNotOptimize(consumed);
    }
}
BENCHMARK(BM_VectorInputLoop);

void BM_ContainerDrawingWalk(benchmark::State& state) {
    Interface interface;
    Container container(Vector(0, 0), Vector(10, 10));
    interface.fill(container);
    for (auto _ : state) {
        container.render();
    }
    benchmark::DoNotOptimize(interface.children.back()->draws);
}
BENCHMARK(BM_ContainerDrawingWalk);

void BM_VectorDrawingLoop(benchmark::State& state) {
    Interface interface;
    Container container(Vector(0, 0), Vector(10, 10));
    const std::vector<Component*> children = interface.fill(container);
    for (auto _ : state) {
        for (Component* component : children) {
            if ((component->isShown() || component->getAlpha() > 0) && component->isOnScreen()) {
                component->render();
            }
        }
    }
    benchmark::DoNotOptimize(interface.children.back()->draws);
}
BENCHMARK(BM_VectorDrawingLoop);

void BM_PostAndDispatchUpdaterRequests(benchmark::State& state) {
    Interface interface;
    std::vector<std::unique_ptr<Child>> components(REQUESTS);
    std::vector<Message> requests;
    for (auto& component : components) {
        component = std::make_unique<Child>();
        requests.emplace_back("InsertUpdater", component.get(), interface.root.get(), nullptr);
        requests.emplace_back("RemoveUpdater", component.get(), interface.root.get(), nullptr);
    }
    for (auto _ : state) {
        for (const Message& request : requests) {
            interface.root->postMessage(request);
        }
        interface.root->dispatchMessages();
    }
    state.SetItemsProcessed(state.iterations() * REQUESTS);
}
BENCHMARK(BM_PostAndDispatchUpdaterRequests);

void BM_HashSetInsertAndErase(benchmark::State& state) {
    std::vector<std::unique_ptr<Child>> components(REQUESTS);
    std::unordered_set<Component*> updaters;
    for (auto& component : components) {
        component = std::make_unique<Child>();
    }
    for (auto _ : state) {
        for (const auto& component : components) {
            updaters.insert(component.get());
            updaters.erase(component.get());
        }
        benchmark::DoNotOptimize(updaters.size());
    }
    state.SetItemsProcessed(state.iterations() * REQUESTS);
}
BENCHMARK(BM_HashSetInsertAndErase);

}  // namespace
