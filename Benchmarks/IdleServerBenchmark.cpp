// links: VeltraneTestSupport
// What idle game servers cost: real VeltraneServer instances ("--loopback-only",
// each in an installation tree of its own), each with ten clients joined to its
// lobby that do nothing but answer the keep-alive. After the lobbies have
// settled, the processor time of every instance is read from /proc over 60
// seconds (the second argument), and its resident size at the end. The 32
// instances run on two processors, as on a small machine.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Support/ChildProcess.h"
#include "Support/Comparisons.h"
#include "Support/FrameClient.h"
#include "Support/InstallationTree.h"

namespace {

using veltrane::benchmarks::Limit;
using veltrane::test::FrameClient;
using veltrane::test::InstallationTree;

constexpr unsigned int CLIENTS = 10;
constexpr std::uint16_t JOIN = 18;
constexpr int SETTLING_SECONDS = 5;

// User and system time of a process so far, in clock ticks.
long readProcessorTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which is in parentheses.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    long userTime = 0;
    long systemTime = 0;
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) {
            userTime = std::stol(field);
        } else if (index == 15) {
            systemTime = std::stol(field);
        }
    }
    return userTime + systemTime;
}

double readResidentMegabytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            double kilobytes = 0;
            status >> kilobytes;
            return kilobytes / 1024;
        }
        status.ignore(4096, '\n');
    }
    return 0;
}

// A server in its own tree, and the clients joined to its lobby.
struct IdleInstance {
    IdleInstance() : port(veltrane::test::findFreePort()) {
        process = tree.start("VeltraneServer",
                             {"--run", "--no-update", "--loopback-only", "--port=" + std::to_string(port)});
    }

    bool waitForLobby() const {
        return veltrane::test::waitForFileText(tree.path("Logs/VeltraneServer.log"), "Lobby entered.\n",
                                               std::chrono::seconds(60));
    }

    void joinClients() {
        for (unsigned int index = 0; index < CLIENTS; ++index) {
            clients.push_back(std::make_unique<FrameClient>("127.0.0.1", port));
            std::string name = "Idle " + std::to_string(index);
            // Password, name, empire, handicap and the 16 bytes of the session key.
            clients.back()->send(JOIN, std::string(1, '\0') + name + std::string(1, '\0') +
                                           std::string{6, 0} + std::string(16, '\0'));
        }
    }

    // Reads what came and answers the pings.
    void serveClients() {
        for (auto& client : clients) {
            while (client->receive(std::chrono::milliseconds(0))) {
            }
        }
    }

    InstallationTree tree;
    std::uint16_t port;
    std::unique_ptr<veltrane::test::ChildProcess> process;
    std::vector<std::unique_ptr<FrameClient>> clients;
};

// Runs what the function starts on the first processors only; they inherit
// the mask, this thread gets its own back.
template <class Function>
void onProcessors(int count, Function start) {
    cpu_set_t own;
    sched_getaffinity(0, sizeof own, &own);
    cpu_set_t few;
    CPU_ZERO(&few);
    for (int processor = 0; processor < count; ++processor) {
        CPU_SET(processor, &few);
    }
    sched_setaffinity(0, sizeof few, &few);
    start();
    sched_setaffinity(0, sizeof own, &own);
}

// Keeps the clients served for that long.
void serveFor(std::vector<std::unique_ptr<IdleInstance>>& instances, std::chrono::seconds duration) {
    auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end) {
        for (auto& instance : instances) {
            instance->serveClients();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
}

void BM_IdleServers(benchmark::State& state) {
    auto count = static_cast<unsigned int>(state.range(0));
    std::chrono::seconds measured(state.range(1));
    int processors = count > 1 ? 2 : static_cast<int>(std::thread::hardware_concurrency());
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<IdleInstance>> instances;
        onProcessors(processors, [&] {
            for (unsigned int index = 0; index < count; ++index) {
                instances.push_back(std::make_unique<IdleInstance>());
            }
        });
        for (auto& instance : instances) {
            if (!instance->waitForLobby()) {
                state.SkipWithError("a server did not open its lobby");
                return;
            }
            instance->joinClients();
        }
        serveFor(instances, std::chrono::seconds(SETTLING_SECONDS));
        std::vector<long> before;
        for (auto& instance : instances) {
            before.push_back(readProcessorTicks(instance->process->getPid()));
        }
        state.ResumeTiming();
        serveFor(instances, measured);
        state.PauseTiming();
        double busiest = 0;
        double total = 0;
        double resident = 0;
        for (std::size_t index = 0; index < instances.size(); ++index) {
            pid_t pid = instances[index]->process->getPid();
            double ticks = static_cast<double>(readProcessorTicks(pid) - before[index]);
            double percent = 100 * ticks / static_cast<double>(sysconf(_SC_CLK_TCK) * measured.count());
            busiest = std::max(busiest, percent);
            total += percent;
            resident = std::max(resident, readResidentMegabytes(pid));
        }
        state.counters["cpuPercentBusiest"] = busiest;
        state.counters["cpuPercentMean"] = total / static_cast<double>(instances.size());
        state.counters["residentMegabytesLargest"] = resident;
        state.ResumeTiming();
    }
}
// A minute each: one run is enough.
BENCHMARK(BM_IdleServers)
    ->Args({1, 60})
    ->Args({32, 60})
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kSecond);

const Limit oneInstance("Idle instance, 10 clients: share of a core (%)",
                        "BM_IdleServers/1/60/iterations:1/repeats:1", "cpuPercentBusiest", 0.3);
const Limit manyInstances("32 idle instances on 2 cores: busiest share of a core (%)",
                          "BM_IdleServers/32/60/iterations:1/repeats:1", "cpuPercentBusiest", 0.3);
const Limit residentSize("32 idle instances: largest resident size (MB)",
                         "BM_IdleServers/32/60/iterations:1/repeats:1", "residentMegabytesLargest", 17);

}  // namespace
