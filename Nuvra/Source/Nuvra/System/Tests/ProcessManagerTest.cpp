/*
 * Checks that the process registry owns its Process objects but not the lives of the children
 * behind them: replacing an entry or destroying the registry leaves the child running. The tests
 * therefore keep each pid and end the children themselves.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Singleton.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/System/ProcessManager.h"

namespace nuvra::system {
namespace {

ProcessManager& processes() { return core::Singleton<ProcessManager>::getInstance(); }

// The caller hands the returned object to add(), after which the registry deletes it.
Process* sleeper() { return new Process({"/bin/sleep", "30"}, "", false); }

TEST(ProcessManagerTest, ReplacingAProcessDeletesTheObjectAndLeavesItsChildRunning) {
    Process* first = sleeper();
    // Read now, because replacing the entry deletes the object.
    pid_t firstPid = first->getPid();
    processes().add("server", first);
    EXPECT_EQ(&processes().get("server"), first);

    Process* second = sleeper();
    processes().add("server", second);
    EXPECT_EQ(&processes().get("server"), second);
    EXPECT_TRUE(Process::isRunning(firstPid));

    // No object stands for the first child any more, so it can only be ended by its pid.
    Process::terminate(firstPid, true);
    processes().get("server").terminate(true);
    processes().remove("server");
}

TEST(ProcessManagerTest, DestroyingTheRegistryLeavesItsChildrenRunning) {
    Process* process = sleeper();
    pid_t pid = process->getPid();
    processes().add("instance", process);
    core::SingletonManager::getInstance().destroyAll();
    EXPECT_TRUE(Process::isRunning(pid));
    // The singleton is created anew by this call and starts without entries.
    EXPECT_EQ(processes().find("instance"), nullptr);
    Process::terminate(pid, true);
}

TEST(ProcessManagerTest, MissingNameIsALoggedError) {
    core::test::CapturedLog log;
    try {
        processes().get("missing");
        ADD_FAILURE() << "found";
    } catch (const core::Exception& exception) {
        EXPECT_TRUE(exception.isLogged());
        EXPECT_NE(std::string(exception.what()).find(": Error: \"missing\" does not exist."),
                  std::string::npos);
    }
    std::vector<std::string> entries = log.getEntries();
    // The exception was logged when thrown, and catching it must not add a second entry.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("nuvra::core::DataManager<T>::get("), std::string::npos) << entries[0];
    EXPECT_NE(entries[0].find("T = nuvra::system::Process"), std::string::npos) << entries[0];
    EXPECT_NE(entries[0].find(": Error: \"missing\" does not exist."), std::string::npos) << entries[0];
}

}  // namespace
}  // namespace nuvra::system
