// links: NuvraCore
#include <benchmark/benchmark.h>

#include <vector>

#include "Nuvra/Core/Messenger.h"

namespace {

using nuvra::core::Message;
using nuvra::core::Messenger;

// Both benchmarks deliver to this many receivers per pass, so their times compare directly.
constexpr int RECEIVERS = 10;

class CountingReceiver : public Messenger {
public:
    void receive(const Message& message) override {
        benchmark::DoNotOptimize(&message);
        ++count;
    }

    long count = 0;
};

void BM_MessengerSend(benchmark::State& state) {
    Messenger sender;
    // Sized once and never grown, so the addresses given to connect stay valid through the loop.
    std::vector<CountingReceiver> receivers(RECEIVERS);
    for (CountingReceiver& receiver : receivers) {
        sender.connect(&receiver);
    }
    for (auto _ : state) {
        sender.send("Clicked");
    }
    // Using a count after the loop keeps the increments from being discarded as unused work.
    benchmark::DoNotOptimize(receivers.front().count);
}
BENCHMARK(BM_MessengerSend);

// The baseline: the same message built once per pass and handed to the same
// receivers by a plain loop of virtual calls.
void BM_VirtualCallLoop(benchmark::State& state) {
    Messenger sender;
    std::vector<CountingReceiver> receivers(RECEIVERS);
    std::vector<Messenger*> targets;
    for (CountingReceiver& receiver : receivers) {
        // The pointers have the base type, so receive is called through the virtual interface, and
        // the vector they point into is not resized afterwards.
        targets.push_back(&receiver);
    }
    for (auto _ : state) {
        Message message("Clicked", &sender, nullptr, nullptr);
        for (Messenger* target : targets) {
            target->receive(message);
        }
    }
    benchmark::DoNotOptimize(receivers.front().count);
}
BENCHMARK(BM_VirtualCallLoop);

}  // namespace
