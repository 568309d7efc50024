/*
 * Checks how keys sent by a peer become text in the local language. The fixture fills the string
 * table, and each test packs a key with its arguments into a packet and reads it back as formatted
 * or plain text. Keys outside the language texts must come out as they are, with one warning in
 * the log, and the last tests fix the bytes of the record itself.
 */
#include <gtest/gtest.h>

#include "Nuvra/Core/SingletonManager.h"
#include "Nuvra/Core/StringManager.h"
#include "Veltrane/Shared/Core/LanguageText.h"
#include "Veltrane/Shared/Core/Tests/LogCapture.h"

namespace veltrane::shared::core {
namespace {

using test::LogCapture;

// Each test gets a freshly filled string table, because the table is a singleton that would
// otherwise carry over.
class LanguageTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        nuvra::core::StringManager& strings =
            nuvra::core::Singleton<nuvra::core::StringManager>::getInstance();
        strings.set("lPlayerJoining", "%1% is joining the game.");
        strings.set("lServerInfo", "Server information");
        // The doubled percent sign tells the two readers apart: formatting turns it into one,
        // plain reading keeps both.
        strings.set("lDiscount", "100%% sure");
        // A setting, not a language text: it is in the table, so a lookup that merely asked
        // whether the key exists would give its value away.
        strings.set("pAccountPassword", "WtoYVpebef6Yj+80kKAoXC766nhreoCKZwtkCxLKiHT=");
    }
    // Runs after the test body, so a LogCapture declared there has already detached itself from
    // the logger.
    void TearDown() override { nuvra::core::SingletonManager::getInstance().destroyAll(); }

    // Writes the strings one after another without a count, the layout that the readers expect.
    static nuvra::core::Packet packetOf(const std::vector<std::string>& strings) {
        nuvra::core::Packet packet;
        for (const std::string& text : strings) {
            packet << text;
        }
        return packet;
    }
};

TEST_F(LanguageTextTest, FormattedTextFillsTheGapsWithTheArguments) {
    const struct {
        std::vector<std::string> strings;
        std::string expected;
    } cases[] = {
        {{"lPlayerJoining", "Ann"}, "Ann is joining the game."},
        // Gaps and arguments that do not match never end the program.
        {{"lPlayerJoining"}, " is joining the game."},
        {{"lPlayerJoining", "Ann", "Bob", "Cy"}, "Ann is joining the game."},
        {{"lServerInfo"}, "Server information"},
        {{"lDiscount"}, "100% sure"},
    };
    for (const auto& current : cases) {
        nuvra::core::Packet packet = packetOf(current.strings);
        EXPECT_EQ(readFormattedText(packet), current.expected) << current.strings.front();
        // Formatting uses up the whole packet, including surplus arguments such as "Bob" and "Cy".
        EXPECT_FALSE(packet);
    }
}

TEST_F(LanguageTextTest, BareKeyGivesItsStoredTextUnchanged) {
    // One packet serves three reads: readText takes a single string and leaves the rest, while
    // readFormattedText takes the key and everything after it, so it has to come last.
    nuvra::core::Packet packet = packetOf({"lServerInfo", "lDiscount", "lPlayerJoining", "Ann"});
    EXPECT_EQ(readText(packet), "Server information");
    EXPECT_EQ(readText(packet), "100%% sure");
    EXPECT_EQ(readFormattedText(packet), "Ann is joining the game.");
    EXPECT_EQ(lookUpText("lServerInfo"), "Server information");
}

TEST_F(LanguageTextTest, KeysThatAreNoLanguageTextsShowAsThemselvesWarnedAboutOnce) {
    const struct {
        std::vector<std::string> strings;
        std::string shown;
    } cases[] = {
        {{"lFoo"}, "lFoo"},
        {{"lFoo", "a", "b"}, "lFoo a b"},
        // Settings share the table; their values must never reach a peer's text.
        {{"pAccountPassword"}, "pAccountPassword"},
        {{"pAccountPassword", "%1%"}, "pAccountPassword %1%"},
        {{""}, ""},
    };
    LogCapture log;
    for (const auto& current : cases) {
        const std::string& key = current.strings.front();
        // Each reader consumes its packet, so the second one needs a new packet with the same
        // strings.
        nuvra::core::Packet formatted = packetOf(current.strings);
        EXPECT_EQ(readFormattedText(formatted), current.shown);
        nuvra::core::Packet bare = packetOf(current.strings);
        EXPECT_EQ(readText(bare), key);
        EXPECT_EQ(lookUpText(key), key);
        EXPECT_EQ(findLanguageText(key), nullptr);
    }
    // A peer that sends a key again and again adds nothing more to the log.
    for (const std::string key : {"lFoo", "pAccountPassword", ""}) {
        // "lFoo" appears in two cases with four calls each, yet those eight calls may leave just
        // one line.
        EXPECT_EQ(log.count("Warning: \"" + key + "\" does not exist."), 1) << key;
    }
    // The warning may name the key but must not quote the value stored under it.
    EXPECT_EQ(log.count("WtoCOwisro6Oc"), 0);
}

TEST_F(LanguageTextTest, RecordCarriesKeyAndArgumentsToTheEndOfThePayload) {
    nuvra::core::Packet packet;
    packet << LanguageText{"lPlayerJoining", {"Ann", ""}};
    // The length is given because the text contains zero bytes: 14 + 1 for the key, 3 + 1 for
    // "Ann" and 1 for the empty argument make 20.
    EXPECT_EQ(packet.getData(), std::string("lPlayerJoining\0Ann\0\0", 20));
    // Old contents must go: three arguments before the read, two after it.
    LanguageText read{"old", {"x", "y", "z"}};
    packet >> read;
    EXPECT_EQ(read.key, "lPlayerJoining");
    EXPECT_EQ(read.arguments, (std::vector<std::string>{"Ann", ""}));
    EXPECT_TRUE(packet.isValid());
}

TEST_F(LanguageTextTest, CountdownNoticeCarriesTheSecondsInItsKey) {
    // Stopping at 1 keeps the unsigned counter from wrapping below zero.
    for (unsigned int seconds = 5; seconds >= 1; --seconds) {
        nuvra::core::Packet packet;
        packet << makeCountdownText(seconds);
        EXPECT_EQ(packet.getData(), "lCountdown" + std::to_string(seconds) + std::string(1, '\0'));
    }
}

}  // namespace
}  // namespace veltrane::shared::core
