/*
 * Checks the bytes of the records that client, game server and master server exchange. Helpers
 * turn a single record or a complete frame into spaced hexadecimal text, which the tests compare
 * with layouts written out by hand. Other tests send the same kinds of records through a packet
 * and back, and the last one feeds in a message that ends too early. The log-in and account tests
 * share one fixed challenge, so their digests come out the same on each run.
 */
#include <gtest/gtest.h>

#include <boost/uuid/string_generator.hpp>
#include <functional>

#include "Nuvra/Core/DigestConversion.h"
#include "Nuvra/Network/WriteBuffer.h"
#include "Veltrane/Shared/Core/AccountRegistration.h"
#include "Veltrane/Shared/Core/AccountUpdate.h"
#include "Veltrane/Shared/Core/ChatMessage.h"
#include "Veltrane/Shared/Core/DisconnectNotice.h"
#include "Veltrane/Shared/Core/GameServerAddress.h"
#include "Veltrane/Shared/Core/JoinRequest.h"
#include "Veltrane/Shared/Core/LoginRequest.h"
#include "Veltrane/Shared/Core/MessageType.h"
#include "Veltrane/Shared/Core/PasswordHashing.h"
#include "Veltrane/Shared/Core/PlayerProfile.h"
#include "Veltrane/Shared/Core/RankedGameReport.h"
#include "Veltrane/Shared/Core/StatisticsReport.h"
#include "Veltrane/Shared/Core/Tests/ByteText.h"
#include "Veltrane/Shared/Core/TurnTimerState.h"

namespace veltrane::shared::core {
namespace {

using test::toByteText;

const boost::uuids::uuid CHALLENGE = boost::uuids::string_generator()("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
// The sixteen bytes follow the order of the written text, with no swapping inside the groups.
const char* CHALLENGE_BYTES = "0F 1E 2D 3C 4B 5A 69 78 87 96 A5 B4 C3 D2 E1 F0";
// The Base64 text of SHA-256("veltrane") as the stored password hash, and the
// log-in proof it gives for CHALLENGE.
const char* PASSWORD_HASH_TEXT = "WtoYVpebef6Yj+80kKAoXC766nhreoCKZwtkCxLKiHT=";
// The same digest that the stretching test expects for this hash and this challenge text.
const char* PROOF_BYTES =
    "3D 2E 4B FE 72 A1 DD DE D2 89 FE 70 70 93 6D 0A 7A 4C EE ED 71 BB 4B 40 52 2F E3 C8 01 AA B6 51";

// Adds the frame header: a two-byte length that counts the type and the payload but not itself,
// then the two-byte type.
std::string frameOf(unsigned short type, const nuvra::core::Packet& payload) {
    return toByteText(nuvra::network::WriteBuffer(type, payload).getData());
}

// Gives the payload alone, without a header, for any record that can be written to a packet.
template <class Record>
std::string bytesOf(const Record& record) {
    nuvra::core::Packet packet;
    packet << record;
    return toByteText(packet.getData());
}

TEST(PayloadTest, LogInsCarryVersionNameAndProof) {
    LoginRequest request = LoginRequest::create("Ann Lee", PASSWORD_HASH_TEXT, CHALLENGE);
    // Both log-in messages begin with this: three version bytes, the name with its closing zero
    // and 32 bytes of proof, 3 + 8 + 32 = 43 in all.
    const std::string head = "01 02 02 41 6E 6E 20 4C 65 65 00 " + std::string(PROOF_BYTES);
    std::string login = frameOf(MessageType::Login, writeLogin(request));
    // The platform text adds 13 bytes, so the payload is 56 bytes and the length field holds 58,
    // which is 3A.
    EXPECT_EQ(login, "3A 00 0B 00 " + head + " 4C 69 6E 75 78 2D 78 38 36 5F 36 34 00");
    // Each byte takes two digits and a space, except that the last has no space after it.
    EXPECT_EQ(login.size(), 60u * 3 - 1);
    // No platform follows here, so the length is 43 + 2 = 45, or 2D.
    EXPECT_EQ(frameOf(MessageType::ServerLogin, writeServerLogin(request)), "2D 00 0D 00 " + head);

    nuvra::core::Packet packet = writeLogin(request);
    LoginRequest read;
    std::string platform;
    // The platform is not part of LoginRequest and must be read separately, straight after it.
    packet >> read >> platform;
    EXPECT_EQ(read.accountName, "Ann Lee");
    EXPECT_TRUE(read.version.isCurrent());
    EXPECT_EQ(toByteText(nuvra::core::toRawString(read.proof.getData())), PROOF_BYTES);
    EXPECT_EQ(platform, "Linux-x86_64");
    EXPECT_FALSE(packet);
}

TEST(PayloadTest, VersionOtherThanThisOneIsNotCurrent) {
    // Each case differs from 1.2.2 in a single part, and a newer version is refused just like an
    // older one.
    const VersionBytes cases[] = {{1, 2, 1}, {1, 2, 3}, {2, 2, 2}, {1, 3, 2}};
    for (const VersionBytes& version : cases) {
        EXPECT_FALSE(version.isCurrent()) << int(version.major) << int(version.minor) << int(version.patch);
    }
    EXPECT_TRUE(VersionBytes().isCurrent());
}

// The second digest is sent even when the password stays the same, so the record keeps its layout
// and the flag alone tells the reader whether to use it.
TEST(PayloadTest, AccountUpdateCarriesBothDigestsAlsoWithoutANewPassword) {
    AccountUpdate update = AccountUpdate::create("Ann Lee", "pw", "", "a@b.c", CHALLENGE);
    nuvra::core::Packet packet;
    packet << update;
    const std::string& bytes = packet.getData();
    // 32 for the current password's digest, 1 for the flag, 32 for the new digest and 6 for the
    // address with its closing zero. The test stops here on failure because the checks below index
    // by these offsets.
    ASSERT_EQ(bytes.size(), 71u);
    EXPECT_EQ(bytes[32], '\0');
    // The current password is bound to the challenge, in its text form.
    EXPECT_EQ(bytes.substr(0, 32),
              nuvra::core::toRawString(
                  createPasswordHash("Ann Lee", "pw", "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0").getData()));
    // The new password's digest is made with an empty extra text, so it does not depend on the
    // challenge.
    EXPECT_EQ(bytes.substr(33, 32),
              nuvra::core::toRawString(createPasswordHash("Ann Lee", "", "").getData()));
    EXPECT_EQ(bytes.substr(65), std::string("a@b.c\0", 6));

    AccountUpdate read;
    packet >> read;
    EXPECT_FALSE(read.newPasswordGiven);
    EXPECT_EQ(read.email, "a@b.c");
    EXPECT_TRUE(packet.isValid());
    EXPECT_TRUE(AccountUpdate::create("Ann Lee", "pw", "new", "a@b.c", CHALLENGE).newPasswordGiven);
}

TEST(PayloadTest, RecordsAreWrittenInWireOrder) {
    // The account fields not set here keep their defaults, which appear as the zero bytes before
    // the name.
    PlayerProfile profile;
    profile.sessionKey = CHALLENGE;
    profile.account.accountID = 1;
    profile.accountName = "Ann";
    // A rating change takes one signed byte, so -12 is written as F4, and each victory flag takes
    // a whole byte although std::vector<bool> packs them in memory.
    StatisticsReport statistics{12, "Game", {1, 2}, {9, -12}, {true, false}, "2025-Jan-05 14:03:09", 1};
    AccountRegistration registration = AccountRegistration::create("Ann", "pw", "a@b");
    const struct {
        const char* name;
        std::string written;
        std::string expected;
    } cases[] = {
        {"TurnTimer", bytesOf(TurnTimerState{true, 20000}), "01 20 4E 00 00"},
        {"Join", bytesOf(JoinRequest{"pw", "Ann", 4, 1, CHALLENGE}),
         "70 77 00 41 6E 6E 00 04 01 " + std::string(CHALLENGE_BYTES)},
        {"Chat", bytesOf(ChatMessage{-1, "hi"}), "FF 68 69 00"},
        {"Disconnect", bytesOf(DisconnectNotice{"lA", {"lB", {"x"}}}), "6C 41 00 6C 42 00 78 00"},
        {"ClientAddress", bytesOf(GameServerAddress{"127.0.0.1", 5301}),
         "31 32 37 2E 30 2E 30 2E 31 00 B5 14"},
        {"Profile", bytesOf(profile),
         std::string(CHALLENGE_BYTES) + " 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 41 6E 6E 00"},
        {"GameStatisticsReport", bytesOf(statistics),
         "0C 00 47 61 6D 65 00 02 00 01 00 00 00 02 00 00 00 02 00 09 F4 02 00 01 00 "
         "32 30 32 35 2D 4A 61 6E 2D 30 35 20 31 34 3A 30 33 3A 30 39 00 01 00 00 00"},
        {"RankedGameReport", bytesOf(RankedGameReport{{0, 1}, {1, 2}}),
         "02 00 00 01 02 00 01 00 00 00 02 00 00 00"},
        {"RegisterAccount", bytesOf(registration),
         "01 02 02 41 6E 6E 00 " +
             toByteText(nuvra::core::toRawString(createPasswordHash("Ann", "pw", "").getData())) +
             " 61 40 62 00"},
    };
    // Small numbers show the widths: the remaining time of 20000 is 0x4E20 and fills four bytes as
    // 20 4E 00 00, while the chat recipient -1 is the single byte FF.
    for (const auto& current : cases) {
        EXPECT_EQ(current.written, current.expected) << current.name;
    }
}

TEST(PayloadTest, ReadersTakeBackWhatTheWritersWrote) {
    nuvra::core::Packet packet;
    // Nine records share one packet with nothing between them, so a reader that takes the wrong
    // number of bytes upsets all those behind it.
    packet << JoinRequest{"pw", "Ann", 4, 1, CHALLENGE} << PlayerProfile{CHALLENGE, {}, "Ann Lee"}
           << StatisticsReport{12, "Game", {1, 2}, {9, -12}, {true, false}, "t", 1}
           << AccountRegistration::create("Ann", "pw", "a@b") << RankedGameReport{{0, 1}, {1, 2}}
           << GameServerAddress{"127.0.0.2", 5301} << ChatMessage{3, "hi"}
           << TurnTimerState{true, 20000}  // The reason's arguments run to the end of the payload.
           << DisconnectNotice{"lServerInfo", {"lAccountInUse", {"Ann", "x"}}};
    JoinRequest join;
    DisconnectNotice disconnect;
    PlayerProfile profile;
    StatisticsReport statistics;
    AccountRegistration registration;
    RankedGameReport ranked;
    GameServerAddress address;
    ChatMessage chat;
    TurnTimerState timer;
    // Must follow the order of writing exactly, since nothing in the packet says which record
    // comes next.
    packet >> join >> profile >> statistics >> registration >> ranked >> address >> chat >> timer >>
        disconnect;
    // Valid and yet false: no read went past the end, and nothing is left over.
    EXPECT_TRUE(packet.isValid());
    EXPECT_FALSE(packet);
    EXPECT_EQ(join.playerName, "Ann");
    EXPECT_EQ(join.sessionKey, CHALLENGE);
    EXPECT_EQ(disconnect.titleKey, "lServerInfo");
    EXPECT_EQ(disconnect.reason.key, "lAccountInUse");
    EXPECT_EQ(disconnect.reason.arguments, (std::vector<std::string>{"Ann", "x"}));
    EXPECT_EQ(profile.sessionKey, CHALLENGE);
    EXPECT_EQ(profile.accountName, "Ann Lee");
    EXPECT_EQ(statistics.ratingChanges, (std::vector<signed char>{9, -12}));
    EXPECT_EQ(statistics.victories, (std::vector<bool>{true, false}));
    EXPECT_EQ(statistics.turns, 1u);
    EXPECT_EQ(registration.email, "a@b");
    EXPECT_EQ(toByteText(nuvra::core::toRawString(registration.passwordHash.getData())),
              toByteText(nuvra::core::toRawString(createPasswordHash("Ann", "pw", "").getData())));
    EXPECT_EQ(ranked.accountIDs, (std::vector<unsigned int>{1, 2}));
    EXPECT_EQ(address.host, "127.0.0.2");
    EXPECT_EQ(address.port, 5301);
    EXPECT_EQ(chat.recipient, 3);
    EXPECT_EQ(timer.remainingTime, 20000u);
}

TEST(PayloadTest, ShortDigestLeavesTheRecordsDigestAndInvalidatesThePacket) {
    // The literal is split after \x02 because the A of "Ann" would otherwise be read as another
    // hexadecimal digit. Its 12 bytes are the version, the name with its zero and 5 bytes where
    // the digest needs 32.
    nuvra::core::Packet packet(
        std::string("\x01\x02\x02"
                    "Ann\0"
                    "short",
                    12));
    LoginRequest read;
    // A known digest to start with, so the test can tell whether the failed read touched it.
    read.proof = nuvra::system::SHA256("before");
    packet >> read;
    // The caller has to ask isValid after reading, because the version and name before the gap are
    // read as usual and the operator itself does not throw here.
    EXPECT_FALSE(packet.isValid());
    EXPECT_EQ(toByteText(nuvra::core::toRawString(read.proof.getData())),
              toByteText(nuvra::core::toRawString(nuvra::system::SHA256("before").getData())));
}

}  // namespace
}  // namespace veltrane::shared::core
