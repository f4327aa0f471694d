// Replays a fuzz target's seed corpus and its past findings through the real functions in the
// normal build, so that every finding stays fixed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace fs = std::filesystem;

TEST(TARVIK_FUZZ_SUITE, CorpusAndFindingsRunClean) {
  int replayed = 0;
  for (const char* kind : {"corpus", "findings"}) {
    const fs::path dir = fs::path(TARVIK_FUZZ_DIR) / kind / TARVIK_FUZZ_TARGET;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename().string()[0] == '.') continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++replayed;
    }
  }
  EXPECT_GT(replayed, 0) << "no seed corpus found under " << TARVIK_FUZZ_DIR;
}
