#pragma once

#include <list>
#include <string>

#include "MasterServer/StoredAccount.h"

namespace veltrane::master {

// The accounts, kept in one file of tab-separated lines (id, name, Base64 of
// the digest, e-mail, victories, defeats) that only its owner may read. Every
// change rewrites the whole file through a temporary file and a rename, so a
// crash never leaves half a file.
class AccountStore {
public:
    // Reads the file; a missing file is an empty store.
    explicit AccountStore(const std::string& path);

    // Names match without regard to letter case; null when none does.
    StoredAccount* findByName(const std::string& name);
    StoredAccount* findByID(unsigned int id);
    // Takes the next id; the caller has checked the name.
    StoredAccount& add(const std::string& name, const nuvra::system::SHA256& digest,
                       const std::string& email);
    // The account's place in the ladder: 1 + the accounts with more victories.
    unsigned int getRanking(const StoredAccount& account) const;
    // Writes every account; a failure is an error.
    void save() const;

private:
    void load();

    std::string path;
    // A list, so that the accounts handed out stay where they are.
    std::list<StoredAccount> accounts;
};

}  // namespace veltrane::master
