/*
 * Builds and queries the list of known projects: the desktop folder, the folders under its
 * projects/ folder, and the folders kept in ProjectSettings. Reload rebuilds entries_ from disk
 * and settings; FindFolder compares paths in their Canonical form. Join and SetLast write the
 * settings. ShownName reads the project's own profile files to label it. Choose turns a command
 * line's project request into a data folder.
 */
#include "app/ProjectList.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/DataDirectory.h"
#include "profile/ProfileField.h"
#include "profile/RtfReader.h"
#include "text/GlibPtr.h"
#include "text/WholeFile.h"

namespace tarvik {

namespace fs = std::filesystem;

namespace {

// A profile's text for the list: what cannot be read is simply not shown.
std::string ProfileText(const std::string& folder, ProfileField field) {
  WholeFile file;
  // Any result other than kOk, such as a missing file, gives an empty text and so no title or
  // address.
  if (file.ReadFrom(folder + "/" + InfoOf(field).file, 1 << 20) != WholeFile::Read::kOk) return {};
  try {
    return RtfReader::FirstParagraph(file.View());
  } catch (const std::exception&) {
    return {};
  }
}

std::string Trimmed(const std::string& text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return {};
  // "  site \n" becomes "site"; a text of blanks only gives "".
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool IsFolder(const std::string& path) {
  std::error_code error;
  // The error_code overload does not throw; a missing path or an error gives false.
  return fs::is_directory(path, error);
}

}  // namespace

ProjectList::ProjectList(ProjectSettings& settings, std::string desktopFolder)
    : settings_(settings), desktop_(std::move(desktopFolder)) {
  // An empty argument means the platform's desktop folder from DataDirectory.
  if (desktop_.empty()) desktop_ = DataDirectory::DesktopFolder();
  Reload();
}

std::string ProjectList::Canonical(const std::string& folder) {
  std::error_code error;
  // weakly_canonical resolves links in the part of the path that exists and normalises the rest
  // lexically.
  fs::path path = fs::weakly_canonical(fs::absolute(folder, error), error);
  if (error) {
    // On a filesystem error glib canonicalises the path as text, against the current folder,
    // without touching the disk.
    GCharPtr plain(g_canonicalize_filename(folder.c_str(), nullptr));
    return plain.get();
  }
  std::string text = path.string();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string ProjectList::ProjectsFolder() const { return desktop_ + "/projects"; }

void ProjectList::Reload() {
  entries_.clear();
  entries_.push_back({kDesktopName, desktop_});
  std::vector<ProjectEntry> made;
  std::error_code error;
  // The loop stops at the first error, so a missing projects/ folder adds no entries.
  for (fs::directory_iterator it(ProjectsFolder(), error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = it->path().filename().string();
    // A project still being made lies under a hidden name.
    if (name.empty() || name[0] == '.' || !IsFolder(it->path().string())) continue;
    made.push_back({name, it->path().string()});
  }
  // Sorted by the name's bytes, so the order is by plain string comparison, not by locale.
  std::sort(made.begin(), made.end(),
            [](const ProjectEntry& a, const ProjectEntry& b) { return a.name < b.name; });
  for (ProjectEntry& entry : made) entries_.push_back(std::move(entry));
  for (const std::string& folder : settings_.Folders()) {
    // FindFolder skips settings folders that are already the desktop folder or one under
    // projects/, whatever their spelling.
    if (!IsFolder(folder) || FindFolder(folder)) continue;
    std::string name = fs::path(Canonical(folder)).filename().string();
    // A path whose canonical form has no last component, such as "/", is named by the folder text
    // itself.
    if (name.empty()) name = folder;
    entries_.push_back({name, folder});
  }
}

const ProjectEntry* ProjectList::FindName(const std::string& name) const {
  for (const ProjectEntry& entry : entries_)
    if (entry.name == name) return &entry;
  return nullptr;
}

const ProjectEntry* ProjectList::FindFolder(const std::string& folder) const {
  const std::string wanted = Canonical(folder);
  for (const ProjectEntry& entry : entries_)
    if (Canonical(entry.folder) == wanted) return &entry;
  return nullptr;
}

const ProjectEntry& ProjectList::Join(const std::string& folder) {
  // A known folder returns early and the settings are not written.
  if (const ProjectEntry* known = FindFolder(folder)) return *known;
  std::vector<std::string> folders = settings_.Folders();
  folders.push_back(Canonical(folder));
  settings_.SetFolders(folders);
  Reload();
  return *FindFolder(folder);
}

std::string ProjectList::Last() const {
  const std::string last = settings_.Last();
  // A remembered folder that left the list, for example one deleted since, falls back to the
  // desktop folder.
  if (!last.empty() && FindFolder(last)) return FindFolder(last)->folder;
  return desktop_;
}

void ProjectList::SetLast(const std::string& folder) { settings_.SetLast(Canonical(folder)); }

std::string ProjectList::Choose(CommandLine& line) const {
  // --desktop without check becomes the last-used folder, as if it had been given.
  if (line.place == CommandLine::Place::Desktop && !line.check) {
    line.place = CommandLine::Place::Given;
    line.dataDir = Last();
    return {};
  }
  if (line.place != CommandLine::Place::Project) return {};
  const ProjectEntry* entry = FindName(line.project);
  if (!entry) {
    std::string known;
    // For example: "нет проекта «x»; известны: основной, a, b".
    for (const ProjectEntry& e : entries_) known += (known.empty() ? "" : ", ") + e.name;
    return "нет проекта «" + line.project + "»; известны: " + known;
  }
  line.place = CommandLine::Place::Given;
  line.dataDir = entry->folder;
  return {};
}

std::string ProjectList::ShownName(const ProjectEntry& entry) {
  std::string title = Trimmed(ProfileText(entry.folder, ProfileField::PName));
  if (title.empty()) title = entry.name;
  const std::string address = Trimmed(ProfileText(entry.folder, ProfileField::PURL));
  // A title "Shop" and address "shop.example" give "Shop — shop.example"; without an address the
  // result is "Shop".
  return address.empty() ? title : title + " — " + address;
}

}  // namespace tarvik
