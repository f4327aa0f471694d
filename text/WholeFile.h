#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "text/UniqueFd.h"

namespace tarvik {

// Whole files for the stores: a read that never blocks and never takes all memory, and a
// replacement that leaves either the old or the new content, never half of one.
//
// Symbolic links are kept: replacing a link replaces the file it points to, so a file that the
// user keeps elsewhere (a synchronised folder, another disk) stays where it is.
class WholeFile {
 public:
  enum class Read { kOk, kCannotOpen, kReadError, kTooBig };
  enum class Write { kOk, kCannotCreate, kWriteError };

  // Reads the whole of the regular file `path`, at most `maxSize` bytes. A FIFO, a device, a
  // directory or a missing file is kCannotOpen at once (errno tells why; ENODEV for what is not a
  // regular file). The buffer is kept from one read to the next.
  Read ReadFrom(const std::string& path, std::size_t maxSize);
  std::string_view View() const { return {data_.get(), size_}; }
  // Each line of what was read, without its line end (LF or CRLF): the side files' records.
  void EachLine(const std::function<void(std::string& line)>& each) const;

  // As ReadFrom, but the file goes to `part` a piece of at most `partSize` bytes at a time, each
  // followed by a NUL, through one buffer of that size: a file of tens of megabytes then passes
  // through the processor's cache instead of into memory and back. `part` may have been given
  // the file's first pieces before a failure. View() is empty afterwards.
  Read ReadInParts(const std::string& path, std::size_t maxSize, std::size_t partSize,
                   const std::function<void(std::string_view part)>& part);

  // Where a write to `path` lands: the final target of a symbolic link (which need not exist),
  // otherwise `path` itself. Empty when the links go round in a loop.
  static std::string WriteTarget(const std::string& path);

  // Writes `bytes` to a new file beside `target`, named "." + its name + ".tmp-" + six random
  // characters, flushed to disk, with the permission bits of `target` (or those of a new file
  // when there is none yet). Refuses a target that exists but may not be replaced (read-only, not
  // a regular file). On success `tempPath` names the new file; on failure nothing is left.
  static Write WriteBeside(const std::string& target, std::string_view bytes,
                           std::string& tempPath);

  // As WriteBeside, but the new file is left open in `fd` and not flushed: the disk is only
  // started on it, so that a caller writing several files can flush them together (fsync, then
  // close each), their writes overlapping. On failure nothing is left and `fd` is closed.
  static Write WriteBesideUnflushed(const std::string& target, std::string_view bytes,
                                    std::string& tempPath, UniqueFd& fd);
  // The same with the bytes made a piece at a time: `next` puts the next piece into its string
  // (the same string each time, so its room is reused) and gives false once there is none. A file
  // of tens of megabytes is then never held whole beside what it is made from.
  static Write WriteBesideUnflushed(const std::string& target,
                                    const std::function<bool(std::string& piece)>& next,
                                    std::string& tempPath, UniqueFd& fd);

  // Replaces `path` (its link's target when it is a link) by `bytes`: WriteBeside, then a rename
  // over the target and a sync of its directory.
  static Write Replace(const std::string& path, std::string_view bytes);

  static std::string DirectoryOf(const std::string& path);
  static std::string NameOf(const std::string& path);

 private:
  void Reserve(std::size_t capacity);
  // Opens `path` for ReadFrom and ReadInParts: a regular file of at most `maxSize` bytes.
  static Read Open(const std::string& path, std::size_t maxSize, UniqueFd& fd, std::size_t& size);
  // WriteBesideUnflushed with the new file's content written by `write` (false: it failed).
  static Write WriteBesideWith(const std::string& target, const std::function<bool(int fd)>& write,
                               std::string& tempPath, UniqueFd& fd);

  // Not zero-filled first: catalogue columns are tens of megabytes.
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace tarvik
