/*
 * Reads a data folder's keyring identifier from its PasswordStore id file and compares it across
 * the known projects. On request, it writes the folder a fresh identifier and stores its current
 * password under it. The identifier file is replaced before the password is stored, and is put
 * back if storing fails.
 */
#include "app/CopiedFolder.h"

#include <glib.h>

#include <optional>
#include <stdexcept>

#include "profile/PasswordStore.h"
#include "text/GlibPtr.h"
#include "text/WholeFile.h"

namespace tarvik {

namespace {

std::string IdPath(const std::string& folder) { return folder + "/" + PasswordStore::kIdFile; }

}  // namespace

std::string CopiedFolder::KeyringId(const std::string& folder) {
  WholeFile file;
  // Any result other than kOk, such as a missing file, gives "", which callers treat as no
  // identifier.
  if (file.ReadFrom(IdPath(folder), 4096) != WholeFile::Read::kOk) return {};
  std::string id(file.View());
  while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
  return g_uuid_string_is_valid(id.c_str()) ? id : std::string();
}

const ProjectEntry* CopiedFolder::SharesWith(const ProjectList& list, const std::string& folder) {
  const std::string id = KeyringId(folder);
  if (id.empty()) return nullptr;
  const std::string own = ProjectList::Canonical(folder);
  for (const ProjectEntry& entry : list.Entries()) {
    // Entries that resolve to the folder itself are skipped, so a project listed under another
    // spelling of its own path never matches itself.
    if (ProjectList::Canonical(entry.folder) == own) continue;
    if (KeyringId(entry.folder) == id) return &entry;
  }
  return nullptr;
}

void CopiedFolder::GiveOwnEntry(const std::string& folder, int timeoutMs) {
  PasswordStore passwords(folder, timeoutMs);
  // The password is read while the file still holds the old identifier, before that file is
  // replaced.
  const std::optional<Glib::ustring> password = passwords.Lookup();
  WholeFile old;
  if (old.ReadFrom(IdPath(folder), 4096) != WholeFile::Read::kOk)
    throw std::runtime_error(std::string("не читается файл ") + PasswordStore::kIdFile);
  const std::string oldId(old.View());
  GCharPtr fresh(g_uuid_string_random());
  if (WholeFile::Replace(IdPath(folder), std::string(fresh.get()) + "\n") != WholeFile::Write::kOk)
    throw std::runtime_error(std::string("не записан файл ") + PasswordStore::kIdFile);
  // With no password held there is nothing to move, and the new identifier alone is kept.
  if (!password) return;
  try {
    passwords.Store(*password);
  } catch (...) {
    // The old entry still holds the password: the folder goes back to it.
    WholeFile::Replace(IdPath(folder), oldId);
    throw;
  }
}

}  // namespace tarvik
