#include "app/WebDataMigration.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/DataDirectory.h"
#include "app/WebDataLocation.h"
#include "text/GlibPtr.h"

namespace tarvik {

namespace {

std::string Join(const std::string& dir, const char* name) {
  GCharPtr path(g_build_filename(dir.c_str(), name, nullptr));
  return path.get();
}

std::string Shown(const std::string& path) {
  GCharPtr text(g_filename_display_name(path.c_str()));
  return text.get();
}

bool IsKind(const std::string& path, bool folder) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  return folder ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

bool Present(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A folder other than the old one held WebKit's data only as a copy of the old folder, and then
// it holds its cookie database; without one, "storage" and the like there are somebody else's.
bool HoldsCookieDatabase(const std::string& dir) {
  const std::string file = Join(dir, "cookies.sqlite");
  if (!IsKind(file, false)) return false;
  static const char kHeader[] = "SQLite format 3";  // with its '\0', 16 bytes
  char head[sizeof kHeader] = {};
  std::ifstream in(file, std::ios::binary);
  in.read(head, sizeof head);
  return in.gcount() == static_cast<std::streamsize>(sizeof head) &&
         std::memcmp(head, kHeader, sizeof head) == 0;
}

// Renames `from` to `to` unless `to` exists; errno tells why not. EEXIST: it exists.
bool MoveUnlessPresent(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the no-replace rename: check first, as nothing else writes there yet.
  if (Present(to)) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Moves the `entries` of each folder of `sources` into `destination`, adding a line for the user
// for each that stays.
void Move(const std::vector<std::string>& sources,
          const std::vector<WebDataMigration::Entry>& entries, const std::string& destination,
          std::vector<std::string>& problems) {
  bool made = false;
  const std::string target = WebDataLocation::Canonical(destination);
  for (const std::string& source : sources) {
    if (source == target) continue;
    for (const auto& entry : entries) {
      const std::string from = Join(source, entry.name);
      if (!IsKind(from, entry.folder)) continue;
      if (!made) {
        if (g_mkdir_with_parents(destination.c_str(), 0700) != 0) {
          const int error = errno;
          problems.push_back("папку «" + Shown(destination) +
                             "» не удалось создать: " + g_strerror(error));
          return;
        }
        made = true;
      }
      const std::string to = Join(destination, entry.name);
      if (MoveUnlessPresent(from, to)) continue;
      const int error = errno;
      if (error == EEXIST || error == ENOTEMPTY) {
        problems.push_back("«" + std::string(entry.name) + "» из «" + Shown(source) + "»: в «" +
                           Shown(destination) + "» такое уже есть");
      } else {
        problems.push_back("«" + std::string(entry.name) + "» из «" + Shown(source) + "» в «" +
                           Shown(destination) + "»: " + g_strerror(error));
      }
    }
  }
}

}  // namespace

const std::vector<WebDataMigration::Entry>& WebDataMigration::DataEntries() {
  // As WebKitGTK 2.4x to 2.50 lay out a base data folder; the cookie database (and the journal
  // SQLite leaves beside it when a write was cut short) comes from the program's own setting.
  static const std::vector<Entry> entries = {
      {"cookies.sqlite", false},
      {"cookies.sqlite-journal", false},
      {"storage", true},
      {"localstorage", true},
      {"databases", true},
      {"mediakeys", true},
      {"serviceworkers", true},
      {"deviceidhashsalts", true},
      {"itp", true},
  };
  return entries;
}

const std::vector<WebDataMigration::Entry>& WebDataMigration::CacheEntries() {
  static const std::vector<Entry> entries = {
      {"WebKitCache", true},
      {"CacheStorage", true},
      {"hsts-storage.sqlite", false},
      {"hsts-storage.sqlite-journal", false},
  };
  return entries;
}

std::string WebDataMigration::Run(const std::string& dataDir, const WebsiteFolders& old,
                                  const WebsiteFolders& to) {
  const std::string oldData = WebDataLocation::Canonical(old.data);
  const std::string folder = WebDataLocation::Canonical(dataDir);
  // The old folder first: it holds what was in use until now, for every data folder.
  std::vector<std::string> dataSources = {oldData};
  if (folder != oldData && HoldsCookieDatabase(folder)) dataSources.push_back(folder);

  std::vector<std::string> problems;
  Move(dataSources, DataEntries(), to.data, problems);
  Move({WebDataLocation::Canonical(old.cache)}, CacheEntries(), to.cache, problems);
  if (problems.empty()) return "";

  std::string text =
      "Cookies и данные сайтов встроенного браузера (а с ними входы на сайты каталогов) теперь "
      "хранятся не в папке данных, а в «" +
      Shown(to.data) + "». Перенести туда удалось не всё:\n";
  for (const auto& problem : problems) text += "• " + problem + "\n";
  text += "Не перенесённое осталось на прежнем месте, ничего не удалено.";
  return text;
}

std::string WebDataMigration::Run(const std::string& dataDir) {
  GCharPtr oldCache(g_build_filename(g_get_user_cache_dir(), "tarvik", nullptr));
  return Run(dataDir, {DataDirectory::DesktopFolder(), oldCache.get()},
             WebDataLocation::For(dataDir));
}

}  // namespace tarvik
