/*
 * Checks the text format of the prefs store in memory, without a store or a folder. Entries go
 * through Serialize and back through Parse, while hand-built texts go to Parse alone to see what
 * it refuses. A refusal leaves contents empty and gives a problem text, and newerFormat tells a
 * later build's file from a damaged one.
 */
#include "platform/prefs/PrefsFile.h"

#include <gtest/gtest.h>

namespace {

using namespace prefs;

TEST(PrefsFile, Crc32MatchesTheStandardCheckValue) {
  EXPECT_EQ(file::Crc32("123456789"), 0xCBF43926u);
  // The second argument is the checksum so far, so a text may be summed in pieces.
  EXPECT_EQ(file::Crc32("56789", file::Crc32("1234")), 0xCBF43926u);
}

TEST(PrefsFile, EscapeIsPrintableAsciiAndRoundTripsEveryByte) {
  // The explicit lengths 10 and 3 matter for the second piece: it starts with a zero byte, where a
  // plain C string would end.
  EXPECT_EQ(file::Escape(std::string("a \"b\"\\\n\t\r=", 10) + std::string("\0\x7f\xff", 3)),
            "a \\\"b\\\"\\\\\\n\\t\\r=\\x00\\x7f\\xff");
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  // Parse wants keys in ascending order: the first key starts with byte 0, so it sorts before "z".
  // The integer is the lowest an int holds.
  const std::vector<Entry> entries = {Entry{ValueType::String, all, 0, all},
                                      Entry{ValueType::Int, "z", -2147483647 - 1, ""}};
  const auto parsed = file::Parse(file::Serialize(7, entries));
  ASSERT_TRUE(parsed.contents.has_value()) << parsed.problem;
  EXPECT_EQ(parsed.contents->generation, 7u);
  EXPECT_EQ(parsed.contents->entries, entries);
}

// A file whose checksum is right but whose body is not what Serialize writes is refused too.
TEST(PrefsFile, ParseIsStrictAboutTheBody) {
  auto withBody = [](const std::string& body) {
    // The checksum covers header and body, so it is taken before the trailer is added.
    std::string s = "six-aboard-prefs 1\ngeneration 1\nlength " + std::to_string(body.size()) + "\n" + body;
    char trailer[32];
    std::snprintf(trailer, sizeof trailer, "crc32 %08x\n", static_cast<unsigned>(file::Crc32(s)));
    return s + trailer;
  };
  EXPECT_TRUE(file::Parse(withBody("int \"a\" 1\nstr \"b\" \"x\"\n")).contents.has_value());
  EXPECT_TRUE(file::Parse(withBody("")).contents.has_value());
  for (const std::string bad : {"int \"b\" 1\nint \"a\" 2\n",  // out of order
                                "int \"a\" 1\nint \"a\" 2\n",  // repeated
                                "int \"a\" 2147483648\n", "int \"a\" 12x\n", "int \"a\" \n", "flt \"a\" 1.5\n",
                                "str \"a\" \"x\n", "str \"a\" \"\\q\"\n", "str \"a\" \"\\x4\"\n",
                                "str \"a\" \"x\" y\n", "str \"a\" \"\x01\"\n", "int \"a\" 1"}) {
    const auto parsed = file::Parse(withBody(bad));
    EXPECT_FALSE(parsed.contents.has_value()) << bad;
    // Shows that the body check refused the text, not the length or the checksum.
    EXPECT_NE(parsed.problem.find("body line"), std::string::npos) << parsed.problem;
  }
}

// Only a plain decimal is a version. One above this build's, even one too long for any integer, is a
// later build's store (left alone); a malformed one is damage (set aside).
TEST(PrefsFile, AVersionNumberThisBuildCannotHoldIsNewerAndAMalformedOneIsDamage) {
  // The checksum is one fixed value for every version tried, so the version has to be judged
  // before it.
  const std::string rest = "generation 1\nlength 0\ncrc32 00000000\n";
  struct Case {
    const char* version;
    bool newer;
  };
  for (const Case c : {Case{"2", true}, Case{"2147483647", true}, Case{"2147483648", true},
                       Case{"99999999999999999999999999999999", true}, Case{"0", false}, Case{"01", false},
                       Case{"-1", false}, Case{"+2", false}, Case{"2x", false}, Case{"2 ", false}, Case{"", false},
                       Case{"1.5", false}}) {
    const auto parsed = file::Parse(std::string("six-aboard-prefs ") + c.version + "\n" + rest);
    EXPECT_FALSE(parsed.contents.has_value()) << c.version;
    EXPECT_EQ(parsed.newerFormat, c.newer) << "'" << c.version << "': " << parsed.problem;
  }
  const auto huge = file::Parse("six-aboard-prefs " + std::string(1000, '9') + "\n" + rest);
  EXPECT_TRUE(huge.newerFormat);
  // The 1000 digits must not be copied whole into the message.
  EXPECT_LT(huge.problem.size(), 200u) << huge.problem;

  const std::string today = file::Serialize(3, {Entry{ValueType::Int, "totalscore", 1500, ""}});
  ASSERT_EQ(today.rfind("six-aboard-prefs 1\n", 0), 0u);
  EXPECT_TRUE(file::Parse(today).contents.has_value());
}

}  // namespace
