/*
 * Looks up four host names with resolveHost and compares each answer with the expected dotted
 * address, an empty string meaning that nothing was found; no lookup, not even a failed one, may
 * write a log line.
 */
#include <gtest/gtest.h>

#include "LogCapture.h"
#include "Nuvra/Network/HostResolver.h"

namespace nuvra::network::test {
namespace {

TEST(HostResolverTest, ResolvesToTheFirstIPv4AddressOrNothing) {
    struct Case {
        std::string host;
        unsigned short port;
        std::string address;
    };
    LogCapture log;
    for (const Case& test : {Case{"127.0.0.1", 5120, "127.0.0.1"}, Case{"localhost", 80, "127.0.0.1"},
                             Case{"no-such-host.invalid", 5120, ""}, Case{"", 1, "127.0.0.1"}}) {
        SCOPED_TRACE(test.host);
        EXPECT_EQ(test.address, resolveHost(test.host, test.port));
    }
    EXPECT_EQ(0u, log.getLines().size());
}

}  // namespace
}  // namespace nuvra::network::test
