/*
 * Checks the account file from both directions: one test writes lines by hand and looks at which
 * of them the store keeps, the other fills a store, saves it and compares the bytes, the file mode
 * and a reload. Both rely on one line layout: ID, name, Base64 digest, email, victories and
 * defeats, separated by tabs.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "MasterServer/AccountStore.h"
#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Core/Exception.h"
#include "Nuvra/System/Base64.h"
#include "Support/TemporaryDirectory.h"

namespace veltrane::master {
namespace {

std::string base64Of(const nuvra::system::SHA256& digest) {
    return nuvra::system::Base64::encode(nuvra::core::toRawString(digest.getData()));
}

TEST(AccountStoreTest, KeepsWellFormedLinesAndFindsNamesInAnyCase) {
    veltrane::test::TemporaryDirectory directory;
    const std::string digest = base64Of(nuvra::system::SHA256("a"));
    // Ann Lee and Eve alone survive: Bob's digest does not decode, 70000 does not fit an unsigned
    // short (at most 65535), and Dee's line has five fields instead of six.
    directory.writeFile("accounts", "4\tAnn Lee\t" + digest +
                                        "\tann@b.c\t3\t1\n"
                                        "7\tann lee\t" +
                                        digest +
                                        "\t\t0\t0\n"  // the same name again
                                        "8\tBob\tnot base64\t\t0\t0\n"
                                        "9\tCy\t" +
                                        digest +
                                        "\t\t70000\t0\n"  // too many victories
                                        "2\tDee\t" +
                                        digest +
                                        "\t\t0\n"
                                        "3\tEve\t" +
                                        digest + "\t\t0\t2\n");
    AccountStore store(directory / "accounts");
    ASSERT_NE(store.findByName("ANN LEE"), nullptr);
    EXPECT_EQ(store.findByName("ann lee")->id, 4u);
    EXPECT_EQ(store.findByName("Ann Lee")->victories, 3);
    EXPECT_EQ(store.findByName("Ann Lee")->email, "ann@b.c");
    EXPECT_EQ(store.findByID(3)->name, "Eve");
    // "Ann" is just the beginning of a stored name, so it must not be found either.
    for (const char* name : {"Bob", "Cy", "Dee", "Ann"}) {
        EXPECT_EQ(store.findByName(name), nullptr) << name;
    }
    // Ann has 3 victories and 1 defeat, Eve 0 and 2. Eve has the lower ID, so ordering by ID would
    // swap these two ranks.
    EXPECT_EQ(store.getRanking(*store.findByID(4)), 1u);
    EXPECT_EQ(store.getRanking(*store.findByID(3)), 2u);
    // The next ID is one above the highest kept, 4 + 1; the 7, 8 and 9 of the dropped lines do not
    // count.
    EXPECT_EQ(store.add("Fay", nuvra::system::SHA256("b"), "").id, 5u);
}

TEST(AccountStoreTest, SavesAtomicallyForItsOwnerAlone) {
    veltrane::test::TemporaryDirectory directory;
    std::string path = directory / "accounts";
    {
        AccountStore store(path);
        EXPECT_EQ(store.add("Ann Lee", nuvra::system::SHA256("a"), "ann@b.c").id, 1u);
        StoredAccount& bob = store.add("Bob", nuvra::system::SHA256("b"), "");
        // The reference points into the store, so this change is part of what save() writes.
        bob.defeats = 2;
        store.save();
    }
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600);
    EXPECT_EQ(directory.readFile("accounts"), "1\tAnn Lee\t" + base64Of(nuvra::system::SHA256("a")) +
                                                  "\tann@b.c\t0\t0\n2\tBob\t" +
                                                  base64Of(nuvra::system::SHA256("b")) + "\t\t0\t2\n");
    // A single directory entry means that saving left no temporary file beside the accounts.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory.getPath()), {}), 1);

    AccountStore reloaded(path);
    ASSERT_NE(reloaded.findByName("bob"), nullptr);
    EXPECT_EQ(reloaded.findByName("bob")->defeats, 2);
    EXPECT_EQ(nuvra::core::toRawString(reloaded.findByID(1)->digest.getData()),
              nuvra::core::toRawString(nuvra::system::SHA256("a").getData()));

    // The directory "missing" does not exist. Constructing the store tolerates that; saving must
    // report it.
    AccountStore unwritable(directory / "missing/accounts");
    EXPECT_THROW(unwritable.save(), nuvra::core::Exception);
}

}  // namespace
}  // namespace veltrane::master
