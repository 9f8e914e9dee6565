// The store file reader on any bytes: it must not crash or hang, must say what is wrong with what
// it refuses, and what it accepts must write back to a file it reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/prefs/PrefsFile.h"

namespace {

void Check(std::string_view bytes) {
  const prefs::file::ParseResult parsed = prefs::file::Parse(bytes);
  if (!parsed.contents) {
    if (parsed.problem.empty()) __builtin_trap();
    return;
  }
  const std::string written = prefs::file::Serialize(parsed.contents->generation, parsed.contents->entries);
  const prefs::file::ParseResult again = prefs::file::Parse(written);
  if (!again.contents || again.contents->generation != parsed.contents->generation ||
      again.contents->entries != parsed.contents->entries)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Check(bytes);
  // Blind mutation almost never keeps the checksum right, which would hide the body parser:
  // also read the bytes as the body of a correctly framed and checksummed file.
  std::string framed = "six-aboard-prefs 1\ngeneration 1\nlength " + std::to_string(size) + "\n";
  framed.append(bytes);
  char trailer[32];
  std::snprintf(trailer, sizeof trailer, "crc32 %08x\n", static_cast<unsigned>(prefs::file::Crc32(framed)));
  framed += trailer;
  Check(framed);
  return 0;
}
