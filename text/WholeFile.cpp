/*
 * Reads a regular file whole into a buffer kept between reads, or piece by piece through it, once
 * Open has refused anything but a regular file within the size limit. Writing goes through
 * WriteBesideWith, which fills a temporary file beside the target, with the target's permission
 * bits, by a callback. WriteBeside adds fsync and close. Replace resolves links first and ends
 * with a rename over the target. On each failure the temporary file is removed.
 */
#include "text/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "text/UniqueFd.h"

namespace tarvik {
namespace {

mode_t NewFileMode() {
  // The process's umask can only be read by setting it; this happens once, at the first save,
  // before anything else could depend on it.
  static const mode_t mode = [] {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
  }();
  return mode;
}

}  // namespace

std::string WholeFile::DirectoryOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // "list.txt" gives ".", "/list.txt" gives "/", and "a/b/list.txt" gives "a/b".
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string WholeFile::NameOf(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

void WholeFile::Reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  std::unique_ptr<char[]> bigger(new char[capacity]);
  if (size_) std::memcpy(bigger.get(), data_.get(), size_);
  data_ = std::move(bigger);
  capacity_ = capacity;
}

WholeFile::Read WholeFile::Open(const std::string& path, std::size_t maxSize, UniqueFd& fd,
                                std::size_t& size) {
  // Non-blocking, so that a FIFO of that name cannot hang the caller in open().
  fd.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return Read::kCannotOpen;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return Read::kCannotOpen;
  // errno is set here so that the caller's errno tells why, instead of holding an unrelated value.
  if (!S_ISREG(st.st_mode)) {
    errno = ENODEV;
    return Read::kCannotOpen;
  }
  // The limit is checked before any buffer is reserved, so a huge file costs no memory.
  if (static_cast<std::size_t>(st.st_size) > maxSize) return Read::kTooBig;
  size = static_cast<std::size_t>(st.st_size);
  return Read::kOk;
}

WholeFile::Read WholeFile::ReadFrom(const std::string& path, std::size_t maxSize) {
  // size_ is emptied first, so every failure below leaves View() empty.
  size_ = 0;
  UniqueFd fd;
  std::size_t fileSize = 0;
  const Read opened = Open(path, maxSize, fd, fileSize);
  if (opened != Read::kOk) return opened;
  // One byte is kept spare. A 100-byte file fills 100 of 101 bytes, and the next read returns 0
  // into the spare byte, so an unchanged file ends without a doubling.
  Reserve(fileSize + 1);
  for (;;) {
    if (size_ == capacity_) Reserve(capacity_ * 2);  // the file grew meanwhile
    const ssize_t n = ::read(fd.get(), data_.get() + size_, capacity_ - size_);
    if (n < 0) {
      if (errno == EINTR) continue;
      size_ = 0;
      return Read::kReadError;
    }
    if (n == 0) break;
    size_ += static_cast<std::size_t>(n);
    if (size_ > maxSize) {
      size_ = 0;
      return Read::kTooBig;
    }
  }
  return Read::kOk;
}

WholeFile::Read WholeFile::ReadInParts(const std::string& path, std::size_t maxSize,
                                       std::size_t partSize,
                                       const std::function<void(std::string_view part)>& part) {
  size_ = 0;
  UniqueFd fd;
  std::size_t fileSize = 0;
  const Read opened = Open(path, maxSize, fd, fileSize);
  if (opened != Read::kOk) return opened;
  // One byte more for the NUL written after each piece.
  Reserve(partSize + 1);
  std::size_t total = 0;
  for (;;) {
    // Each read overwrites the buffer from its start, so a part is valid only during its own call.
    const ssize_t n = ::read(fd.get(), data_.get(), partSize);
    if (n < 0) {
      if (errno == EINTR) continue;
      return Read::kReadError;
    }
    if (n == 0) return Read::kOk;
    total += static_cast<std::size_t>(n);
    if (total > maxSize) return Read::kTooBig;  // the file grew meanwhile
    data_[n] = '\0';
    part(std::string_view(data_.get(), static_cast<std::size_t>(n)));
  }
}

std::string WholeFile::WriteTarget(const std::string& path) {
  std::string target = path;
  // As many links as the kernel itself follows.
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    // A path that is missing, or that exists and is no link, is the target; so a link to a missing
    // file gives that file's name.
    if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
    // A link's st_size is its length; where it reads 0, a 256-byte buffer is tried. The extra byte
    // shows truncation, since a result that fills the buffer returns empty.
    std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0 || static_cast<std::size_t>(n) >= link.size()) return {};
    link.resize(static_cast<std::size_t>(n));
    // A relative link is read from the link's own directory: "dir/a" pointing at "b" gives
    // "dir/b".
    target = link.front() == '/' ? link : DirectoryOf(target) + "/" + link;
  }
  return {};
}

WholeFile::Write WholeFile::WriteBesideUnflushed(const std::string& target, std::string_view bytes,
                                                 std::string& tempPath, UniqueFd& fd) {
  return WriteBesideWith(
      target, [&](int file) { return UniqueFd::WriteAll(file, bytes); }, tempPath, fd);
}

WholeFile::Write WholeFile::WriteBesideUnflushed(
    const std::string& target, const std::function<bool(std::string& piece)>& next,
    std::string& tempPath, UniqueFd& fd) {
  std::string piece;
  return WriteBesideWith(
      target,
      [&](int file) {
        while (next(piece)) {
          if (!UniqueFd::WriteAll(file, piece)) return false;
        }
        return true;
      },
      tempPath, fd);
}

WholeFile::Write WholeFile::WriteBesideWith(const std::string& target,
                                            const std::function<bool(int fd)>& write,
                                            std::string& tempPath, UniqueFd& fd) {
  fd.Reset(-1);
  mode_t mode = NewFileMode();
  struct stat st;
  if (::stat(target.c_str(), &st) == 0) {
    if (!UniqueFd::MayReplace(target, st)) return Write::kCannotCreate;
    // The replacement keeps the old file's permission bits, set-id and sticky bits included.
    mode = st.st_mode & 07777;
  } else if (errno != ENOENT) {
    return Write::kCannotCreate;  // a target that cannot be looked at may not be replaced
  }
  // The temporary file lives in the target's directory, so the later rename stays within one file
  // system. "data/list.txt" gives "data/.list.txt.tmp-XXXXXX", with the X's filled in by mkostemp.
  std::string temp = DirectoryOf(target) + "/." + NameOf(target) + ".tmp-XXXXXX";
  fd.Reset(::mkostemp(temp.data(), O_CLOEXEC));
  if (fd.get() < 0) return Write::kCannotCreate;
  // mkostemp creates the file with mode 0600, hence the fchmod before any content is written.
  if (::fchmod(fd.get(), mode) != 0 || !write(fd.get())) {
    fd.Reset(-1);
    ::unlink(temp.c_str());
    return Write::kWriteError;
  }
  ::sync_file_range(fd.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
  tempPath = std::move(temp);
  return Write::kOk;
}

WholeFile::Write WholeFile::WriteBeside(const std::string& target, std::string_view bytes,
                                        std::string& tempPath) {
  UniqueFd fd;
  std::string temp;
  const Write written = WriteBesideUnflushed(target, bytes, temp, fd);
  if (written != Write::kOk) return written;
  // The file is flushed before it is closed, and both results are checked, because a write error
  // may surface at either step.
  const bool flushed = ::fsync(fd.get()) == 0;
  if (!fd.Close() || !flushed) {
    ::unlink(temp.c_str());
    return Write::kWriteError;
  }
  tempPath = std::move(temp);
  return Write::kOk;
}

WholeFile::Write WholeFile::Replace(const std::string& path, std::string_view bytes) {
  const std::string target = WriteTarget(path);
  if (target.empty()) return Write::kCannotCreate;
  std::string temp;
  const Write written = WriteBeside(target, bytes, temp);
  if (written != Write::kOk) return written;
  // rename replaces the target in one step, so readers see either the old file or the new one.
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return Write::kCannotCreate;
  }
  UniqueFd::SyncDirectory(DirectoryOf(target));
  return Write::kOk;
}

void WholeFile::EachLine(const std::function<void(std::string& line)>& each) const {
  const std::string_view text = View();
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(at, end - at));
    // A last line without an LF is still given. Text ending in an LF gives no empty line after it,
    // while an empty line inside is given empty. `each` gets a copy that it may change.
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    each(line);
  }
}

}  // namespace tarvik
