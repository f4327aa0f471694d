#pragma once

#include <glibmm/ustring.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarvik {

// What the keyring said about the project's password. A failure is not "no password": the
// caller must then leave the stored one alone.
struct PasswordLookup {
  enum class Outcome { kFound, kNone, kFailed };
  Outcome outcome = Outcome::kNone;
  Glib::ustring password;  // kFound
  std::string reason;      // kFailed: why, for the user (Russian or the Secret Service's words)
};

// The profile's password in the user's keyring (the freedesktop Secret Service, via libsecret):
// one entry per project, so that two data directories keep their own passwords.
//
// A project is named by a random identifier kept in project/keyring-id, written by the first
// Store, so that the entry follows the data directory when it is moved or renamed. A project
// without that file is looked up by the canonical path of its directory project, which is how
// entries were named before; the next Store moves such an entry to the identifier.
//
// The password is never written to any log.
class PasswordStore {
 public:
  static constexpr const char* kIdFile = "project/keyring-id";

  // `timeoutMs` bounds the synchronous calls: Lookup, Store, Clear.
  explicit PasswordStore(const std::string& dataDir, int timeoutMs = 5000);
  ~PasswordStore();
  PasswordStore(const PasswordStore&) = delete;
  PasswordStore& operator=(const PasswordStore&) = delete;

  // Starts a lookup whose answer `done` gets from the thread's default main context. It has no
  // time limit: a keyring that asks for its password on the screen waits for the person. `done`
  // is never called once the store is gone.
  void LookupAsync(std::function<void(const PasswordLookup&)> done);

  // The stored password, or nothing when there is none; bounded in time. Throws
  // std::runtime_error with the reason when the keyring cannot be read.
  std::optional<Glib::ustring> Lookup();

  // Replaces the project's entry (creating project/keyring-id first when there is none). Throws
  // std::runtime_error with a message for the user when the keyring cannot be written.
  void Store(const Glib::ustring& password);

  // Starts replacing the project's entry, as Store does; `done` gets, from the thread's default
  // main context, "" once the keyring holds the password, or else why it does not (for the
  // user). No time limit: a keyring that asks for its own password on the screen waits for the
  // person, and the window goes on meanwhile. A store asked for while another is under way
  // follows it, and supersedes any other waiting: only the newest one's `done` is called, and
  // none once the store is gone.
  void StoreAsync(const Glib::ustring& password, std::function<void(const std::string&)> done);

  // Removes the project's entry, if any. Throws std::runtime_error like Store.
  void Clear();

  // A catalogue record's own password, where a catalogue took another than the profile's: an
  // entry of its own kind, named by the project (as above) and the record's identity, which no
  // lookup of the project's password finds. Bounded in time like Lookup, Store and Clear, and
  // throwing as they do. A store in a folder without project/keyring-id makes it first, moving
  // the project's password to it, so that later stores of that password find the same name.
  void StoreRecord(std::uint64_t record, const Glib::ustring& password);
  std::optional<Glib::ustring> LookupRecord(std::uint64_t record);
  void ClearRecord(std::uint64_t record);

  const std::string& ProjectPath() const { return project_; }

 private:
  // The identifier from kIdFile: empty when there is none; throws when it cannot be read.
  std::string ReadId() const;
  // The key a store writes under, creating kIdFile when there is none (`migrating` then tells
  // that an entry under the path is to go). Throws with the reason when it cannot.
  struct StoreKey;
  StoreKey PrepareStore();
  void StartStore(const Glib::ustring& password, std::function<void(const std::string&)> done);
  void ClearKey(const char* name, const std::string& value, bool mustSucceed);

  std::string dataDir_;
  std::string project_;
  int timeoutMs_;
  struct Async;
  std::shared_ptr<Async> async_;
};

}  // namespace tarvik
