/*
 * Checks when singletons are built, that one object serves repeated and concurrent requests, and
 * in what order destroyAll deletes them. Most of the small structs below write to a shared event
 * log as they are constructed or destroyed, and the tests compare that log with the expected
 * sequence. Objects register after their constructors finish and are deleted from the newest
 * registration back, so a singleton first requested inside a constructor outlives the object that
 * asked for it.
 */
#include "Nuvra/Core/Singleton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using nuvra::core::Singleton;
using nuvra::core::SingletonManager;

std::vector<std::string>& events() {
    static std::vector<std::string> log;
    return log;
}

struct First : Singleton<First> {
    First() { events().push_back("new First"); }
    ~First() override { events().push_back("delete First"); }
};

struct Second : Singleton<Second> {
    Second() { events().push_back("new Second"); }
    ~Second() override { events().push_back("delete Second"); }
};

struct Dependent : Singleton<Dependent> {
    // Both requests finish before this object is registered, so First and Second come earlier in
    // the registry and are deleted later.
    Dependent() {
        Singleton<First>::getInstance();
        Singleton<Second>::getInstance();
        events().push_back("new Dependent");
    }
    ~Dependent() override { events().push_back("delete Dependent"); }
};

int failingConstructions = 0;
struct FailsOnce : Singleton<FailsOnce> {
    FailsOnce() {
        // The counter runs for the whole process: the first attempt sees 0 and throws, the next
        // sees 1 and succeeds.
        if (failingConstructions++ == 0) {
            throw std::runtime_error("not yet");
        }
        events().push_back("new FailsOnce");
    }
    ~FailsOnce() override { events().push_back("delete FailsOnce"); }
};

struct PolymorphicBase {
    virtual ~PolymorphicBase() = default;
    std::vector<int> payload = std::vector<int>(64, 7);
};

// With a polymorphic base in front, the Singleton part normally does not start at the object's own
// address. A pointer passed through the registry without proper conversion would show up as a
// wrong payload or name.
struct AfterBase : PolymorphicBase, Singleton<AfterBase> {
    ~AfterBase() override { events().push_back("delete AfterBase"); }
    std::string name = "whole";
};

// Members sign in with their owner's construction and out with its destruction.
struct Roster : Singleton<Roster> {
    Roster() { events().push_back("new Roster"); }
    ~Roster() override { events().push_back("delete Roster of " + std::to_string(members.size())); }
    std::vector<int> members;
};

// Made before the roster it signs out of: the roster comes later in the registry.
struct RosterOwner : Singleton<RosterOwner> {
    RosterOwner() { events().push_back("new RosterOwner"); }
    ~RosterOwner() override {
        // The roster registered later and is already deleted at this point, so this request builds
        // a fresh, empty one while destroyAll is still running.
        Roster& roster = Singleton<Roster>::getInstance();
        roster.members.clear();
        // Its own class is still itself while it goes.
        events().push_back(&Singleton<RosterOwner>::getInstance() == this ? "delete RosterOwner"
                                                                          : "RosterOwner made anew");
    }
};

int slowConstructions = 0;
struct Slow : Singleton<Slow> {
    Slow() {
        ++slowConstructions;
        // The pause keeps the first construction open long enough for other threads to ask
        // meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
};

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonManager::getInstance().destroyAll();
        // Deletion writes events too, so the log is cleared after it.
        events().clear();
    }
    void TearDown() override { SingletonManager::getInstance().destroyAll(); }
};

TEST_F(SingletonTest, TwoRequestsGiveOneObjectBuiltOnce) {
    First& a = Singleton<First>::getInstance();
    First& b = Singleton<First>::getInstance();
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(events(), std::vector<std::string>{"new First"});
}

TEST_F(SingletonTest, DestroysInReverseOrderOfRegistrationOnce) {
    Singleton<Dependent>::getInstance();
    SingletonManager::getInstance().destroyAll();
    SingletonManager::getInstance().destroyAll();
    EXPECT_EQ(events(), (std::vector<std::string>{"new First", "new Second", "new Dependent", "delete Dependent",
                                                  "delete Second", "delete First"}));
    EXPECT_EQ(SingletonManager::getInstance().find(typeid(First).name()), nullptr);
}

TEST_F(SingletonTest, ADestructorAskingForASingletonDeletedBeforeItGetsANewOneDeletedInItsTurn) {
    Singleton<RosterOwner>::getInstance();
    Singleton<Roster>::getInstance().members = {1, 2, 3};
    SingletonManager::getInstance().destroyAll();
    // Roster registered last, so it goes first with its 3 members. RosterOwner's destructor then
    // brings back a Roster with 0 members, and destroyAll must go on until that one is deleted as
    // well.
    EXPECT_EQ(events(), (std::vector<std::string>{"new RosterOwner", "new Roster", "delete Roster of 3",
                                                  "new Roster", "delete RosterOwner", "delete Roster of 0"}));
    EXPECT_EQ(SingletonManager::getInstance().find(typeid(Roster).name()), nullptr);
    EXPECT_EQ(SingletonManager::getInstance().find(typeid(RosterOwner).name()), nullptr);

    // Nothing is left over: the next teardown has nothing to delete.
    events().clear();
    SingletonManager::getInstance().destroyAll();
    EXPECT_TRUE(events().empty());
}

TEST_F(SingletonTest, RequestAfterDestroyAllCreatesAnew) {
    Singleton<First>::getInstance();
    SingletonManager::getInstance().destroyAll();
    Singleton<First>::getInstance();
    EXPECT_EQ(events(), (std::vector<std::string>{"new First", "delete First", "new First"}));
}

TEST_F(SingletonTest, ThrowingConstructorRegistersNothingAndIsRetried) {
    EXPECT_THROW(Singleton<FailsOnce>::getInstance(), std::runtime_error);
    // A failed construction must leave no entry, or the next request would find an object that was
    // not completed.
    EXPECT_EQ(SingletonManager::getInstance().find(typeid(FailsOnce).name()), nullptr);
    Singleton<FailsOnce>::getInstance();
    SingletonManager::getInstance().destroyAll();
    EXPECT_EQ(events(), (std::vector<std::string>{"new FailsOnce", "delete FailsOnce"}));
}

TEST_F(SingletonTest, SingletonAfterAPolymorphicBaseIsReturnedAndDeletedWhole) {
    AfterBase& object = Singleton<AfterBase>::getInstance();
    EXPECT_EQ(object.name, "whole");
    EXPECT_EQ(object.payload.size(), 64u);
    SingletonManager::getInstance().destroyAll();
    EXPECT_EQ(events(), std::vector<std::string>{"delete AfterBase"});
}

TEST_F(SingletonTest, RacingThreadsGetOneObject) {
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own element and the vector does
    // not move under them.
    std::vector<Slow*> seen(16, nullptr);
    for (int index = 0; index < 16; ++index) {
        threads.emplace_back([&seen, index] { seen[index] = &Singleton<Slow>::getInstance(); });
    }
    // Joining comes before reading: it orders the threads' writes ahead of the checks.
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(slowConstructions, 1);
    for (Slow* pointer : seen) {
        EXPECT_EQ(pointer, seen[0]);
    }
}

}  // namespace
