#include "catalogue/CatalogueAppend.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "catalogue/CatalogueStore.h"
#include "catalogue/RecordIdFile.h"
#include "text/UniqueFd.h"
#include "text/WholeFile.h"

namespace tarvik {
namespace {

static_assert(CatalogueStore::kSavedCount == Catalogue::kColumnCount + 2);
constexpr int kCountFile = Catalogue::kColumnCount;
constexpr int kIdFile = Catalogue::kColumnCount + 1;

constexpr std::string_view kTitle = "tarvik catalogue append\n";
constexpr std::string_view kEnd = "end\n";

// One file's part of an append: bytes written at their places, then the file cut at `length`.
struct Piece {
  off_t offset = 0;
  std::string bytes;
};
struct Change {
  int file = 0;
  dev_t dev = 0;
  ino_t ino = 0;
  off_t length = 0;
  std::vector<Piece> pieces;
};

// The journal's text: a title line; per file "file dev inode length pieces", then per piece
// "offset size" and the piece's bytes; "end" last, so that a text cut short is known.
std::string JournalText(const std::vector<Change>& changes) {
  std::string text(kTitle);
  for (const Change& c : changes) {
    text += std::to_string(c.file) + "\t" + std::to_string(c.dev) + "\t" + std::to_string(c.ino) +
            "\t" + std::to_string(c.length) + "\t" + std::to_string(c.pieces.size()) + "\n";
    for (const Piece& p : c.pieces) {
      text += std::to_string(p.offset) + "\t" + std::to_string(p.bytes.size()) + "\n";
      text += p.bytes;
    }
  }
  text += kEnd;
  return text;
}

// A line of tab-separated decimal numbers.
bool TakeNumbers(std::string_view& text, std::vector<unsigned long long>& numbers, size_t count) {
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return false;
  const char* p = text.data();
  const char* const stop = p + end;
  numbers.clear();
  while (numbers.size() < count) {
    unsigned long long value = 0;
    const auto [next, error] = std::from_chars(p, stop, value);
    if (error != std::errc() || next == p) return false;
    numbers.push_back(value);
    p = next;
    if (numbers.size() < count) {
      if (p == stop || *p != '\t') return false;
      ++p;
    }
  }
  if (p != stop) return false;
  text.remove_prefix(end + 1);
  return true;
}

bool ParseJournal(std::string_view text, std::vector<Change>& changes) {
  if (text.substr(0, kTitle.size()) != kTitle) return false;
  text.remove_prefix(kTitle.size());
  std::vector<unsigned long long> n;
  while (text != kEnd) {
    if (!TakeNumbers(text, n, 5) || n[0] >= CatalogueStore::kSavedCount || n[4] > 4) return false;
    Change c;
    c.file = static_cast<int>(n[0]);
    c.dev = static_cast<dev_t>(n[1]);
    c.ino = static_cast<ino_t>(n[2]);
    c.length = static_cast<off_t>(n[3]);
    const size_t pieces = n[4];
    for (size_t i = 0; i < pieces; ++i) {
      if (!TakeNumbers(text, n, 2) || n[1] > text.size()) return false;
      c.pieces.push_back({static_cast<off_t>(n[0]), std::string(text.substr(0, n[1]))});
      text.remove_prefix(n[1]);
    }
    changes.push_back(std::move(c));
  }
  return !changes.empty();
}

bool WriteAt(int fd, std::string_view bytes, off_t offset) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
    offset += n;
  }
  return true;
}

// The change made on disk; doing it again gives the same bytes.
bool Apply(const std::string& path, const Change& c) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.get() < 0) return false;
  for (const Piece& p : c.pieces) {
    if (!WriteAt(fd.get(), p.bytes, p.offset)) return false;
  }
  return ::ftruncate(fd.get(), c.length) == 0 && ::fdatasync(fd.get()) == 0 && fd.Close();
}

// The file the journal was written for, still in place: same inode, and long enough that what
// stands before the journal's first write is still there.
bool Fits(const std::string& path, const Change& c) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_dev != c.dev || st.st_ino != c.ino) return false;
  for (const Piece& p : c.pieces) {
    if (st.st_size < p.offset) return false;
  }
  return true;
}

}  // namespace

bool CatalogueAppend::Stat(int file, OnDisk& disk) const {
  const std::string path = PathOf(CatalogueStore::kSavedNames[file]);
  struct stat st;
  // A link's target is replaced by a whole save, where the link says; that one stays the way.
  if (::lstat(path.c_str(), &st) != 0 || !UniqueFd::MayReplace(path, st)) return false;
  disk.dev = st.st_dev;
  disk.ino = st.st_ino;
  disk.size = st.st_size;
  disk.mtime = st.st_mtim;
  return true;
}

void CatalogueAppend::Written(const Catalogue& catalogue) { Remember(catalogue); }

void CatalogueAppend::Remember(const Catalogue& catalogue) {
  mark_ = 0;
  const int rows = catalogue.RowCount();
  if (rows < 2) return;
  for (int i = 0; i < kFiles; ++i) {
    if (!Stat(i, files_[i])) return;
  }
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    const off_t line = static_cast<off_t>(catalogue.Cell(c, rows - 1).size() + 2);
    if (files_[c].size < line) return;
    files_[c].lastLine = files_[c].size - line;
  }
  nextLine_ = RecordIdFile::NextLine(catalogue.NextId()).size();
  if (static_cast<size_t>(files_[kIdFile].size) < RecordIdFile::kNextLineAt + nextLine_) return;
  rows_ = rows;
  mark_ = catalogue.MarkWritten();
}

bool CatalogueAppend::Save(const Catalogue& catalogue, const std::string& countText,
                           const std::function<bool()>& stop) {
  if (mark_ == 0) return false;
  const int rows = catalogue.RowCount();
  if (rows < rows_ || catalogue.RowsKeptSince(mark_) < rows_ - 1) return false;
  // A longer "next" number would move every identity after it.
  const std::string nextLine = RecordIdFile::NextLine(catalogue.NextId());
  if (nextLine.size() != nextLine_) return false;

  std::vector<Change> changes(kFiles);
  for (int i = 0; i < kFiles; ++i) {
    OnDisk now;
    const OnDisk& then = files_[i];
    // Changed by anyone but this store since: what it knows of the file's bytes may be wrong.
    if (!Stat(i, now) || now.dev != then.dev || now.ino != then.ino || now.size != then.size ||
        now.mtime.tv_sec != then.mtime.tv_sec || now.mtime.tv_nsec != then.mtime.tv_nsec)
      return false;
    changes[i].file = i;
    changes[i].dev = now.dev;
    changes[i].ino = now.ino;
  }
  // An import's thousands of lines go whole: the journal would hold them all.
  size_t bytes = countText.size();
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    for (int row = rows_ - 1; row < rows && bytes <= kMaxBytes; ++row)
      bytes += catalogue.Cell(c, row).size() + 2;
  }
  if (bytes + 21 * static_cast<size_t>(rows - rows_) > kMaxBytes) return false;

  // Asked as a whole save asks: before each column file, then before anything is changed.
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    if (stop()) throw CatalogueStore::SaveStopped();
    std::string tail;
    for (int row = rows_ - 1; row < rows; ++row) {
      tail += catalogue.Cell(c, row);
      tail += "\r\n";
    }
    changes[c].length = files_[c].lastLine + static_cast<off_t>(tail.size());
    changes[c].pieces.push_back({files_[c].lastLine, std::move(tail)});
  }
  changes[kCountFile].length = static_cast<off_t>(countText.size());
  changes[kCountFile].pieces.push_back({0, countText});
  std::string ids;
  for (int row = rows_ - 1; row <= rows - 2; ++row) {
    ids += std::to_string(catalogue.IdOf(row));
    ids += '\n';
  }
  const off_t idsEnd = files_[kIdFile].size;
  changes[kIdFile].length = idsEnd + static_cast<off_t>(ids.size());
  changes[kIdFile].pieces.push_back({static_cast<off_t>(RecordIdFile::kNextLineAt), nextLine});
  changes[kIdFile].pieces.push_back({idsEnd, std::move(ids)});

  if (stop()) throw CatalogueStore::SaveStopped();
  // Nothing has changed yet: a journal that cannot be made leaves the save to the whole way,
  // which tells why the folder takes no file.
  if (WholeFile::Replace(PathOf(kJournal), JournalText(changes)) != WholeFile::Write::kOk)
    return false;
  mark_ = 0;  // until every file is as the journal says
  for (const Change& c : changes) {
    if (!Apply(PathOf(CatalogueStore::kSavedNames[c.file]), c))
      throw std::runtime_error(std::string("Cannot create file ") +
                               CatalogueStore::kSavedNames[c.file]);
  }
  ::unlink(PathOf(kJournal).c_str());
  UniqueFd::SyncDirectory(dataDir_);
  Remember(catalogue);
  return true;
}

void CatalogueAppend::FinishInterrupted() {
  const std::string journalPath = PathOf(kJournal);
  WholeFile journal;
  if (journal.ReadFrom(journalPath, 4 * kMaxBytes) != WholeFile::Read::kOk) return;
  mark_ = 0;
  std::vector<Change> changes;
  bool fits = ParseJournal(journal.View(), changes);
  for (const Change& c : changes)
    fits = fits && Fits(PathOf(CatalogueStore::kSavedNames[c.file]), c);
  if (fits) {
    for (const Change& c : changes) {
      if (!Apply(PathOf(CatalogueStore::kSavedNames[c.file]), c))
        throw std::runtime_error(std::string("Cannot create file ") +
                                 CatalogueStore::kSavedNames[c.file]);
    }
  }
  ::unlink(journalPath.c_str());
  UniqueFd::SyncDirectory(dataDir_);
}

}  // namespace tarvik
