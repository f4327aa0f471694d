#pragma once

#include <map>
#include <optional>
#include <string>

#include "catalogue/Catalogue.h"

namespace tarvik {

// The account the user has at a catalogue: the login and e-mail given there, and whether its
// password is one of its own (kept in the keyring under the record, never here) rather than the
// profile's.
struct CatalogueAccount {
  std::string login, email;  // UTF-8, one line each
  bool ownPassword = false;

  bool Empty() const { return login.empty() && email.empty() && !ownPassword; }
  bool operator==(const CatalogueAccount& o) const {
    return login == o.login && email == o.email && ownPassword == o.ownPassword;
  }
};

// The accounts of the catalogue's records, in accounts.tsv of the data folder: one line per
// record, UTF-8, tab-separated: the record's identity, the login, the e-mail, and "own" when the
// password is the record's own. Known by identity, so an account follows its record through
// deletions of others, undo and restarts. Replaced whole at each change, so a kill leaves the old
// file or the new one. No password is ever written here.
class CatalogueAccounts {
 public:
  static constexpr const char* kFileName = "accounts.tsv";
  // Longer texts are cut: a login or an address of this length is no one's.
  static constexpr std::size_t kMaxText = 254;

  explicit CatalogueAccounts(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // Reads the file. Returns what the user should know ("" when nothing): a file that cannot be
  // read, or how many damaged lines were passed over. A missing file is no accounts.
  std::string Load();

  // The record's account; nothing when none is kept.
  std::optional<CatalogueAccount> Find(RecordId id) const;

  // Keeps `account` for the record (an empty one forgets it) and replaces the file. Texts get
  // their line breaks and tabs as spaces, are trimmed and cut to kMaxText. Throws
  // std::runtime_error with the reason when the file cannot be written; then nothing changed.
  void Keep(RecordId id, CatalogueAccount account);

  // A text as it is kept: one line, no tab, valid UTF-8, trimmed, at most kMaxText bytes.
  static std::string Clean(const std::string& text);

  static std::string Format(RecordId id, const CatalogueAccount& account);
  static std::optional<std::pair<RecordId, CatalogueAccount>> Parse(const std::string& line);

 private:
  std::string path_;
  std::map<RecordId, CatalogueAccount> accounts_;
};

}  // namespace tarvik
