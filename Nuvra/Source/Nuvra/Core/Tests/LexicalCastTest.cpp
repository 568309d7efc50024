#include "Nuvra/Core/LexicalCast.h"

#include <boost/uuid/string_generator.hpp>
#include <gtest/gtest.h>

#include <ostream>

namespace {

using namespace nuvra::core;

TEST(LexicalCastTest, ToIntAcceptsOnlyWholeNumbersInRange) {
    EXPECT_EQ(toInt("12"), 12);
    EXPECT_EQ(toInt("-7"), -7);
    EXPECT_EQ(toInt("+3"), 3);
    EXPECT_EQ(toInt("-2147483648"), -2147483647 - 1);
    for (const char* bad : {"", " 12", "12 ", "1.5", "7x", "2147483648", "-2147483649", "+", "-"}) {
        try {
            toInt(bad);
            ADD_FAILURE() << "no exception for \"" << bad << "\"";
        } catch (const Exception& failure) {
            EXPECT_FALSE(failure.isLogged());
            std::string expectedEnd = std::string(": Error: Casting of \"") + bad + "\" failed.";
            std::string text = failure.what();
            EXPECT_EQ(text.substr(text.size() - expectedEnd.size()), expectedEnd);
        }
    }
}

TEST(LexicalCastTest, FailureTextHasTheErrorLineForm) {
    try {
        toInt("7x");
        FAIL();
    } catch (const Exception& failure) {
        std::string text = failure.what();
        EXPECT_EQ(text.rfind("LexicalCast.h(", 0), 0u) << text;
        EXPECT_NE(text.find("): Destination nuvra::core::lexicalCast(const Source&, bool) [with Destination = int; "
                            "Source = std::__cxx11::basic_string<char>]: Error: Casting of \"7x\" failed."),
                  std::string::npos)
            << text;
    }
}

TEST(LexicalCastTest, UnsignedBoolAndFloat) {
    EXPECT_EQ(toUnsignedInt("-1"), 4294967295u);
    EXPECT_EQ(toUnsignedInt("4294967295"), 4294967295u);
    EXPECT_EQ(toUnsignedInt(std::string("+7")), 7u);
    EXPECT_THROW(toUnsignedInt("4294967296"), Exception);
    EXPECT_TRUE(toBool("1"));
    EXPECT_FALSE(toBool("0"));
    for (const char* bad : {"true", "01", "+1", " 1", "2", ""}) {
        EXPECT_THROW(toBool(bad), Exception) << bad;
    }
    EXPECT_FLOAT_EQ(toFloat("1e3"), 1000.0f);
    EXPECT_FLOAT_EQ(toFloat("0.5"), 0.5f);
    EXPECT_FLOAT_EQ(toFloat("-.5"), -0.5f);
    for (const char* bad : {"nan", "inf", "1e", "", ".", "1e50", "0x10", " 1"}) {
        EXPECT_THROW(toFloat(bad), Exception) << bad;
    }
}

TEST(LexicalCastTest, FailureWithoutThrowGivesTheDefault) {
    EXPECT_EQ(lexicalCast<int>(std::string("x"), false), 0);
    EXPECT_EQ(lexicalCast<float>(std::string("x"), false), 0.0f);
    EXPECT_FALSE(lexicalCast<bool>(std::string("x"), false));
}

enum class Kind { First = 3, Second = 9 };

struct Unprintable {};
std::ostream& operator<<(std::ostream& stream, const Unprintable&) {
    stream.setstate(std::ios::failbit);
    return stream;
}

TEST(LexicalCastTest, TextForms) {
    EXPECT_EQ(toString(0.3f), "0.300000012");
    EXPECT_EQ(toString(100.0f), "100");
    EXPECT_EQ(toString(1e-5f), "9.99999975e-06");
    EXPECT_EQ(toString(1e10f), "1e+10");
    EXPECT_EQ(toString(0.1), "0.10000000000000001");
    EXPECT_EQ(toString(true), "1");
    EXPECT_EQ(toString(static_cast<unsigned short>(5121)), "5121");
    EXPECT_EQ(toString(-5), "-5");
    EXPECT_EQ(lexicalCast(static_cast<char>(-5), false), "-5");
    EXPECT_EQ(lexicalCast(static_cast<unsigned char>(200), false), "200");
    EXPECT_EQ(lexicalCast<std::string>('A', false), "A");
    EXPECT_EQ(toString(std::string()), "");
    boost::uuids::uuid id = boost::uuids::string_generator()("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    EXPECT_EQ(toString(id), "0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0");
    EXPECT_EQ(toString(Kind::Second), "9");
    EXPECT_EQ(toString(Unprintable{}), "");
}

}  // namespace
