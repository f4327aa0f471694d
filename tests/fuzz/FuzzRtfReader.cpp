// Any bytes as a profile file: the reader either gives a text or fails with a runtime_error, and
// a text it gives comes back unchanged through the writer and the reader.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "profile/RtfReader.h"
#include "profile/RtfWriter.h"

namespace {

[[noreturn]] void Broken(const char* what, const std::string& a, const std::string& b) {
  std::fprintf(stderr, "%s\n  first:  %zu bytes\n  second: %zu bytes\n", what, a.size(), b.size());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string text;
  try {
    text = tarvik::RtfReader::FirstParagraph(bytes);
  } catch (const std::runtime_error&) {
    text = tarvik::RtfReader::FirstLine(bytes);  // what the profile load falls back to
  }
  const std::string document = tarvik::RtfWriter::Write(text);
  std::string again;
  try {
    again = tarvik::RtfReader::FirstParagraph(document);
  } catch (const std::runtime_error& e) {
    Broken("the reader refuses what the writer wrote", text, document);
  }
  if (again != text) Broken("a saved text reads back changed", text, again);
  return 0;
}
