// The on-disk text format of the prefs store (no I/O here: bytes in, bytes out).
//
//   six-aboard-prefs 1                      <- magic and format version
//   generation 17                           <- +1 on every successful write
//   length 71                               <- bytes of the body that follows
//   int "totalscore" 1500                   <- body: one entry a line, in key order
//   str "HELLO" "12/23/2026 7:13:26 AM"
//   crc32 5c1ad3e4                          <- CRC-32 (IEEE) of every byte before this line
//
// Keys and string values are always double-quoted. Inside quotes the printable ASCII
// bytes 0x20..0x7E stand for themselves except '"' and '\', which are written \" and \\;
// newline, tab and carriage return are \n, \t, \r; every other byte is \xHH (two lowercase
// hex digits). So any byte string round-trips and the file is plain ASCII.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace prefs {

enum class ValueType : std::uint8_t { Int, String };

// One entry, as listed by PrefsStore::Entries() and as read from / written to a file.
struct Entry {
  ValueType type = ValueType::Int;
  std::string key;
  std::int32_t intValue = 0;  // when type == Int
  std::string text;           // when type == String
  friend bool operator==(const Entry&, const Entry&) = default;
};

namespace file {

inline constexpr int kFormatVersion = 1;
inline constexpr std::string_view kMagic = "six-aboard-prefs";
// A store file larger than this is refused as garbage rather than read into memory.
inline constexpr std::uint64_t kMaxFileBytes = 64u * 1024u * 1024u;

std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc = 0);

// The escaped form of `raw` without the surrounding quotes.
std::string Escape(std::string_view raw);
void AppendQuoted(std::string& out, std::string_view raw);

struct Contents {
  std::uint64_t generation = 0;
  std::vector<Entry> entries;  // in strictly increasing key order (bytewise)
};

// `entries` must be in strictly increasing key order.
std::string Serialize(std::uint64_t generation, const std::vector<Entry>& entries);

struct ParseResult {
  std::optional<Contents> contents;  // set when the bytes are a whole, valid store
  std::string problem;               // otherwise: what is wrong, for a person
  // The file names a format version above kFormatVersion (however many digits): not damage, a
  // later build's store, which must be left alone rather than set aside. A version that is not a
  // plain decimal number ("-1", "01", "2x") is damage.
  bool newerFormat = false;
};
ParseResult Parse(std::string_view bytes);

}  // namespace file
}  // namespace prefs
