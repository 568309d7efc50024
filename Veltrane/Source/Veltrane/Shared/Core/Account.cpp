/*
 * Keeps the log-in data as plain fields that the setters store unchecked. The password hash and
 * session key getters return writable references, so a caller can change the stored value without
 * a setter.
 */
#include "Veltrane/Shared/Core/Account.h"

#include <boost/uuid/nil_generator.hpp>

namespace veltrane::shared::core {

Account::Account() : sessionKey(boost::uuids::nil_uuid()) {}

Account::~Account() {}

unsigned int Account::getID() const { return id; }

void Account::setID(unsigned int value) { id = value; }

std::string& Account::getPasswordHash() { return passwordHash; }

void Account::setPasswordHash(const std::string& value) { passwordHash = value; }

boost::uuids::uuid& Account::getSessionKey() { return sessionKey; }

void Account::setSessionKey(const boost::uuids::uuid& value) { sessionKey = value; }

}  // namespace veltrane::shared::core
