/*
 * Checks which host an endpoint takes and how long its choices last: the host is settled at
 * construction, and the address is resolved once and then kept. The command line therefore has to
 * be set before an endpoint is created.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/System/ArgumentManager.h"
#include "Veltrane/Shared/Core/CommunicationEndpoint.h"

namespace veltrane::shared::core {
namespace {

class CommunicationEndpointTest : public ::testing::Test {
protected:
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    static void setCommandLine(std::vector<std::string> arguments) {
        nuvra::system::ArgumentManager& manager =
            nuvra::core::Singleton<nuvra::system::ArgumentManager>::getInstance();
        // Registered here because the manager reports an option it does not know. A test that
        // calls this twice adds the same option to one manager again.
        manager.addOption("development", "", "Use the development hosts.", true);
        arguments.insert(arguments.begin(), "Program");
        std::vector<char*> argv;
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        manager.setArguments(static_cast<int>(argv.size()), argv.data());
        manager.set();
    }
};

TEST_F(CommunicationEndpointTest, AddressIsResolvedOnceAndKept) {
    setCommandLine({});
    // Numeric loopback addresses resolve without a name server, so the test needs no network.
    CommunicationEndpoint endpoint("127.0.0.1", "127.0.0.2");
    EXPECT_EQ(endpoint.getHost(), "127.0.0.1");
    std::string& address = endpoint.getAddress();
    EXPECT_EQ(address, "127.0.0.1");
    // Writes through the returned reference into the endpoint's own text; resolving again would
    // replace "cached" and show in the checks below.
    address = "cached";
    EXPECT_EQ(&endpoint.getAddress(), &address);
    EXPECT_EQ(endpoint.getAddress(), "cached");
}

TEST_F(CommunicationEndpointTest, DevelopmentOptionChoosesTheDevelopmentHostAtConstruction) {
    setCommandLine({"--development"});
    CommunicationEndpoint endpoint("127.0.0.1", "127.0.0.2");
    // Takes the option away after construction, which must not change the host already chosen.
    setCommandLine({});
    EXPECT_EQ(endpoint.getHost(), "127.0.0.2");
    EXPECT_EQ(endpoint.getAddress(), "127.0.0.2");
}

TEST_F(CommunicationEndpointTest, ProgramsUseTheHostsOfTheBuild) {
    setCommandLine({"--development"});
    EXPECT_EQ(nuvra::core::Singleton<CommunicationEndpoint>::getInstance().getHost(),
              VELTRANE_DEVELOPMENT_MASTER_HOST);
    // The shared endpoint has already chosen its host, so it must go before another command line
    // can count. The argument manager goes with it, and the next call starts with a new one.
    nuvra::core::SingletonManager::getInstance().destroyAll();
    setCommandLine({});
    EXPECT_EQ(nuvra::core::Singleton<CommunicationEndpoint>::getInstance().getHost(), VELTRANE_MASTER_HOST);
    EXPECT_EQ(CommunicationEndpoint::PORT, 5120);
}

}  // namespace
}  // namespace veltrane::shared::core
