/*
 * Checks that everyone who opens a shared memory block by name gets the same record, zeroed when
 * new, across objects and processes and after its holders are gone. The fixture gives each test
 * its own object name and removes it before and after. Forked children report by exit status, and
 * the last test uses three pipes to let twenty of them construct at once and then wait for the
 * parent's write.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Nuvra/System/SharedMemory.h"

namespace nuvra::system {
namespace {

using boost::interprocess::shared_memory_object;

// Seven slots of 4 bytes, 28 in all, so that a block can be too small and still hold some of them.
struct Record {
    std::int32_t slots[7];
};

// A name of this test alone, removed at its end.
class SharedMemoryTest : public ::testing::Test {
protected:
    // The process id and the test's name keep parallel runs and tests apart. Removing first clears
    // what an earlier process with the same id may have left, so a test starts without a block.
    SharedMemoryTest()
        : name("NuvraSharedMemoryTest-" + std::to_string(getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        shared_memory_object::remove(name.c_str());
    }

    ~SharedMemoryTest() override { shared_memory_object::remove(name.c_str()); }

    // The size of the named object as the system has it.
    boost::interprocess::offset_t sizeOfObject() const {
        // Opens without creating, so a missing object throws instead of being measured as a new,
        // empty one.
        shared_memory_object object(boost::interprocess::open_only, name.c_str(),
                                    boost::interprocess::read_only);
        boost::interprocess::offset_t size = 0;
        object.get_size(size);
        return size;
    }

    static void expectZeros(const Record& record) {
        for (std::int32_t slot : record.slots) {
            EXPECT_EQ(slot, 0);
        }
    }

    // Runs the body in a forked child; its result is the child's exit status.
    static int inChild(const std::function<int()>& body) {
        pid_t child = fork();
        if (child == 0) {
            // Stays 1 when the body throws, so an exception shows up in the parent as a failed
            // child.
            int status = 1;
            try {
                status = body();
            } catch (...) {
            }
            // The child must not run on into the rest of the test: the fixture's destructor would
            // remove the object the parent still uses.
            _exit(status);
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    const std::string name;
};

TEST_F(SharedMemoryTest, ContentsAreSharedBetweenProcessesAndOutliveTheirHolders) {
    // Held by pointer so that the test can end this holder midway.
    auto holder = std::make_unique<SharedMemory<Record>>(name);
    EXPECT_EQ(holder->getName(), name);
    EXPECT_EQ(sizeOfObject(), static_cast<boost::interprocess::offset_t>(sizeof(Record)));
    expectZeros(*holder->getData());

    // The child opens the block by name itself instead of using the mapping it inherited from the
    // fork.
    EXPECT_EQ(inChild([this] {
                  SharedMemory<Record> memory(name);
                  memory.getData()->slots[3] = 42;
                  return 0;
              }),
              0);
    EXPECT_EQ(holder->getData()->slots[3], 42);

    // From here nobody in the test holds the block, yet 42 must still be found: the contents last
    // until the name is removed.
    holder.reset();
    EXPECT_EQ(SharedMemory<Record>(name).getData()->slots[3], 42);

    // After the removal the same name must lead to a new block of zeros, not to the old 42.
    shared_memory_object::remove(name.c_str());
    expectZeros(*SharedMemory<Record>(name).getData());
}

TEST_F(SharedMemoryTest, TwoHoldersInOneProcessShareTheContents) {
    SharedMemory<Record> first(name);
    SharedMemory<Record> second(name);
    // The last slot, bytes 24 to 27, shows that the mappings share the record up to its end.
    first.getData()->slots[6] = 7;
    EXPECT_EQ(second.getData()->slots[6], 7);
}

TEST_F(SharedMemoryTest, BlockSmallerThanTheRecordIsReplacedByAFullOne) {
    {
        shared_memory_object small(boost::interprocess::create_only, name.c_str(),
                                   boost::interprocess::read_write);
        // Room for slots[0] alone. It is set to -1, so the zeros expected below prove that the old
        // contents are gone.
        small.truncate(4);
        boost::interprocess::mapped_region region(small, boost::interprocess::read_write);
        *static_cast<std::int32_t*>(region.get_address()) = -1;
    }
    SharedMemory<Record> memory(name);
    EXPECT_EQ(sizeOfObject(), static_cast<boost::interprocess::offset_t>(sizeof(Record)));
    expectZeros(*memory.getData());
    // Writes the last slot, which lies well beyond the old block's 4 bytes.
    memory.getData()->slots[6] = 1;
}

TEST_F(SharedMemoryTest, ProgramsStartingTogetherAllGetTheSameBlock) {
    const int children = 20;
    // start releases the children to construct, ready carries one byte back from each, and proceed
    // releases them to check the contents. start and proceed never carry data: closing their last
    // write end makes read return 0 in every waiting child at once.
    int start[2], ready[2], proceed[2];
    ASSERT_EQ(pipe(start), 0);
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(proceed), 0);
    std::vector<pid_t> pids;
    for (int index = 0; index < children; ++index) {
        pid_t child = fork();
        if (child == 0) {
            // A child that kept its own copies of these write ends would wait for itself forever
            // in the reads below.
            close(start[1]);
            close(ready[0]);
            close(proceed[1]);
            char byte;
            // Every child waits for the parent's signal, then all create at once.
            while (read(start[0], &byte, 1) > 0) {
            }
            // Every child answers once, also a failed one, so the parent never hangs.
            auto answer = [&ready](const char* text) {
                ssize_t ignored = write(ready[1], text, 1);
                (void)ignored;
            };
            bool sameBlock = false;
            try {
                SharedMemory<Record> memory(name);
                answer("1");
                while (read(proceed[0], &byte, 1) > 0) {
                }
                // The object is still held while the child waits, so this looks at the block its
                // own constructor got, not at one opened later.
                sameBlock = memory.getData()->slots[3] == 42;
            } catch (...) {
                answer("0");
            }
            _exit(sameBlock ? 0 : 1);
        }
        pids.push_back(child);
    }
    // With the parent's copy of ready[1] closed, its read ends even if children die without
    // answering. Closing start[1] sets the children off.
    close(start[0]);
    close(ready[1]);
    close(proceed[0]);
    close(start[1]);

    // All have returned from their constructors before the parent writes.
    int answers = 0;
    int constructed = 0;
    char byte;
    while (answers < children && read(ready[0], &byte, 1) == 1) {
        ++answers;
        constructed += byte == '1' ? 1 : 0;
    }
    EXPECT_EQ(constructed, children);
    // Opened by name after all children hold theirs. A child that had ended up with another block
    // would not see 42 in slot 3 and would exit with 1.
    SharedMemory<Record> memory(name);
    memory.getData()->slots[3] = 42;
    close(proceed[1]);
    close(ready[0]);

    for (pid_t child : pids) {
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
}

}  // namespace
}  // namespace nuvra::system
