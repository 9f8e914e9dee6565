/*
 * Turns prefs entries into a checksummed text file and back. Serialize writes a line with the
 * magic word and version, then the generation, the body length, one line per entry, and last a
 * CRC-32 of the bytes before it. Parse takes the same layout from the outside in and stops at the
 * first problem, so entry lines are read only once version, length and checksum agree. Keys and
 * strings are escaped to printable ASCII, which leaves a raw newline free to mean the end of a
 * line.
 */
#include "platform/prefs/PrefsFile.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace prefs::file {
namespace {

// Entry i is the result of shifting byte i out bit by bit, low bit first, so Crc32 can replace
// eight shifts with one lookup.
constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr auto kCrcTable = MakeCrcTable();

constexpr char kHex[] = "0123456789abcdef";

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a decimal number that must span all of `text`.
template <class T>
bool ParseNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  if (text.size() > 1 && text[0] == '0') return false;  // one spelling per number
  // from_chars takes no leading space or plus sign and reports overflow as an error. It stops at
  // the first foreign character, so "12x" is caught by comparing `end` with the end of the text.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// A cursor over the file, splitting off lines and fields.
struct Reader {
  std::string_view rest;

  // The next line without its '\n'; false when no complete line is left.
  bool Line(std::string_view& line) {
    const auto nl = rest.find('\n');
    // An unterminated tail stays in `rest`, which lets Parse's entry loop tell it from a clean
    // end.
    if (nl == std::string_view::npos) return false;
    line = rest.substr(0, nl);
    rest.remove_prefix(nl + 1);
    return true;
  }
};

// "<name> <decimal>" as a whole line.
template <class T>
bool NamedNumber(std::string_view line, std::string_view name, T& value) {
  // The length test comes first: it keeps the index of the space in range and demands at least one
  // character after it. "length 5" has 8 characters, one more than the 7 of name and space.
  if (line.size() <= name.size() + 1 || line.substr(0, name.size()) != name ||
      line[name.size()] != ' ')
    return false;
  return ParseNumber(line.substr(name.size() + 1), value);
}

// Reads "\"...\"" from the front of `in` into `out`; returns false on any malformed byte.
bool ReadQuoted(std::string_view& in, std::string& out) {
  // On success `in` begins just past the closing quote, so the caller can go on with the line. On
  // failure `in` is unchanged, but `out` may hold the part decoded so far.
  out.clear();
  if (in.empty() || in[0] != '"') return false;
  std::size_t i = 1;
  while (i < in.size()) {
    const char c = in[i];
    if (c == '"') {
      in.remove_prefix(i + 1);
      return true;
    }
    const auto u = static_cast<unsigned char>(c);
    if (c == '\\') {
      if (i + 1 >= in.size()) return false;
      const char e = in[i + 1];
      switch (e) {
        case '\\': out += '\\'; i += 2; break;
        case '"': out += '"'; i += 2; break;
        case 'n': out += '\n'; i += 2; break;
        case 't': out += '\t'; i += 2; break;
        case 'r': out += '\r'; i += 2; break;
        // Exactly two digits are taken, so a hex-looking character after them stays ordinary text:
        // \x41b is 4 * 16 + 1 = 65, "A", followed by "b".
        case 'x': {
          if (i + 3 >= in.size()) return false;
          const int hi = HexValue(in[i + 2]);
          const int lo = HexValue(in[i + 3]);
          if (hi < 0 || lo < 0) return false;
          out += static_cast<char>(hi * 16 + lo);
          i += 4;
          break;
        }
        default: return false;
      }
    } else if (u >= 0x20 && u <= 0x7E) {
      out += c;
      ++i;
    } else {
      return false;  // raw control or high byte: never written by Serialize
    }
  }
  return false;  // no closing quote
}

std::string Describe(std::size_t lineNumber, std::string_view what) {
  return "body line " + std::to_string(lineNumber) + ": " + std::string(what);
}

void AppendEscaped(std::string& out, std::string_view raw) {
  for (const char c : raw) {
    // Where char is signed, a high byte would be negative and give a bad index into kHex; as
    // unsigned, 0xE9 splits into 14 and 9 and is written \xe9.
    const auto u = static_cast<unsigned char>(c);
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '"': out += "\\\""; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      default:
        if (u >= 0x20 && u <= 0x7E) {
          out += c;
        } else {
          out += "\\x";
          out += kHex[u >> 4];
          out += kHex[u & 0xFu];
        }
    }
  }
}

}  // namespace

// Inverting on entry undoes the inversion on exit, so a previous result passed as `crc` continues
// the sum: Crc32(b, Crc32(a)) equals the checksum of a followed by b.
std::uint32_t Crc32(std::string_view bytes, std::uint32_t crc) {
  std::uint32_t c = ~crc;
  for (const char ch : bytes) c = kCrcTable[(c ^ static_cast<unsigned char>(ch)) & 0xFFu] ^ (c >> 8);
  return ~c;
}

std::string Escape(std::string_view raw) {
  std::string out;
  out.reserve(raw.size());
  AppendEscaped(out, raw);
  return out;
}

void AppendQuoted(std::string& out, std::string_view raw) {
  out += '"';
  AppendEscaped(out, raw);
  out += '"';
}

// Entries are written in the order given. Parse refuses keys that do not strictly ascend, so the
// caller must pass them sorted and without repeats.
std::string Serialize(std::uint64_t generation, const std::vector<Entry>& entries) {
  std::string body;
  for (const Entry& e : entries) {
    if (e.type == ValueType::Int) {
      body += "int ";
      AppendQuoted(body, e.key);
      body += ' ';
      body += std::to_string(e.intValue);
    } else {
      body += "str ";
      AppendQuoted(body, e.key);
      body += ' ';
      AppendQuoted(body, e.text);
    }
    body += '\n';
  }
  std::string out;
  out.reserve(body.size() + 96);
  out += kMagic;
  out += ' ';
  out += std::to_string(kFormatVersion);
  out += "\ngeneration ";
  out += std::to_string(generation);
  out += "\nlength ";
  out += std::to_string(body.size());
  out += '\n';
  out += body;
  // Taken before the trailer is appended and after the header is in place, so a changed generation
  // or length is detected as well as a changed body.
  const std::uint32_t crc = Crc32(out);
  char trailer[32];
  // Zero padding fixes the trailer at 15 bytes (6 for the prefix, 8 digits, a newline), the exact
  // size Parse demands; 255 becomes 000000ff.
  std::snprintf(trailer, sizeof trailer, "crc32 %08x\n", static_cast<unsigned>(crc));
  out += trailer;
  return out;
}

ParseResult Parse(std::string_view bytes) {
  ParseResult result;
  auto fail = [&](std::string problem) {
    result.problem = std::move(problem);
    return result;
  };
  if (bytes.empty()) return fail("the file is empty");
  if (bytes.find_first_not_of('\0') == std::string_view::npos)
    return fail("the file is all NUL bytes (" + std::to_string(bytes.size()) + " bytes)");
  if (bytes.size() > kMaxFileBytes) return fail("the file is too large to be a prefs store");

  Reader reader{bytes};
  std::string_view line;
  const std::string magicSpace = std::string(kMagic) + ' ';
  if (!reader.Line(line) || line.substr(0, magicSpace.size()) != magicSpace)
    return fail("not a six-aboard prefs file (the first line is not '" + magicSpace + "<version>')");
  // The version is a plain decimal in its one spelling; anything else is damage. A well-formed
  // number too large for an int is still a version, just one past any this build knows: a later
  // build's store, to be left alone like any other newer one.
  const std::string_view versionText = line.substr(magicSpace.size());
  if (versionText.empty() || versionText.find_first_not_of("0123456789") != std::string_view::npos ||
      (versionText.size() > 1 && versionText[0] == '0'))
    return fail("not a six-aboard prefs file (unreadable format version)");
  int version = 0;
  // The text is known to be plain digits here, so ParseNumber can fail only by overflow, which is
  // why a failure counts as a newer version and not as damage.
  if (!ParseNumber(versionText, version) || version > kFormatVersion) {
    result.newerFormat = true;
    constexpr std::size_t kShown = 24;  // a version of a thousand digits is not worth a thousand in the log
    const std::string shown = versionText.size() <= kShown ? std::string(versionText)
                                                           : std::string(versionText.substr(0, kShown)) + "...";
    return fail("written in format version " + shown + " by a newer build (this build reads version " +
                std::to_string(kFormatVersion) + ")");
  }
  // Only versions below the current one get here, and newerFormat stays false for them.
  if (version != kFormatVersion)
    return fail("unsupported format version " + std::to_string(version) + " (this build reads version " +
                std::to_string(kFormatVersion) + ")");

  std::uint64_t generation = 0;
  if (!reader.Line(line) || !NamedNumber(line, "generation", generation))
    return fail("damaged header (no valid 'generation' line)");
  std::uint64_t length = 0;
  if (!reader.Line(line) || !NamedNumber(line, "length", length))
    return fail("damaged header (no valid 'length' line)");

  const std::size_t bodyStart = bytes.size() - reader.rest.size();
  // Compared as 64-bit values before the cast below, so a huge announced length is refused here
  // and cannot be cut down to a plausible one.
  if (length > reader.rest.size())
    return fail("truncated: the header announces " + std::to_string(length) + " body bytes but only " +
                std::to_string(reader.rest.size()) + " follow");
  const std::string_view body = bytes.substr(bodyStart, static_cast<std::size_t>(length));
  std::string_view trailer = bytes.substr(bodyStart + body.size());
  if (trailer.empty()) return fail("truncated: the checksum line is missing");
  constexpr std::string_view kCrcPrefix = "crc32 ";
  // The size test must come first, because the newline is looked up at index 14.
  if (trailer.size() < kCrcPrefix.size() + 9 || trailer.substr(0, kCrcPrefix.size()) != kCrcPrefix ||
      trailer[kCrcPrefix.size() + 8] != '\n')
    return fail("damaged or truncated checksum line");
  if (trailer.size() != kCrcPrefix.size() + 9) return fail("unexpected bytes after the checksum line");
  std::uint32_t stored = 0;
  for (std::size_t i = 0; i < 8; ++i) {
    const char c = trailer[kCrcPrefix.size() + i];
    const int v = (c >= 'A' && c <= 'F') ? -1 : HexValue(c);  // lowercase only, as written
    if (v < 0) return fail("damaged checksum line");
    // Each digit moves the earlier ones up four bits, and eight digits just fill 32 bits: a
    // trailer ending in "ff" finishes with 15 * 16 + 15 = 255.
    stored = stored * 16 + static_cast<std::uint32_t>(v);
  }
  // Must cover the same bytes as in Serialize: header and body, without the trailer.
  const std::uint32_t actual = Crc32(bytes.substr(0, bodyStart + body.size()));
  if (stored != actual) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "checksum mismatch (file says %08x, contents give %08x)",
                  static_cast<unsigned>(stored), static_cast<unsigned>(actual));
    return fail(buf);
  }

  // A matching checksum shows the bytes are as written, not that they follow the entry grammar, so
  // each line is still checked. Entries gather in a local and reach the result only when the whole
  // body has passed.
  Contents contents;
  contents.generation = generation;
  Reader lines{body};
  std::size_t lineNumber = 0;
  while (!lines.rest.empty()) {
    ++lineNumber;
    if (!lines.Line(line)) return fail(Describe(lineNumber, "not terminated by a newline"));
    Entry entry;
    std::string_view rest;
    if (line.substr(0, 4) == "int ") {
      entry.type = ValueType::Int;
    } else if (line.substr(0, 4) == "str ") {
      entry.type = ValueType::String;
    } else {
      return fail(Describe(lineNumber, "unknown entry type"));
    }
    // Both type prefixes are four characters long, so one cut serves either.
    rest = line.substr(4);
    if (!ReadQuoted(rest, entry.key)) return fail(Describe(lineNumber, "malformed key"));
    if (rest.empty() || rest[0] != ' ') return fail(Describe(lineNumber, "missing value"));
    rest.remove_prefix(1);
    if (entry.type == ValueType::Int) {
      if (!ParseNumber(rest, entry.intValue)) return fail(Describe(lineNumber, "malformed integer value"));
    } else {
      // The quoted text must end the line; for integers ParseNumber makes the same demand.
      if (!ReadQuoted(rest, entry.text) || !rest.empty())
        return fail(Describe(lineNumber, "malformed string value"));
    }
    // Comparing with the previous key is enough: if each key is greater than the one before, the
    // whole list is sorted and free of repeats. Equal keys fail too, since neither is less.
    if (!contents.entries.empty() && !(contents.entries.back().key < entry.key))
      return fail(Describe(lineNumber, "keys out of order or repeated"));
    contents.entries.push_back(std::move(entry));
  }
  result.contents = std::move(contents);
  return result;
}

}  // namespace prefs::file
