// links: NuvraCore
#include <benchmark/benchmark.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "Nuvra/Core/DataManager.h"

namespace {

// Times 1,000 name lookups in a registry beside the same lookups in an unordered map. Both
// benchmarks fill their container from one shared name list before the loop, so insertion stays
// outside the timing, and both count one item per lookup.
struct Texture {
    unsigned int handle = 0;
};

// Names as the resource managers make them: a kind prefix and a file stem.
std::vector<std::string> resourceNames() {
    std::vector<std::string> names;
    for (int index = 0; index < 1000; ++index) {
        // The index keeps names unique: 4 % 3 is 1, so index 4 gives "tUnit4".
        names.push_back("t" +
                        std::string(index % 3 == 0   ? "Ground"
                                    : index % 3 == 1 ? "Unit"
                                                     : "Icon") +
                        std::to_string(index));
    }
    return names;
}

void DataManagerGet(benchmark::State& state) {
    const std::vector<std::string> names = resourceNames();
    nuvra::core::DataManager<Texture> registry;
    for (const std::string& name : names) {
        registry.add(name, new Texture());
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            benchmark::DoNotOptimize(&registry.get(name));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(DataManagerGet);

void UnorderedMapFind(benchmark::State& state) {
    const std::vector<std::string> names = resourceNames();
    // Sized in full before addresses are taken, because a later reallocation would leave the map's
    // pointers dangling.
    std::vector<Texture> textures(names.size());
    std::unordered_map<std::string, Texture*> map;
    for (std::size_t index = 0; index < names.size(); ++index) {
        map[names[index]] = &textures[index];
    }
    for (auto _ : state) {
        for (const std::string& name : names) {
            // Dereferenced without an end check, which holds only because every name was inserted
            // above.
            benchmark::DoNotOptimize(map.find(name)->second);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
}
BENCHMARK(UnorderedMapFind);

}  // namespace
