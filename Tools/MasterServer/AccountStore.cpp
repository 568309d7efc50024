/*
 * Keeps the accounts in memory and mirrors them to a tab-separated text file. Construction loads
 * the file, lookups then walk the list in memory, and changes reach the disk only when the caller
 * runs save(). add() and direct edits through the returned pointers therefore need a save()
 * afterwards.
 */
#include "MasterServer/AccountStore.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/FileReplacement.h"
#include "Nuvra/Core/LexicalCast.h"
#include "Nuvra/Core/Logger.h"
#include "Nuvra/System/Base64.h"
#include "Nuvra/System/QuitSignal.h"

namespace veltrane::master {

namespace {

// Only A to Z are folded, whatever the locale, so "Anna" becomes "anna" while the bytes of a
// multi-byte character stay as they are.
std::string toLowerCase(const std::string& text) {
    std::string lower = text;
    for (char& character : lower) {
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<char>(character - 'A' + 'a');
        }
    }
    return lower;
}

std::vector<std::string> splitFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        std::size_t tab = line.find('\t', start);
        // Without a further tab, tab is npos; the huge count is cut off at the end of the line, so
        // the rest becomes the last field. Empty fields are kept: "a\t\tb" gives three, and an
        // empty line gives one.
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) {
            return fields;
        }
        start = tab + 1;
    }
}

// On failure the account may already hold a parsed id, so the caller must discard it.
bool parseAccount(const std::string& line, StoredAccount& account) {
    std::vector<std::string> fields = splitFields(line);
    if (fields.size() != 6) {
        return false;
    }
    std::string digest = nuvra::system::Base64::decode(fields[2]);
    // Parsed wider than stored, so that 65536 is rejected by the range check and not narrowed to
    // 0.
    unsigned int victories = 0;
    unsigned int defeats = 0;
    if (!nuvra::core::parseText(fields[0], account.id) || fields[1].empty() || digest.size() != 32 ||
        !nuvra::core::parseText(fields[4], victories) || !nuvra::core::parseText(fields[5], defeats) ||
        victories > 65535 || defeats > 65535) {
        return false;
    }
    account.name = fields[1];
    account.digest.setData(digest);
    account.email = fields[3];
    account.victories = static_cast<unsigned short>(victories);
    account.defeats = static_cast<unsigned short>(defeats);
    return true;
}

}  // namespace

AccountStore::AccountStore(const std::string& file) : path(file) { load(); }

StoredAccount* AccountStore::findByName(const std::string& name) {
    std::string wanted = toLowerCase(name);
    for (StoredAccount& account : accounts) {
        if (toLowerCase(account.name) == wanted) {
            return &account;
        }
    }
    return nullptr;
}

StoredAccount* AccountStore::findByID(unsigned int id) {
    for (StoredAccount& account : accounts) {
        if (account.id == id) {
            return &account;
        }
    }
    return nullptr;
}

StoredAccount& AccountStore::add(const std::string& name, const nuvra::system::SHA256& digest,
                                 const std::string& email) {
    StoredAccount account;
    // Ids start at 1 because the server's sessions use 0 for "not logged in". The new id is one
    // above the highest: 1, 2 and 7 give 8, and gaps are not filled.
    account.id = 1;
    for (const StoredAccount& other : accounts) {
        account.id = std::max(account.id, other.id + 1);
    }
    account.name = name;
    account.digest = digest;
    account.email = email;
    accounts.push_back(account);
    return accounts.back();
}

unsigned int AccountStore::getRanking(const StoredAccount& account) const {
    unsigned int ranking = 1;
    for (const StoredAccount& other : accounts) {
        // Strictly more, so equal accounts share a place: victories of 9, 5, 5 and 2 rank 1, 2, 2
        // and 4.
        if (other.victories > account.victories) {
            ++ranking;
        }
    }
    return ranking;
}

void AccountStore::save() const {
    std::ostringstream text;
    for (const StoredAccount& account : accounts) {
        text << account.id << '\t' << account.name << '\t'
             << nuvra::system::Base64::encode(nuvra::core::toRawString(account.digest.getData())) << '\t'
             << account.email << '\t' << account.victories << '\t' << account.defeats << '\n';
    }
    // A second SIGINT or SIGTERM, which ends the program at once, waits until
    // the file is replaced, so no temporary file is left behind.
    nuvra::system::QuitSignal::Deferral deferral;
    // The accounts file is as good as every password in it.
    nuvra::core::FileReplacement file(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    file.write(text.str());
    // A failure is only logged: the caller is not told, and the change stays in memory.
    if (!file.commit()) {
        NUVRA_ERROR("Could not write \"" + path + "\": " + file.getError());
    }
}

void AccountStore::load() {
    std::ifstream file(path);
    std::string line;
    unsigned int number = 0;
    while (std::getline(file, line)) {
        ++number;
        StoredAccount account;
        // The parse comes first, as the lookups need its name and id. They see only the lines
        // loaded so far, so the first of two lines with the same name or id wins. A skipped line
        // is absent from the list and thus from the next save().
        if (!parseAccount(line, account) || findByName(account.name) != nullptr ||
            findByID(account.id) != nullptr) {
            NUVRA_WARNING("Invalid account in line " + nuvra::core::toString(number) + " of \"" + path +
                          "\".");
            continue;
        }
        accounts.push_back(account);
    }
}

}  // namespace veltrane::master
