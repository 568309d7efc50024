#pragma once

#include <boost/uuid/uuid.hpp>
#include <string>

#include "Nuvra/Core/Singleton.h"

namespace veltrane::shared::core {

// The account this program is logged in with at the master server.
class Account : public nuvra::core::Singleton<Account> {
public:
    Account();
    ~Account() override;

    unsigned int getID() const;
    void setID(unsigned int id);
    // The Base64 text of the account's password hash.
    std::string& getPasswordHash();
    void setPasswordHash(const std::string& passwordHash);
    // The last challenge of the master server; a Challenge is read straight into it.
    boost::uuids::uuid& getSessionKey();
    void setSessionKey(const boost::uuids::uuid& sessionKey);

private:
    unsigned int id = 0;
    std::string passwordHash;
    // Zero until the first challenge: a Join sent before it carries no stale bytes.
    boost::uuids::uuid sessionKey;
};

}  // namespace veltrane::shared::core
