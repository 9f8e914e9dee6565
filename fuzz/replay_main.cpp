// Feeds every file under the folders named on the command line to a fuzz target's entry
// function, for builds without libFuzzer. An empty or missing folder fails: a corpus that went
// missing must not pass quietly.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_FOLDER...\n", argv[0]);
    return 2;
  }
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    std::size_t count = 0;
    for (std::filesystem::recursive_directory_iterator it(argv[i], ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file()) continue;
      std::ifstream in(it->path(), std::ios::binary);
      const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      std::printf("%s\n", it->path().c_str());
      std::fflush(stdout);  // a crash leaves the name of the file that caused it
      LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++count;
    }
    if (ec || count == 0) {
      std::fprintf(stderr, "%s: no corpus files (%s)\n", argv[i], ec ? ec.message().c_str() : "empty");
      return 1;
    }
    std::printf("%zu files from %s\n", count, argv[i]);
  }
  return 0;
}
