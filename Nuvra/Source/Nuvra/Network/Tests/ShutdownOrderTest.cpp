#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <typeinfo>

#include "Nuvra/Core/Logger.h"
#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Network/FileTransferManager.h"
#include "Nuvra/Network/TCPClient.h"
#include "Nuvra/Network/TCPServer.h"
#include "Polling.h"
#include "RawPeer.h"

namespace nuvra::network::test {
namespace {

using core::Singleton;
using core::SingletonManager;

bool loggerExists() { return SingletonManager::getInstance().find(typeid(core::Logger).name()) != nullptr; }

// The registry destroys the singletons in the reverse order of their
// registration. These may log while they are destroyed, so even the first
// singleton of a program among them has the logger registered before it and
// destroyed after it; under the sanitizers a line logged into a destroyed
// logger would end the test.
TEST(ShutdownOrderTest, SingletonsThatLogWhileDestroyedComeAfterTheLogger) {
    struct Case {
        const char* name;
        std::function<void()> create;
    };
    RawListener listener;
    std::unique_ptr<RawPeer> peer;
    const Case cases[] = {
        {"TCPClient",
         [&] {
             TCPClient& client = Singleton<TCPClient>::getInstance();
             client.connect("127.0.0.1", listener.getPort(), 0);
             peer = listener.accept();
             ASSERT_TRUE(waitForMessage(client, TCPCommunicator::ANY_CONNECTION).has_value());
         }},
        {"TCPServer", [] { Singleton<TCPServer>::getInstance().init(0, 2, true); }},
        {"FileTransferManager", [] { Singleton<FileTransferManager>::getInstance(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SingletonManager::getInstance().destroyAll();
        ASSERT_FALSE(loggerExists());
        c.create();
        EXPECT_TRUE(loggerExists());
        SingletonManager::getInstance().destroyAll();
        if (peer) {
            EXPECT_TRUE(peer->readsEndOfStream());
            peer.reset();
        }
    }
}

}  // namespace
}  // namespace nuvra::network::test
