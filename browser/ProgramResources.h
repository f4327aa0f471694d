#pragma once

#include <optional>
#include <string>

namespace tarvik {

// The files built into the program (data/tarvik.gresource.xml): its own pages and its glyphs.
class ProgramResources {
 public:
  static constexpr const char* kPrefix = "/org/tarvik/Tarvik/";

  // Makes them reachable under kPrefix; once is enough, more calls do nothing.
  static void Register();

  // The bytes of `path` below kPrefix ("pages/pages.css"), nothing when there is no such file.
  static std::optional<std::string> Read(const std::string& path);
};

}  // namespace tarvik
