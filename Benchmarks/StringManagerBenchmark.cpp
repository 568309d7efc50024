// links: NuvraCore
#include <benchmark/benchmark.h>

#include <boost/filesystem.hpp>
#include <fstream>
#include <string>
#include <unordered_map>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Nuvra/Core/StringUtilities.h"
#include "Nuvra/Core/Validator.h"

namespace {

// Times a settings file of 10000 lines being read in two ways: by the string manager with a
// validator, and by a bare getline loop that fills a hash map. Each benchmark writes the temporary
// file before its timed loop, so only opening and reading it is measured. Both count lines as
// items, which makes their items per second directly comparable.
constexpr int lineCount = 10000;

// A settings file of valid lines, one rule per key, with a comment now and then.
class SettingsFile {
public:
    SettingsFile()
        : path((boost::filesystem::temp_directory_path() /
                boost::filesystem::unique_path("settings-%%%%%%.cfg"))
                   .string()) {
        // The stream is local to the constructor, so it is flushed and closed before a benchmark
        // opens the path.
        std::ofstream file(path);
        for (int index = 0; index < lineCount; ++index) {
            const std::string key = "gSetting" + std::to_string(index);
            // Index 10 gives "gSetting10 = 70 // note", index 3 plain "gSetting3 = 21".
            file << key << " = " << index * 7 << (index % 10 == 0 ? " // note" : "") << "\n";
            validator.setRule(key, index % 10 == 0 ? boost::regex() : nuvra::core::UnsignedIntegerPattern);
        }
    }
    ~SettingsFile() { boost::filesystem::remove(path); }

    const std::string path;
    nuvra::core::Validator validator;
};

void StringManagerSetFromFile(benchmark::State& state) {
    SettingsFile settings;
    auto& table = nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
    for (auto _ : state) {
        table.setFromFile(settings.path, &settings.validator);
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
    nuvra::core::SingletonManager::getInstance().destroyAll();
}
BENCHMARK(StringManagerSetFromFile)->Unit(benchmark::kMillisecond);

// The least a reader of such a file does: lines, comments cut, split at " = ".
void GetlineAndFind(benchmark::State& state) {
    SettingsFile settings;
    // Lives across the iterations: the first one inserts the keys, later ones overwrite their
    // values.
    std::unordered_map<std::string, std::string> table;
    for (auto _ : state) {
        std::ifstream file(settings.path);
        for (std::string line; std::getline(file, line);) {
            const auto comment = line.find("//");
            if (comment != std::string::npos) {
                line.erase(comment);
            }
            const auto delimiter = line.find(" = ");
            if (delimiter != std::string::npos) {
                // The 3 is the length of " = ", so "gSetting3 = 21" splits into "gSetting3" and
                // "21".
                table[line.substr(0, delimiter)] = line.substr(delimiter + 3);
            }
        }
        benchmark::DoNotOptimize(table.size());
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(GetlineAndFind)->Unit(benchmark::kMillisecond);

}  // namespace
