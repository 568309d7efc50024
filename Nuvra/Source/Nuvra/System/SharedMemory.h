#pragma once

#include <boost/interprocess/exceptions.hpp>
#include <boost/interprocess/mapped_region.hpp>
#include <boost/interprocess/shared_memory_object.hpp>
#include <chrono>
#include <new>
#include <string>
#include <thread>

namespace nuvra::system {

// A named block of memory that the processes of one machine share, holding
// one T: a plain record of integers and flags, without pointers. The first
// holder creates the block with T's default value; the name outlives its
// holders until a user removes it (boost::interprocess::shared_memory_object::
// remove). No lock is taken: a T that needs mutual exclusion carries its own.
template <typename T>
class SharedMemory {
public:
    // Opens the block or creates it; throws boost::interprocess::interprocess_exception
    // when neither succeeds.
    explicit SharedMemory(const std::string& name);
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    T* getData() { return data; }
    const std::string& getName() const { return name; }

private:
    // Maps an existing block; false when there is none that can be mapped whole.
    bool open();
    void create();

    boost::interprocess::mapped_region mappedRegion;
    std::string name;
    T* data;
    boost::interprocess::shared_memory_object sharedMemoryObject;
};

template <typename T>
SharedMemory<T>::SharedMemory(const std::string& name) : name(name), data(nullptr) {
    // Programs that start together race for a new name: a creation that finds
    // the name taken means another one is creating it, so open again shortly.
    const int attempts = 20;
    for (int attempt = 1;; ++attempt) {
        if (open()) {
            return;
        }
        try {
            create();
            return;
        } catch (const boost::interprocess::interprocess_exception& failure) {
            if (failure.get_error_code() != boost::interprocess::already_exists_error ||
                attempt == attempts) {
                throw;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

template <typename T>
bool SharedMemory<T>::open() {
    using namespace boost::interprocess;
    try {
        shared_memory_object object(open_only, name.c_str(), read_write);
        mapped_region region(object, read_write);
        if (region.get_size() < sizeof(T)) {
            // Left by a program with a smaller record: using it would read and
            // write past its end.
            shared_memory_object::remove(name.c_str());
            return false;
        }
        sharedMemoryObject.swap(object);
        mappedRegion.swap(region);
        data = static_cast<T*>(mappedRegion.get_address());
        return true;
    } catch (const interprocess_exception&) {
        return false;
    }
}

template <typename T>
void SharedMemory<T>::create() {
    using namespace boost::interprocess;
    shared_memory_object object(create_only, name.c_str(), read_write);
    object.truncate(sizeof(T));
    mapped_region region(object, read_write);
    sharedMemoryObject.swap(object);
    mappedRegion.swap(region);
    data = new (mappedRegion.get_address()) T();
}

}  // namespace nuvra::system
