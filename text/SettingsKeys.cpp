/*
 * Holds the settings file's keys together with the exact bytes they came from, and is the one
 * place where the keys change. Load and Change both read the file and pass the result to Adopt,
 * which replaces keys, bytes, state and reason together and words the user's message. Change
 * rereads the file before each write and refuses one that is unreadable or write-protected. It
 * applies the edit to a copy and saves it, and takes the copy as the new keys only after the save.
 */
#include "text/SettingsKeys.h"

#include <sys/stat.h>

#include <stdexcept>
#include <utility>

#include "text/UniqueFd.h"
#include "text/WholeFile.h"

namespace tarvik {

SettingsKeys::SettingsKeys(std::string path) : file_(std::move(path)), keys_(g_key_file_new()) {}

void SettingsKeys::Load() {
  GKeyFilePtr keys;
  std::string reason, bytes;
  const SettingsFile::State state = file_.Load(keys, &reason, &bytes);
  Adopt(state, std::move(keys), std::move(bytes), reason);
}

void SettingsKeys::Adopt(SettingsFile::State state, GKeyFilePtr keys, std::string bytes,
                         const std::string& reason) {
  state_ = state;
  keys_ = std::move(keys);
  bytes_ = std::move(bytes);
  reason_ = reason;
  problem_.clear();
  // Only an unreadable file gets a message; a missing file is normal before the first change.
  if (state_ == SettingsFile::State::kUnreadable) {
    problem_ = "Файл настроек " + Path() + " не прочитан (" + reason_ +
               "); настройки взяты по умолчанию и не сохраняются, файл оставлен как есть. "
               "Исправьте или удалите этот файл";
  }
}

void SettingsKeys::Change(const std::function<void(GKeyFile*)>& change,
                          const std::string& unsaved) {
  GKeyFilePtr onDisk;
  std::string reason, bytes;
  const SettingsFile::State state = file_.Load(onDisk, &reason, &bytes);
  // Comparing bytes as well as state catches an edit made by hand or by another run. The newer
  // file is adopted first, so its keys survive this change.
  if (state != state_ || bytes != bytes_) Adopt(state, std::move(onDisk), std::move(bytes), reason);
  if (state_ == SettingsFile::State::kUnreadable) {
    // Writing over it would lose whatever the user keeps in it.
    throw std::runtime_error(unsaved + ": файл настроек " + Path() + " не прочитан (" + reason_ +
                             "): он испорчен или закрыт и оставлен как есть. Исправьте или "
                             "удалите этот файл");
  }
  struct stat st {};
  // The check runs only when stat succeeds. A non-regular file, or one with no write bit, is
  // refused before anything is written.
  if (state_ == SettingsFile::State::kRead && ::stat(Path().c_str(), &st) == 0 &&
      !UniqueFd::MayReplace(Path(), st)) {
    throw std::runtime_error(unsaved + ": файл настроек " + Path() + " только для чтения");
  }
  // A copy takes the change, so that the keys stay as the file has them when it cannot be written.
  gsize length = 0;
  // The copy is made by serialising and parsing again, so comments and unknown groups come along.
  GCharPtr before(g_key_file_to_data(keys_.get(), &length, nullptr));
  GKeyFilePtr next(g_key_file_new());
  g_key_file_load_from_data(next.get(), before.get(), length, G_KEY_FILE_KEEP_COMMENTS, nullptr);
  change(next.get());
  // A file the user keeps elsewhere (a folder of dotfiles) stays there: its link is kept.
  const std::string target = WholeFile::WriteTarget(Path());
  // An empty target means the path itself is written.
  SettingsFile(target.empty() ? Path() : target)
      .Save(next.get(), unsaved + ": файл настроек " + Path() + " не записан");
  // bytes_ is taken from the same serialisation Save wrote, so the next Change sees no difference
  // unless the file changed on disk.
  GCharPtr after(g_key_file_to_data(next.get(), &length, nullptr));
  // Reached only when Save did not throw, so a failure leaves keys_, bytes_ and state_ as they
  // were.
  state_ = SettingsFile::State::kRead;
  keys_ = std::move(next);
  bytes_.assign(after.get(), length);
}

}  // namespace tarvik
