/*
 * Checks what a new account holds and that the values given to its setters come back unchanged.
 */
#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>

#include "Veltrane/Shared/Core/Account.h"

namespace veltrane::shared::core {
namespace {

TEST(AccountTest, NewAccountHasNoIDNoHashAndAZeroSessionKey) {
    Account account;
    EXPECT_EQ(account.getID(), 0u);
    EXPECT_TRUE(account.getPasswordHash().empty());
    const boost::uuids::uuid& key = account.getSessionKey();
    // A string built from iterators keeps zero bytes, so this compares the length of sixteen as
    // well as each byte.
    EXPECT_EQ(std::string(key.begin(), key.end()), std::string(16, '\0'));
}

TEST(AccountTest, SessionKeyKeepsTheSixteenBytesItWasGiven) {
    Account account;
    // All sixteen bytes differ, so a lost or swapped one would show.
    boost::uuids::uuid key = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    account.setSessionKey(key);
    EXPECT_EQ(account.getSessionKey(), key);
    account.setID(7);
    account.setPasswordHash("WtoYVpebef6Yj+80kKAoXC766nhreoCKZwtkCxLKiHT=");
    EXPECT_EQ(account.getID(), 7u);
    EXPECT_EQ(account.getPasswordHash(), "WtoYVpebef6Yj+80kKAoXC766nhreoCKZwtkCxLKiHT=");
}

}  // namespace
}  // namespace veltrane::shared::core
