#include "profile/ProfileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "profile/RtfReader.h"
#include "profile/RtfWriter.h"
#include "text/UniqueFd.h"

namespace tarvik {
namespace {

// A profile field never comes near this; a bigger file (a mistake, or a device) must not take
// all memory.
constexpr std::size_t kMaxFileSize = 256u << 20;

mode_t NewFileMode() {
  // The process's umask can only be read by setting it; the program does this once, at its first
  // save, before anything else could depend on it.
  static const mode_t mode = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

std::string DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

ProfileStore::ProfileStore(std::string dataDir, PasswordStore& passwords)
    : dataDir_(std::move(dataDir)), passwords_(passwords) {}

void ProfileStore::LoadProfile(
    const std::function<void(ProfileField, const Glib::ustring&)>& setField) {
  struct stat st;
  if (::stat(PathOf(InfoOf(ProfileField::PURL).file).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
    return;
  for (const ProfileFieldInfo& info : ProfileFields()) {
    if (info.field == ProfileField::PPassword) {
      if (auto password = passwords_.Lookup()) {
        setField(info.field, *password);
        continue;
      }
      // An older version kept the password in this file; it is read until the next save moves
      // it into the keyring.
      if (::stat(PathOf(info.file).c_str(), &st) != 0 && errno == ENOENT) continue;
    }
    setField(info.field, Glib::ustring(ReadField(info)));
  }
}

void ProfileStore::SaveProfile(const std::function<Glib::ustring(ProfileField)>& getField) {
  for (const ProfileFieldInfo& info : ProfileFields()) {
    if (info.field != ProfileField::PPassword) {
      WriteField(info, RtfWriter::Write(getField(info.field).raw()));
      continue;
    }
    passwords_.Store(getField(info.field));
    // Once the keyring holds the password, no plain copy may stay behind.
    if (::unlink(PathOf(info.file).c_str()) != 0 && errno != ENOENT)
      throw std::runtime_error(std::string("Cannot delete file ") + info.file);
  }
}

std::string ProfileStore::ReadField(const ProfileFieldInfo& info) const {
  const std::string cannotOpen = std::string("Cannot open file ") + info.file;
  // Non-blocking, so that a FIFO of that name cannot hang the start.
  UniqueFd fd(::open(PathOf(info.file).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) throw std::runtime_error(cannotOpen);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) throw std::runtime_error(cannotOpen);

  std::string bytes;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 || bytes.size() + static_cast<std::size_t>(n) > kMaxFileSize)
      throw std::runtime_error("Failed to Load Stream");
    if (n == 0) break;
    bytes.append(buf, static_cast<std::size_t>(n));
  }
  try {
    return RtfReader::FirstParagraph(bytes);
  } catch (const std::exception&) {
    // What RTF cannot make sense of is taken as plain text, as other editors do.
  }
  try {
    return RtfReader::FirstLine(bytes);
  } catch (const std::exception&) {
    throw std::runtime_error("Failed to Load Stream");
  }
}

// The file is replaced whole (a temporary file beside it, flushed, then renamed over it), so a
// crash or a full disk leaves either the old or the new document, never half of one.
void ProfileStore::WriteField(const ProfileFieldInfo& info, const std::string& document) const {
  const std::string cannotCreate = std::string("Cannot create file ") + info.file;
  std::string target = PathOf(info.file);
  struct stat st;
  if (::lstat(target.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // Replace what the link points to, not the link.
    if (char* real = ::realpath(target.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  mode_t mode = NewFileMode();
  if (::stat(target.c_str(), &st) == 0) {
    if (!UniqueFd::MayReplace(target, st)) throw std::runtime_error(cannotCreate);
    mode = st.st_mode & 07777;
  }

  std::string temp = DirectoryOf(target) + "/." + BaseOf(target) + ".XXXXXX";
  UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) throw std::runtime_error(cannotCreate);
  const bool written = ::fchmod(fd.get(), mode) == 0 && UniqueFd::WriteAll(fd.get(), document) &&
                       ::fsync(fd.get()) == 0;
  if (!fd.Close() || !written) {
    ::unlink(temp.c_str());
    throw std::runtime_error("Failed to Save Stream");
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    throw std::runtime_error(cannotCreate);
  }
  UniqueFd::SyncDirectory(DirectoryOf(target));
}

}  // namespace tarvik
