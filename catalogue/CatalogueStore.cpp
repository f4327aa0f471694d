#include "catalogue/CatalogueStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/RecordIdFile.h"
#include "catalogue/Records.h"
#include "text/AnsiCodec.h"
#include "text/HugePages.h"
#include "text/TextRules.h"
#include "text/UniqueFd.h"
#include "text/WholeFile.h"

namespace tarvik {

const char* const CatalogueStore::kSavedNames[kSavedCount] = {
    "index.rtf", "url.rtf",   "type.rtf",  "zamet.rtf",
    "date.rtf",  "otvet.rtf", "count.rtf", RecordIdFile::kFileName};
const char* const CatalogueStore::kFileNames[kFileCount] = {
    "index.rtf", "url.rtf", "type.rtf", "zamet.rtf", "date.rtf", "otvet.rtf", "count.rtf"};

namespace {

constexpr int kCountFile = Catalogue::kColumnCount;

[[noreturn]] void Fail(const std::string& message) { throw std::runtime_error(message); }

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Column files of 10,000,000 records stay far below this; a bigger file is a mistake.
constexpr std::size_t kMaxFileSize = std::size_t{2} << 30;

// What a read of a catalogue file came to: true when read, false when it cannot be opened or is
// no regular file (errno tells why); a file too big or a failing read is thrown.
bool Outcome(WholeFile::Read read, const std::string& path) {
  switch (read) {
    case WholeFile::Read::kOk:
      return true;
    case WholeFile::Read::kCannotOpen:
      return false;
    case WholeFile::Read::kTooBig:
      Fail("Файл " + WholeFile::NameOf(path) + " слишком велик для каталога (больше 2 ГБ)");
    case WholeFile::Read::kReadError:
      break;
  }
  Fail("Stream read error");
}

// Reads a whole catalogue file (see Outcome).
bool ReadFile(WholeFile& file, const std::string& path) {
  return Outcome(file.ReadFrom(path, kMaxFileSize), path);
}

// As ReadFile, a piece at a time (see ColumnSplitter).
bool ReadFileInParts(WholeFile& file, const std::string& path,
                     const std::function<void(std::string_view part)>& part) {
  constexpr std::size_t kPartSize = 256 << 10;  // well inside a core's cache
  return Outcome(file.ReadInParts(path, kMaxFileSize, kPartSize, part), path);
}

std::string_view UpToNul(std::string_view text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  if (nul) text = text.substr(0, static_cast<const char*>(nul) - text.data());
  return text;
}

// Every lone CR and lone LF becomes CR LF, as a memo stores its lines.
std::string NormaliseLineEnds(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

// A column file's bytes as the column's `rows` cells, given a piece at a time: the text ends at
// its first NUL; lines end at CR LF, lone CR or lone LF; an empty line is stored as one space;
// lines beyond the last row are dropped, rows beyond the last line are empty. Each cell is made
// with its bytes at once while they are in the cache: at a million records neither the file nor
// the column fits in it, so every further pass over either would come from memory again. The
// column gets room to grow as Catalogue::SetRowCount leaves it.
class ColumnSplitter {
 public:
  explicit ColumnSplitter(size_t rows) : rows_(rows) {
    cells_.reserve(rows + rows / 4);
    AdviseHugePages(cells_.data(), cells_.capacity() * sizeof(std::string));
  }

  // `part` must be followed by a NUL (WholeFile's pieces are).
  void Add(std::string_view part) {
    const char* p = part.data();
    const char* const end = p + part.size();
    if (done_) return;
    if (afterCr_ && p < end && *p == '\n') ++p;  // the LF of a CR LF split between two pieces
    afterCr_ = false;
    while (p < end) {
      const char* const lineEnd = p + std::strcspn(p, "\r\n");  // stops at a NUL too
      if (lineEnd == end) {
        carry_.append(p, lineEnd);  // the line goes on in the next piece
        return;
      }
      if (*lineEnd == '\0') {
        carry_.append(p, lineEnd);
        Finish();
        return;
      }
      if (carry_.empty()) {
        if (lineEnd == p) {
          cells_.push_back(Catalogue::kPending);  // an empty line reads as one space
        } else {
          cells_.emplace_back(p, lineEnd);
        }
      } else {
        carry_.append(p, lineEnd);
        cells_.push_back(carry_);
        carry_.clear();
      }
      if (cells_.size() == rows_) {
        done_ = true;
        return;
      }
      p = lineEnd + 1;
      if (*lineEnd == '\r') {
        if (p == end) {
          afterCr_ = true;
        } else if (*p == '\n') {
          ++p;
        }
      }
    }
  }

  // The cells, once the whole file has been given.
  std::vector<std::string> Cells() {
    Finish();
    cells_.resize(rows_);
    return std::move(cells_);
  }

 private:
  // The text ends: a last line without its line end counts too.
  void Finish() {
    if (!done_ && !carry_.empty() && cells_.size() < rows_) cells_.push_back(carry_);
    carry_.clear();
    done_ = true;
  }

  const size_t rows_;
  std::vector<std::string> cells_;
  std::string carry_;     // the start of a line that goes on in the next piece
  bool afterCr_ = false;  // the last piece ended with the CR that ended a line
  bool done_ = false;     // a NUL or the last row reached: the rest is not read into cells
};

// A column file's text, a cell a line, given a piece of about kPieceSize bytes at a time: a
// column of a million cells is tens of megabytes, which as one string would be as much fresh
// memory again, filled and read once.
class ColumnText {
 public:
  explicit ColumnText(const std::vector<std::string>& cells) : cells_(cells) {}

  bool Next(std::string& piece) {
    if (next_ >= cells_.size()) return false;
    constexpr size_t kPieceSize = 1 << 20;
    piece.clear();
    piece.reserve(kPieceSize + 256);
    for (; next_ < cells_.size() && piece.size() < kPieceSize; ++next_) {
      piece += cells_[next_];
      piece += "\r\n";
    }
    return true;
  }

 private:
  const std::vector<std::string>& cells_;
  size_t next_ = 0;
};

// Names the temporary files of a save whose renames have begun.
const char* const kJournal = ".catalogue-save";

// Whether `name` is a temporary file this store makes for `file` (a name without directory): a
// dot, the name, ".tmp-" and WholeFile's random part, so that the journal's own begins with two
// dots.
bool IsTemporaryOf(const std::string& name, const std::string& file) {
  const std::string prefix = "." + file + ".tmp-";
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.find('/') == std::string::npos;
}

// Temporary files lie beside their targets (a linked file's target, wherever it is), so that
// rename() replaces each one atomically.
class PendingFiles {
 public:
  ~PendingFiles() {
    for (const auto& f : files_) ::unlink(f.temp.c_str());
  }

  // Creates and fills the temporary copy of `name`, its bytes given by `next` a piece at a time
  // (see WholeFile::WriteBesideUnflushed); throws the user's message on failure.
  void Add(const std::string& dir, const std::string& name,
           const std::function<bool(std::string& piece)>& next) {
    const std::string target = WholeFile::WriteTarget(dir + "/" + name);
    if (target.empty()) Fail("Cannot create file " + name);
    std::string temp;
    auto fd = std::make_unique<UniqueFd>();
    switch (WholeFile::WriteBesideUnflushed(target, next, temp, *fd)) {
      case WholeFile::Write::kOk:
        break;
      case WholeFile::Write::kCannotCreate:
        Fail("Cannot create file " + name);
      case WholeFile::Write::kWriteError:
        Fail("Stream write error");
    }
    // The disk has started on this file while the next one's text is made; SyncAll() then waits
    // for all of them at once, so that their block allocations can share one journal commit.
    files_.push_back({target, temp, std::move(fd)});
  }

  // Every temporary file on disk, before the journal may name them.
  void SyncAll() {
    for (auto& f : files_) {
      if (f.fd->get() < 0) continue;  // synced already
      if (::fsync(f.fd->get()) != 0 || !f.fd->Close()) Fail("Stream write error");
    }
  }

  // Once the journal names every finished temporary file, a save killed during the renames is
  // completed by the next load or save, so the seven files always come from one save.
  void Commit(const std::string& dir) {
    SyncAll();
    std::string journal;
    for (const auto& f : files_) journal += WholeFile::NameOf(f.temp) + "\n";
    if (WholeFile::Replace(dir + "/" + kJournal, journal) != WholeFile::Write::kOk)
      Fail("Stream write error");
  }

  void RenameAll(const std::string& dir, const char* const* names) {
    for (size_t i = 0; i < files_.size(); ++i) {
      if (::rename(files_[i].temp.c_str(), files_[i].target.c_str()) != 0) {
        // Some files are new already: the journal and the temporary files it names stay, so
        // that the next load or save finishes this save instead of leaving a mix of two.
        files_.clear();
        Fail(std::string("Cannot create file ") + names[i]);
      }
    }
    files_.clear();
    // No directory sync here: the journal and the temporary files it names are on disk already,
    // so a power loss before these renames reach the disk is finished by the next load.
    ::unlink((dir + "/" + kJournal).c_str());
  }

 private:
  struct File {
    std::string target;
    std::string temp;
    std::unique_ptr<UniqueFd> fd;  // open until SyncAll()
  };
  std::vector<File> files_;
};

// The count file's text as saved: its first line always gives the rows the column files get,
// so that a count which failed to load is not written back to fail every later start.
std::string CountTextToSave(const Catalogue& catalogue) {
  const std::string& memo = catalogue.CountText();
  const size_t lineEnd = memo.find_first_of("\r\n");
  const long rows = catalogue.RowCount() - 2;
  const auto records = TextRules::ParseInteger(std::string_view(memo).substr(0, lineEnd));
  if (records && *records == rows) return memo;
  std::string text = std::to_string(rows < 0 ? 0 : rows);
  text += lineEnd == std::string::npos ? std::string("\r\n") : memo.substr(lineEnd);
  return text;
}

}  // namespace

CatalogueStore::CatalogueStore(std::string dataDir)
    : dataDir_(dataDir.empty() ? std::string(".") : std::move(dataDir)), append_(dataDir_) {}

std::string CatalogueStore::PathOf(const std::string& name) const { return dataDir_ + "/" + name; }

bool CatalogueStore::CountFileExists() const {
  // Anything of that name counts: a FIFO or a directory is then refused by the load.
  struct stat st;
  return ::stat(PathOf(kFileNames[kCountFile]).c_str(), &st) == 0;
}

bool CatalogueStore::AnyColumnFileExists() const {
  for (int i = 0; i < Catalogue::kColumnCount; ++i) {
    struct stat st;
    if (::lstat(PathOf(kFileNames[i]).c_str(), &st) == 0) return true;
  }
  return false;
}

void CatalogueStore::SetupGrid(Catalogue& catalogue) {
  for (int c = 0; c < Catalogue::kColumnCount; ++c)
    catalogue.SetCell(c, 0, AnsiCodec::FromUtf8(Records::kTitles[c]));
}

void CatalogueStore::LoadCatalogue(Catalogue& catalogue) {
  loadAttempted_ = true;
  backupNeeded_ = false;
  // A load reads an empty line as one space, which a save writes back as " \r\n": the first
  // save after it goes whole, so that the files are always those a whole save writes.
  append_.Forget();
  FinishInterruptedSave();
  if (!CountFileExists()) {
    // Column files without a count are not read; the first save must not lose them.
    backupNeeded_ = AnyColumnFileExists();
    return;
  }
  // Until the last column is in, the grid holds less than the files do.
  backupNeeded_ = true;

  WholeFile bytes;
  if (!ReadFile(bytes, PathOf(kFileNames[kCountFile])))
    Fail(std::string("Cannot open file ") + kFileNames[kCountFile]);
  catalogue.SetCountText(NormaliseLineEnds(UpToNul(bytes.View())));

  const std::string& memo = catalogue.CountText();
  const std::string firstLine = memo.substr(0, memo.find('\r'));
  const auto parsed = TextRules::ParseInteger(firstLine);
  if (!parsed) Fail(TextRules::NotAnIntegerMessage(AnsiCodec::ToUtf8(firstLine)));
  const long records = *parsed;
  if (records < 0 || records > kMaxRecords)
    Fail("'" + AnsiCodec::ToUtf8(firstLine) + "' is not a valid record count (0 to " +
         std::to_string(kMaxRecords) + ")");

  // The columns are made aside and go into the grid together. When a file fails, the grid gets
  // the row count and the columns read before it, as if each had gone in as soon as it was read.
  const size_t rows = static_cast<size_t>(records) + 2;
  std::array<std::vector<std::string>, Catalogue::kColumnCount> columns;
  int c = 0;
  try {
    for (; c < Catalogue::kColumnCount; ++c) {
      ColumnSplitter splitter(rows);
      if (!ReadFileInParts(bytes, PathOf(kFileNames[c]),
                           [&](std::string_view part) { splitter.Add(part); }))
        Fail(std::string("Cannot open file ") + kFileNames[c]);
      columns[c] = splitter.Cells();
    }
  } catch (...) {
    catalogue.SetRowCount(static_cast<int>(rows));
    for (int done = 0; done < c; ++done) catalogue.ReplaceColumn(done, std::move(columns[done]));
    throw;
  }
  catalogue.ReplaceGrid(std::move(columns));
  backupNeeded_ = false;
  LoadIds(catalogue, records);
}

void CatalogueStore::LoadIds(Catalogue& catalogue, long records) {
  const std::string path = PathOf(RecordIdFile::kFileName);
  struct stat st;
  // Without the file (a folder of an earlier version) each record is known by its number, as
  // the answer log and the check's findings of that version name it.
  if (::lstat(path.c_str(), &st) != 0) return;
  WholeFile bytes;
  std::optional<RecordIdFile::Reading> reading;
  if (IsRegularFile(path) && ReadFile(bytes, path))
    reading = RecordIdFile::Parse(bytes.View(), static_cast<size_t>(records));
  if (!reading) {
    // Known by their numbers again, as without the file; new records still get identities above
    // any the file gave, so that no answer of a deleted record passes to a new one.
    notice_.emit(std::string("Файл ") + RecordIdFile::kFileName +
                 " не подходит к каталогу; ответы и проверки отнесены к записям по их номерам");
    catalogue.ReplaceIds(std::vector<RecordId>(catalogue.Ids()),
                         RecordIdFile::NextOf(bytes.View()));
    return;
  }
  std::vector<RecordId> ids;
  ids.reserve(reading->ids.size() + 2);
  ids.push_back(0);
  ids.insert(ids.end(), reading->ids.begin(), reading->ids.end());
  ids.push_back(reading->next);  // the trailing row's, which the next Add takes
  catalogue.ReplaceIds(std::move(ids), reading->next + 1);
}

void CatalogueStore::BackUpOldFiles(const std::function<void(const std::string&)>& tell) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

  std::string folder = std::string("catalogue-backup-") + stamp;
  for (int n = 2; ::mkdir(PathOf(folder).c_str(), 0777) != 0; ++n) {
    if (errno != EEXIST || n > 100)
      Fail("Не удалось создать папку «" + folder + "» для копии каталога; каталог не записан");
    folder = std::string("catalogue-backup-") + stamp + "-" + std::to_string(n);
  }

  const std::string folderPath = PathOf(folder);
  std::vector<std::string> copied;
  auto undo = [&] {
    for (const auto& path : copied) ::unlink(path.c_str());
    ::rmdir(folderPath.c_str());
  };
  WholeFile bytes;
  for (const char* name : kSavedNames) {
    const std::string from = PathOf(name);
    if (!IsRegularFile(from)) continue;
    const std::string to = folderPath + "/" + name;
    bool ok = false;
    bool read = false;
    int readError = 0;
    try {
      read = ReadFile(bytes, from);
      readError = errno;
    } catch (const std::runtime_error&) {
      readError = EIO;
    }
    if (read) {
      UniqueFd fd(::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
      if (fd.get() >= 0) copied.push_back(to);
      ok = fd.get() >= 0 && UniqueFd::WriteAll(fd.get(), bytes.View()) && ::fsync(fd.get()) == 0 &&
           fd.Close();
    } else if (readError == EACCES) {
      // Unreadable to us: a second name still keeps the old file when the save replaces it.
      ok = ::link(from.c_str(), to.c_str()) == 0;
      if (ok) copied.push_back(to);
    }
    if (!ok) {
      undo();
      Fail(std::string("Не удалось скопировать файл ") + name + " в папку «" + folder +
           "»; каталог не записан");
    }
  }
  UniqueFd::SyncDirectory(folderPath);
  UniqueFd::SyncDirectory(dataDir_);
  backupNeeded_ = false;
  tell("Прежние файлы каталога не удалось прочитать полностью; их копия сохранена в папке «" +
       folder + "»");
}

void CatalogueStore::SaveCatalogue(const Catalogue& catalogue) {
  SaveOffThread(
      catalogue, [this](const std::string& message) { notice_.emit(message); },
      [] { return false; });
}

void CatalogueStore::SaveOffThread(const Catalogue& catalogue,
                                   const std::function<void(const std::string&)>& tell,
                                   const std::function<bool()>& stop) {
  FinishInterruptedSave();
  if (!loadAttempted_) {
    // Nobody loaded: files found here would be overwritten unread.
    loadAttempted_ = true;
    backupNeeded_ = !CountFileExists() && AnyColumnFileExists();
  }
  if (backupNeeded_) BackUpOldFiles(tell);

  if (append_.Save(catalogue, CountTextToSave(catalogue), stop)) return;
  append_.Forget();  // until the whole save is in place
  PendingFiles pending;
  for (int c = 0; c < Catalogue::kColumnCount; ++c) {
    if (stop()) throw SaveStopped();
    ColumnText text(catalogue.ColumnCells(c));
    pending.Add(dataDir_, kFileNames[c], [&](std::string& piece) { return text.Next(piece); });
  }
  std::string count = CountTextToSave(catalogue);
  pending.Add(dataDir_, kFileNames[kCountFile], [&](std::string& piece) {
    if (count.empty()) return false;
    piece = std::move(count);
    count.clear();
    return true;
  });
  RecordIdFile::Text ids(catalogue);
  pending.Add(dataDir_, RecordIdFile::kFileName,
              [&](std::string& piece) { return ids.Next(piece); });
  pending.SyncAll();
  // The last moment the old files can simply stay: the temporary ones go with `pending`.
  if (stop()) throw SaveStopped();
  pending.Commit(dataDir_);
  pending.RenameAll(dataDir_, kSavedNames);
  append_.Written(catalogue);
}

void CatalogueStore::FinishInterruptedSave() {
  append_.FinishInterrupted();
  // Where each file's temporary copies lie: beside the file, or beside a link's target.
  std::string targets[kSavedCount];
  for (int i = 0; i < kSavedCount; ++i) targets[i] = WholeFile::WriteTarget(PathOf(kSavedNames[i]));

  const std::string journalPath = PathOf(kJournal);
  WholeFile journal;
  if (ReadFile(journal, journalPath)) {
    std::vector<std::string> temps;
    std::string_view text = journal.View();
    for (size_t end; (end = text.find('\n')) != std::string_view::npos; text.remove_prefix(end + 1))
      temps.emplace_back(text.substr(0, end));
    // Only names this store makes are followed: a foreign file here renames nothing.
    // An earlier version's journal names the seven files only.
    const int named = static_cast<int>(temps.size());
    bool ours = (named == kFileCount || named == kSavedCount) && text.empty();
    for (int i = 0; ours && i < named; ++i)
      ours = !targets[i].empty() && IsTemporaryOf(temps[i], WholeFile::NameOf(targets[i]));
    if (!ours) return;
    for (int i = 0; i < named; ++i) {
      const std::string temp = WholeFile::DirectoryOf(targets[i]) + "/" + temps[i];
      if (!IsRegularFile(temp)) continue;  // renamed before the interruption
      if (::rename(temp.c_str(), targets[i].c_str()) != 0)
        Fail(std::string("Cannot create file ") + kSavedNames[i]);
      if (WholeFile::DirectoryOf(targets[i]) != dataDir_)
        UniqueFd::SyncDirectory(WholeFile::DirectoryOf(targets[i]));
    }
    UniqueFd::SyncDirectory(dataDir_);
    ::unlink(journalPath.c_str());
  }
  // What an interrupted save left before its journal was complete is of no use any more.
  auto removeStrays = [](const std::string& dir, const std::vector<std::string>& files) {
    std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(dir.c_str()), ::closedir);
    if (!listing) return;
    std::vector<std::string> strays;
    while (const dirent* entry = ::readdir(listing.get())) {
      const std::string name = entry->d_name;
      bool stray = false;
      for (const std::string& file : files) stray = stray || IsTemporaryOf(name, file);
      if (stray) strays.push_back(name);
    }
    for (const auto& name : strays) ::unlink((dir + "/" + name).c_str());
  };
  std::vector<std::string> here = {kJournal, CatalogueAppend::kJournal};
  for (const char* file : kSavedNames) here.push_back(file);
  removeStrays(dataDir_, here);
  for (const std::string& target : targets) {
    if (target.empty() || target == PathOf(WholeFile::NameOf(target))) continue;
    removeStrays(WholeFile::DirectoryOf(target), {WholeFile::NameOf(target)});
  }
}

void CatalogueStore::CloseTimeWork(Catalogue& catalogue) {
  for (int row = 1; row < catalogue.RowCount(); ++row) {
    if (catalogue.Cell(Catalogue::kDate, row) == Catalogue::kDeclined)
      catalogue.SetCell(Catalogue::kDate, row, Catalogue::kPending);
  }
  SaveCatalogue(catalogue);
}

}  // namespace tarvik
