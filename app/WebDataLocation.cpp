/*
 * Builds one folder ID per data folder and places the browser's data and cache under it. Canonical
 * resolves the path, ProjectId hashes it and prefixes a readable name, and For joins the ID under
 * the state and cache homes as tarvik/web/ID.
 */
#include "app/WebDataLocation.h"

#include <glib.h>

#include <climits>
#include <cstdlib>

#include "text/GlibPtr.h"

namespace tarvik {

namespace {

constexpr std::size_t kNameLength = 32;
constexpr std::size_t kHashLength = 12;

// The folder's name as a reader knows it, in characters any file system takes.
std::string ReadableName(const std::string& path) {
  GCharPtr base(g_path_get_basename(path.c_str()));
  GCharPtr text(g_utf8_make_valid(base.get(), -1));
  std::string name;
  std::size_t length = 0;
  bool gap = false;
  // The length counts characters, dashes included, not bytes. For example, "My Data!" becomes
  // "my-data": the space marks a gap, and 'D' then adds '-' before 'd'.
  for (const gchar* p = text.get(); *p && length < kNameLength; p = g_utf8_next_char(p)) {
    const gunichar c = g_utf8_get_char(p);
    if (!g_unichar_isalnum(c)) {
      gap = true;
      continue;
    }
    // Leading separators add no dash, because the name is still empty.
    if (gap && !name.empty()) {
      name += '-';
      if (++length == kNameLength) break;
    }
    gap = false;
    gchar bytes[6];
    name.append(bytes, static_cast<std::size_t>(g_unichar_to_utf8(g_unichar_tolower(c), bytes)));
    ++length;
  }
  // A dash can end the name when it reached the limit just before a letter.
  if (!name.empty() && name.back() == '-') name.pop_back();
  return name.empty() ? "folder" : name;
}

std::string Under(const std::string& home, const std::string& id) {
  GCharPtr path(g_build_filename(home.c_str(), "tarvik", "web", id.c_str(), nullptr));
  return path.get();
}

}  // namespace

std::string WebDataLocation::Canonical(const std::string& dir) {
  GCharPtr absolute(g_canonicalize_filename(dir.c_str(), nullptr));
  char resolved[PATH_MAX];
  // realpath fails for a missing path, so the lexical form is kept.
  if (::realpath(absolute.get(), resolved)) return resolved;
  return absolute.get();
}

std::string WebDataLocation::ProjectId(const std::string& dataDir) {
  const std::string path = Canonical(dataDir);
  GCharPtr hash(g_compute_checksum_for_string(G_CHECKSUM_SHA256, path.c_str(), -1));
  // The name is followed by the first 12 of the 64 hex digits.
  return ReadableName(path) + "-" + std::string(hash.get(), kHashLength);
}

WebsiteFolders WebDataLocation::For(const std::string& dataDir, const std::string& stateHome,
                                    const std::string& cacheHome) {
  const std::string id = ProjectId(dataDir);
  return {Under(stateHome, id), Under(cacheHome, id)};
}

WebsiteFolders WebDataLocation::For(const std::string& dataDir) {
  return For(dataDir, g_get_user_state_dir(), g_get_user_cache_dir());
}

}  // namespace tarvik
