#include "profile/ProfileStore.h"

#include <glib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <utility>

#include "profile/RtfReader.h"
#include "profile/RtfWriter.h"
#include "text/WholeFile.h"

namespace tarvik {
namespace {

// A profile field never comes near this; a bigger file (a mistake, or a device) must not take
// all memory.
constexpr std::size_t kMaxFileSize = 256u << 20;

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

ProfileStore::ProfileStore(std::string dataDir, PasswordStore& passwords)
    : dataDir_(std::move(dataDir)), passwords_(passwords) {}

void ProfileStore::LoadProfile(
    const std::function<void(ProfileField, const Glib::ustring&)>& setField) {
  struct stat st;
  if (::stat(PathOf(InfoOf(ProfileField::PURL).file).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return;
  filePassword_.reset();
  filePasswordRead_ = false;
  // Started first, so that a keyring asking for its own password on the screen waits while the
  // window comes up, and a file failing later does not leave the password unasked.
  LookUpPassword();
  for (const ProfileFieldInfo& info : ProfileFields()) {
    if (info.field == ProfileField::PPassword) {
      // An older version kept the password in this file; it is read until the next save moves
      // it into the keyring, and used while the keyring holds none.
      if (Exists(PathOf(info.file))) filePassword_ = Glib::ustring(ReadField(info));
      filePasswordRead_ = true;
      continue;
    }
    setField(info.field, Glib::ustring(ReadField(info)));
  }
}

void ProfileStore::LookUpPassword() {
  const unsigned lookup = ++lookup_;
  SetPasswordState(PasswordState::kPending);
  // A saved password still on its way would be missed, or found old: the lookup waits for it.
  if (passwordSaving_) {
    lookupAfterSave_ = true;
    return;
  }
  passwords_.LookupAsync(
      [this, lookup, alive = std::weak_ptr<int>(alive_)](const PasswordLookup& answer) {
        if (!alive.expired() && lookup == lookup_) PasswordAnswered(answer);
      });
}

void ProfileStore::PasswordAnswered(const PasswordLookup& answer) {
  using Outcome = PasswordLookup::Outcome;
  std::optional<Glib::ustring> text;
  std::string problem;
  if (answer.outcome == Outcome::kFound) {
    text = answer.password;
  } else {
    if (!filePasswordRead_ && Exists(PathOf(InfoOf(ProfileField::PPassword).file))) {
      // The load stopped before the password's turn; the old file is still wanted.
      try {
        filePassword_ = Glib::ustring(ReadField(InfoOf(ProfileField::PPassword)));
      } catch (const std::runtime_error& e) {
        problem = e.what();
      }
      filePasswordRead_ = problem.empty();
    }
    text = filePassword_;
    if (answer.outcome == Outcome::kFailed) problem = answer.reason;
  }
  if (text) password_.emit(*text);
  if (problem.empty()) {
    SetPasswordState(PasswordState::kReady);
  } else {
    SetPasswordState(PasswordState::kUnavailable, problem);
  }
}

void ProfileStore::SetPasswordState(PasswordState state, std::string problem) {
  passwordState_ = state;
  passwordProblem_ = std::move(problem);
  passwordStateChanged_.emit();
}

void ProfileStore::RetryPasswordLookup() {
  if (passwordState_ == PasswordState::kUnavailable) LookUpPassword();
}

void ProfileStore::SaveProfile(const std::function<Glib::ustring(ProfileField)>& getField) {
  for (const ProfileFieldInfo& info : ProfileFields()) {
    if (info.field != ProfileField::PPassword) {
      WriteField(info, RtfWriter::Write(getField(info.field).raw()));
      continue;
    }
    // A password that was never read is not the empty one: the stored one stays.
    if (passwordState_ != PasswordState::kReady) continue;
    // A keyring may ask for its own password first: the other fields do not wait for it, and
    // neither does the window.
    passwordSaving_ = true;
    passwords_.StoreAsync(getField(info.field),
                          [this, alive = std::weak_ptr<int>(alive_)](const std::string& problem) {
                            if (!alive.expired()) PasswordStored(problem);
                          });
  }
  RetryPasswordLookup();
}

void ProfileStore::PasswordStored(const std::string& problem) {
  passwordSaving_ = false;
  std::string outcome = problem;
  if (outcome.empty()) {
    // Once the keyring holds the password, no plain copy may stay behind.
    const char* file = InfoOf(ProfileField::PPassword).file;
    if (::unlink(PathOf(file).c_str()) != 0 && errno != ENOENT) {
      outcome = std::string("Пароль сохранён в хранилище паролей, но не удалён его прежний файл ") +
                file + " (" + g_strerror(errno) + ")";
    } else {
      filePassword_.reset();
    }
  }
  passwordSaved_.emit(outcome);
  if (lookupAfterSave_) {
    lookupAfterSave_ = false;
    LookUpPassword();
  }
}

std::string ProfileStore::ReadField(const ProfileFieldInfo& info) const {
  WholeFile file;
  switch (file.ReadFrom(PathOf(info.file), kMaxFileSize)) {
    case WholeFile::Read::kOk:
      break;
    case WholeFile::Read::kCannotOpen:
      throw std::runtime_error(std::string("Cannot open file ") + info.file);
    case WholeFile::Read::kReadError:
    case WholeFile::Read::kTooBig:
      throw std::runtime_error("Failed to Load Stream");
  }
  // An RTF document that cannot be read to its end is no plain text: its code is never shown.
  try {
    return RtfReader::FirstParagraph(file.View());
  } catch (const std::exception&) {
    throw std::runtime_error("Failed to Load Stream");
  }
}

// The file is replaced whole (a temporary file beside it, flushed, then renamed over it), so a
// crash or a full disk leaves either the old or the new document, never half of one. A link
// keeps pointing to the file it names, which gets the new document.
void ProfileStore::WriteField(const ProfileFieldInfo& info, const std::string& document) const {
  switch (WholeFile::Replace(PathOf(info.file), document)) {
    case WholeFile::Write::kOk:
      return;
    case WholeFile::Write::kCannotCreate:
      throw std::runtime_error(std::string("Cannot create file ") + info.file);
    case WholeFile::Write::kWriteError:
      throw std::runtime_error("Failed to Save Stream");
  }
}

}  // namespace tarvik
