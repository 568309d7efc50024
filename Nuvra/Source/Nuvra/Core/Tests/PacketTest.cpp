/*
 * Checks the byte format that packets write and how reading behaves when the bytes run out. Values
 * are appended with << and taken back with >> from a read position that moves through the same
 * data. Tests compare the raw bytes with hex text, or read into variables that already hold a
 * value, so that an untouched variable can be told from one that was read. A captured log counts
 * the warnings: a failed read makes the packet invalid, and later reads then do nothing and stay
 * silent.
 */
#include <gtest/gtest.h>

#include <functional>
#include <numeric>

#include "Nuvra/Core/Exception.h"
#include "Nuvra/Core/Packet.h"
#include "Nuvra/Core/Tests/CapturedLog.h"
#include "Nuvra/Core/Tests/HexBytes.h"

namespace nuvra::core {
namespace {

using test::CapturedLog;
using test::hexBytes;

// Log lines begin with the full signature of the function that reports, so changing the signature
// of decode or of the text operator means changing these texts too. Values of fixed size warn
// through decode, unfinished text through its own operator.
const std::string DECODE_WARNING =
    "void nuvra::core::Packet::decode(void*, size_t): Warning: Packet read error.";
const std::string TEXT_WARNING =
    "nuvra::core::Packet& nuvra::core::Packet::operator>>(std::string&): Warning: Packet read error.";

// Sixteen different bytes, A0 to AF, so that a swapped or missing byte cannot go unnoticed.
boost::uuids::uuid countingIdentifier() {
    boost::uuids::uuid identifier;
    std::iota(identifier.begin(), identifier.end(), static_cast<unsigned char>(0xA0));
    return identifier;
}

struct EncodingCase {
    const char* name;
    // Writes the values of the case into an empty packet.
    std::function<void(Packet&)> write;
    std::string bytes;
};

TEST(PacketTest, WritesEachValueInItsWireEncoding) {
    // Numbers go low byte first and texts end in a zero byte. In the mixed record -2 gives FE FF
    // FF FF, 0x1234 gives 34 12, "hi" gives 68 69 00, and the double 1.0 takes the last eight
    // bytes.
    const std::vector<EncodingCase> cases = {
        {"mixed record", [](Packet& p) { p << -2 << static_cast<unsigned short>(0x1234) << "hi" << 1.0; },
         "FE FF FF FF 34 12 68 69 00 00 00 00 00 00 00 F0 3F"},
        {"number, text and flag",
         [](Packet& p) { p << static_cast<unsigned short>(258) << std::string("abc") << true; },
         "02 01 61 62 63 00 01"},
        {"small integers",
         [](Packet& p) {
             // The casts pick the operator and with it the width: a plain 200 is an int and would
             // take four bytes instead of one.
             p << static_cast<signed char>(-1) << static_cast<unsigned char>(200) << static_cast<short>(-2)
               << false;
         },
         "FF C8 FE FF 00"},
        {"wide integers", [](Packet& p) { p << -2LL << 0x0102030405060708ULL << 0x11223344u; },
         "FE FF FF FF FF FF FF FF 08 07 06 05 04 03 02 01 44 33 22 11"},
        {"float", [](Packet& p) { p << 1.0f; }, "00 00 80 3F"},
        {"empty text", [](Packet& p) { p << ""; }, "00"},
        {"text with a zero byte inside", [](Packet& p) { p << std::string("a\0b", 3); }, "61 00 62 00"},
        {"uuid raw, no terminator", [](Packet& p) { p << countingIdentifier(); },
         "A0 A1 A2 A3 A4 A5 A6 A7 A8 A9 AA AB AC AD AE AF"},
        {"vector of unsigned int", [](Packet& p) { p << std::vector<unsigned int>{7}; }, "01 00 07 00 00 00"},
        {"vector of texts",
         [](Packet& p) {
             // The element count comes first in two bytes, 02 00; then each text has its own
             // terminator, so the empty one is a single 00.
             p << std::vector<std::string>{"a", ""};
         },
         "02 00 61 00 00"},
        {"vector of bool",
         [](Packet& p) {
             // Each flag takes a whole byte on the wire, although vector<bool> may pack its
             // elements in memory.
             p << std::vector<bool>{true, false, true};
         },
         "03 00 01 00 01"},
        {"empty vector", [](Packet& p) { p << std::vector<signed char>{}; }, "00 00"},
    };
    for (const EncodingCase& encoding : cases) {
        // A fresh packet for each case, since writing appends to what is there.
        Packet packet;
        encoding.write(packet);
        EXPECT_EQ(packet.getData(), hexBytes(encoding.bytes)) << encoding.name;
    }
}

TEST(PacketTest, ReadsBackWhatWasWrittenAndThenTestsFalse) {
    const std::vector<std::string> texts{"alpha", "", "gamma"};
    const std::vector<bool> flags{true, false, true};
    Packet packet;
    // The unsigned values lie above the signed maximum of their width, such as 250 over 127 and
    // 60000 over 32767, so reading them back as signed would show.
    packet << true << static_cast<signed char>(-5) << static_cast<unsigned char>(250)
           << static_cast<short>(-300) << static_cast<unsigned short>(60000) << -70000 << 4000000000u
           << -5000000000LL << 18000000000000000000ULL << 0.8f << 0.1 << "text" << std::string()
           << countingIdentifier() << texts << flags << std::vector<unsigned int>{1, 2, 3};

    bool flag = false;
    signed char smallSigned = 0;
    unsigned char smallUnsigned = 0;
    short shortSigned = 0;
    unsigned short shortUnsigned = 0;
    int integer = 0;
    unsigned int unsignedInteger = 0;
    long long wide = 0;
    unsigned long long wideUnsigned = 0;
    float single = 0;
    double precise = 0;
    std::string text;
    // Starts non-empty because an empty text that was read would otherwise look the same as one
    // that was skipped.
    std::string empty = "not yet read";
    boost::uuids::uuid identifier{};
    std::vector<std::string> readTexts;
    std::vector<bool> readFlags;
    // Longer than the three elements written, so the read has to shrink it as well as fill it.
    std::vector<unsigned int> numbers{9, 9, 9, 9, 9};
    CapturedLog log;
    // The order and types must match the writes exactly, as the bytes carry no type information.
    packet >> flag >> smallSigned >> smallUnsigned >> shortSigned >> shortUnsigned >> integer >>
        unsignedInteger >> wide >> wideUnsigned >> single >> precise >> text >> empty >> identifier >>
        readTexts >> readFlags >> numbers;

    EXPECT_TRUE(flag);
    EXPECT_EQ(smallSigned, -5);
    EXPECT_EQ(smallUnsigned, 250);
    EXPECT_EQ(shortSigned, -300);
    EXPECT_EQ(shortUnsigned, 60000);
    EXPECT_EQ(integer, -70000);
    EXPECT_EQ(unsignedInteger, 4000000000u);
    EXPECT_EQ(wide, -5000000000LL);
    EXPECT_EQ(wideUnsigned, 18000000000000000000ULL);
    // Exact comparison is right even though 0.8 has no exact binary form: the bits of the float
    // travel unchanged.
    EXPECT_EQ(single, 0.8f);
    EXPECT_EQ(precise, 0.1);
    EXPECT_EQ(text, "text");
    EXPECT_EQ(empty, "");
    EXPECT_EQ(identifier, countingIdentifier());
    EXPECT_EQ(readTexts, texts);
    EXPECT_EQ(readFlags, flags);
    EXPECT_EQ(numbers, (std::vector<unsigned int>{1, 2, 3}));
    EXPECT_TRUE(packet.isValid());
    EXPECT_EQ(packet.getPosition(), packet.getData().size());
    // With all bytes consumed the packet tests false while isValid stays true: the test asks
    // whether more can be read, isValid whether a read has failed.
    EXPECT_FALSE(packet);
    EXPECT_TRUE(log.getEntries().empty());
}

TEST(PacketTest, ConstructsFromBytesAndReadsAnyNonZeroByteAsTrue) {
    const std::vector<char> received{0x02, 0x00, 0x01};
    Packet packet(received.begin(), received.end());
    EXPECT_EQ(packet.getData(), hexBytes("02 00 01"));
    bool first = false;
    bool second = true;
    bool third = false;
    packet >> first >> second >> third;
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third);
    // The length is given because the zero byte would otherwise end the literal after one
    // character.
    EXPECT_EQ(Packet(std::string("\x07\x00", 2)).getData(), hexBytes("07 00"));
}

TEST(PacketTest, AppendsAllBytesOfAPacketReadHalfway) {
    Packet inner;
    inner << 1 << 2;
    int first = 0;
    // Moves the read position of inner to 4; the append below must still take all eight bytes, not
    // the unread half.
    inner >> first;
    Packet outer;
    outer << static_cast<unsigned char>(9) << inner;
    EXPECT_EQ(outer.getData(), hexBytes("09 01 00 00 00 02 00 00 00"));
}

TEST(PacketTest, TextWithZeroByteInsideReadsBackAsTwoTexts) {
    Packet packet;
    packet << std::string("a\0b", 3);
    std::string first;
    std::string second;
    // The bytes are 61 00 62 00. The zero inside the text ends the first read, and the rest passes
    // for a second text.
    packet >> first >> second;
    EXPECT_EQ(first, "a");
    EXPECT_EQ(second, "b");
    EXPECT_TRUE(packet.isValid());
}

TEST(PacketTest, VectorOfMaximumSizeIsWrittenAndOneMoreIsAnError) {
    Packet packet;
    // 65535 is the largest count that fits in the two count bytes.
    packet << std::vector<unsigned char>(65535, 1);
    EXPECT_EQ(packet.getData().substr(0, 2), hexBytes("FF FF"));
    EXPECT_EQ(packet.getData().size(), 2u + 65535u);

    Packet untouched;
    // Gives the packet some content, to show further down that the refused write leaves it as it
    // was.
    untouched << 5;
    CapturedLog log;
    try {
        // As a two-byte count 65536 would wrap to 0, and a reader would take the elements for
        // other values.
        untouched << std::vector<unsigned int>(65536, 1);
        FAIL() << "no exception";
    } catch (const Exception& exception) {
        // The error is already in the log when it is caught, so a handler can tell that it need
        // not log it again.
        EXPECT_TRUE(exception.isLogged());
        EXPECT_NE(std::string(exception.what()).find("Error: Vector too long"), std::string::npos);
    }
    EXPECT_EQ(log.getEntries(),
              std::vector<std::string>{"nuvra::core::Packet& nuvra::core::Packet::operator<<(const "
                                       "std::vector<T>&) [with T = unsigned int]: Error: Vector too long"});
    // The length is checked before anything is written: not even the two count bytes were added.
    EXPECT_EQ(untouched.getData(), hexBytes("05 00 00 00"));
}

TEST(PacketTest, ShortReadWarnsOnceAndLeavesValueAndPositionUnchanged) {
    Packet packet(hexBytes("01 02 03 04"));
    unsigned char first = 0;
    packet >> first;
    ASSERT_TRUE(packet);

    CapturedLog log;
    unsigned int value = 77;
    // Needs four bytes where three are left. No partial value is stored and the position stays at
    // 1.
    packet >> value;
    EXPECT_EQ(value, 77u);
    EXPECT_EQ(packet.getPosition(), 1u);
    EXPECT_FALSE(packet.isValid());
    EXPECT_FALSE(packet);

    // Once invalid, nothing is read any more, not even what would fit.
    unsigned char next = 55;
    std::string text = "kept";
    std::vector<unsigned char> values{4};
    // The next byte, 02, would be enough for the first of these reads. The vector keeps its size
    // too, because its count is not read.
    packet >> next >> text >> values;
    EXPECT_EQ(next, 55);
    EXPECT_EQ(text, "kept");
    EXPECT_EQ(values, std::vector<unsigned char>{4});
    EXPECT_EQ(packet.getPosition(), 1u);
    // Four reads failed, but only the first one warned.
    EXPECT_EQ(log.getEntries(), std::vector<std::string>{DECODE_WARNING});
}

TEST(PacketTest, EmptyPacketTestsFalseAndFailsItsFirstRead) {
    Packet packet;
    EXPECT_FALSE(packet);
    CapturedLog log;
    int value = 3;
    // The first read fails and warns; the second finds the packet already invalid and adds no
    // warning.
    packet >> value >> value;
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(packet.isValid());
    EXPECT_EQ(log.getEntries(), std::vector<std::string>{DECODE_WARNING});
}

TEST(PacketTest, TextWithoutTerminatorWarnsAndMovesToTheEnd) {
    Packet packet(hexBytes("61 62 63"));
    CapturedLog log;
    std::string text = "kept";
    packet >> text;
    EXPECT_EQ(text, "kept");
    // Unlike a short read of a number, an unfinished text uses up the remaining bytes: the
    // position goes from 0 to 3.
    EXPECT_EQ(packet.getPosition(), 3u);
    EXPECT_FALSE(packet.isValid());
    EXPECT_EQ(log.getEntries(), std::vector<std::string>{TEXT_WARNING});
}

TEST(PacketTest, TextWithNothingLeftEndsThePacketSilently) {
    Packet packet(hexBytes("61 00"));
    CapturedLog log;
    std::string first;
    std::string second = "kept";
    // The first text takes both bytes, so the second starts at the very end of the data.
    packet >> first >> second;
    EXPECT_EQ(first, "a");
    EXPECT_EQ(second, "kept");
    EXPECT_FALSE(packet.isValid());
    // Text differs from numbers here: with no byte left it makes the packet invalid without a
    // warning.
    EXPECT_TRUE(log.getEntries().empty());
}

// Read into a vector that held something before: the elements that are there
// are read, the first missing one warns, the rest keep what they held.
template <class T>
void expectShortVector(const std::string& bytes, std::vector<T> before, const std::vector<T>& after,
                       std::size_t position) {
    Packet packet(hexBytes(bytes));
    CapturedLog log;
    packet >> before;
    // The bytes are added to each message because several cases share these lines and would look
    // alike in a failure.
    EXPECT_EQ(before, after) << bytes;
    EXPECT_FALSE(packet.isValid()) << bytes;
    EXPECT_EQ(packet.getPosition(), position) << bytes;
    EXPECT_EQ(log.getEntries(), std::vector<std::string>{DECODE_WARNING}) << bytes;
}

TEST(PacketTest, VectorWithMoreCountThanElementsKeepsTheCountSize) {
    // Count 3 resizes the empty vector to three zeros. 7 is read, then two bytes remain where four
    // are needed, so the position stays at 2 + 4 = 6.
    expectShortVector<unsigned int>("03 00 07 00 00 00 08 00", {}, {7, 0, 0}, 6);
    // Count 2 cuts the three elements down to two; the first becomes 1 and the missing second
    // keeps its 9.
    expectShortVector<unsigned int>("02 00 01 00 00 00", {9, 9, 9}, {1, 9}, 6);
    expectShortVector<unsigned char>("03 00 05 06", {9, 9, 9, 9}, {5, 6, 9}, 4);
    // With no element present the position stops right behind the count, and the new elements are
    // zero.
    expectShortVector<signed char>("02 00", {}, {0, 0}, 2);
    // 00 reads as false and 02 as true; the third flag is missing and keeps its earlier true.
    expectShortVector<bool>("03 00 00 02", {true, true, true, true}, {false, true, true}, 4);
}

TEST(PacketTest, VectorsOfNumbersAndBytesReadBackWhole) {
    std::vector<unsigned int> numbers(1000);
    std::iota(numbers.begin(), numbers.end(), 0xFFFF0000u);
    const std::vector<unsigned char> bytes{0, 1, 0xFF};
    const std::vector<bool> flags{false, true, true};
    Packet packet;
    // The single byte at the end is read correctly only if the vectors before it consumed exactly
    // their own bytes.
    packet << numbers << bytes << flags << static_cast<unsigned char>(2);
    // 1000 is 0x03E8, hence E8 03; the first element 0xFFFF0000 follows as 00 00 FF FF.
    EXPECT_EQ(packet.getData().substr(0, 6), hexBytes("E8 03 00 00 FF FF"));

    // This vector has to grow from 1 to 1000 elements, the next one to shrink from 10 to 3.
    std::vector<unsigned int> readNumbers{5};
    std::vector<unsigned char> readBytes(10, 7);
    std::vector<bool> readFlags;
    unsigned char last = 0;
    CapturedLog log;
    packet >> readNumbers >> readBytes >> readFlags >> last;
    EXPECT_EQ(readNumbers, numbers);
    EXPECT_EQ(readBytes, bytes);
    EXPECT_EQ(readFlags, flags);
    EXPECT_EQ(last, 2);
    EXPECT_TRUE(packet.isValid());
    EXPECT_TRUE(log.getEntries().empty());
}

// A char has no operator of its own and goes as the int it promotes to; a
// vector of them must keep that form rather than go as bare bytes.
TEST(PacketTest, AVectorOfCharsIsWrittenAsItsElementsAre) {
    Packet whole;
    whole << std::vector<char>{'a', 'b'};
    Packet oneByOne;
    // The count is spelled out by hand as two bytes, then each char follows as a four-byte int:
    // ten bytes in all.
    oneByOne << static_cast<unsigned short>(2) << 'a' << 'b';
    EXPECT_EQ(whole.getData(), oneByOne.getData());
}

TEST(PacketTest, ClearKeepsThePositionSoReadsFailUntilDataReachesPastIt) {
    Packet packet(hexBytes("01 02 03"));
    unsigned short consumed = 0;
    // Takes two bytes, which leaves the position at 2 when the data is cleared.
    packet >> consumed;
    packet.clear();
    EXPECT_TRUE(packet.getData().empty());
    EXPECT_EQ(packet.getPosition(), 2u);
    EXPECT_TRUE(packet.isValid());
    EXPECT_FALSE(packet);

    // The data grows to three bytes, one past the kept position of 2, so the first two of them are
    // never read.
    packet << static_cast<unsigned char>(0xA) << static_cast<unsigned char>(0xB)
           << static_cast<unsigned char>(0xC);
    ASSERT_TRUE(packet);
    unsigned char value = 0;
    packet >> value;
    EXPECT_EQ(value, 0xC);
}

}  // namespace
}  // namespace nuvra::core
