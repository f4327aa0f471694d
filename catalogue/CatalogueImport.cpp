#include "catalogue/CatalogueImport.h"

#include <array>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "catalogue/AddressList.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/SiteAddress.h"
#include "text/AnsiCodec.h"
#include "text/HugePages.h"

namespace tarvik {
namespace {

bool IsAscii(const std::string& text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0' || c == '\r' || c == '\n') return false;
  }
  return true;
}

// Characters of UTF-8 text: the bytes that do not continue a character.
size_t CharacterCount(const std::string& utf8) {
  size_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// The start of `text`, at most `bytes` long and cut before a character's continuation bytes.
std::string StartOf(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return std::string(text);
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80) --bytes;
  return std::string(text.substr(0, bytes)) + "…";
}

}  // namespace

const std::string& CatalogueImport::CellOf(const std::string& utf8, const char* boxName,
                                           Cached& cached) {
  // Most rows of a list repeat the type and the notes of the row before, and most texts are
  // ASCII: neither needs the code-page converter, which costs more than all the rest of a row.
  if (utf8 == cached.utf8) return cached.cell;
  cached.cell = IsAscii(utf8) ? utf8 : CatalogueEntry::ToCell(utf8, boxName);
  cached.utf8 = utf8;
  return cached.cell;
}

CatalogueImport::CatalogueImport(const Catalogue& catalogue, const CatalogueIndex& index,
                                 std::vector<std::string> addressesUtf8,
                                 const std::string& typeUtf8)
    : catalogue_(catalogue),
      index_(index),
      addresses_(std::move(addressesUtf8)),
      total_(addresses_.size()),
      typeCell_(CatalogueEntry::ToCell(typeUtf8, "Тип")) {}

CatalogueImport::CatalogueImport(const Catalogue& catalogue, const CatalogueIndex& index,
                                 std::string listUtf8, bool csvFile, const std::string& typeUtf8)
    : catalogue_(catalogue),
      index_(index),
      text_(std::move(listUtf8)),
      reader_(std::make_unique<ListReader>(text_, csvFile)),
      header_(reader_->Header()),
      separator_(reader_->Separator()),
      total_(ListReader::CountLines(text_)),
      typeCell_(CatalogueEntry::ToCell(typeUtf8, "Тип")) {}

CatalogueImport::~CatalogueImport() = default;

size_t CatalogueImport::Checked() const {
  if (done_) return total_;
  if (reader_) return std::min(total_, static_cast<size_t>(reader_->LinesRead()));
  return next_;
}

std::string CatalogueImport::ReleaseList() {
  reader_.reset();
  header_.clear();
  separator_ = 0;
  done_ = true;
  return std::move(text_);
}

std::string CatalogueImport::Header() const { return header_; }

char CatalogueImport::Separator() const { return separator_; }

bool CatalogueImport::NextRow(ListReader::Row& row) {
  if (reader_) return reader_->Next(row);
  if (next_ >= addresses_.size()) return false;
  row.line = static_cast<int>(next_) + 1;
  row.address = addresses_[next_];
  row.source = addresses_[next_];
  row.type.clear();
  row.notes.clear();
  ++next_;
  return true;
}

bool CatalogueImport::Check(size_t count) {
  if (urls_.capacity() == 0 && total_ > 0) {
    // Address space only: pages are touched as rows are accepted, large ones where the kernel
    // has them.
    urls_.reserve(total_);
    lines_.reserve(total_);
    typeOf_.reserve(total_);
    notesOf_.reserve(total_);
    AdviseHugePages(urls_.data(), urls_.capacity() * sizeof(std::string));
    AdviseHugePages(lines_.data(), lines_.capacity() * sizeof(int));
    AdviseHugePages(typeOf_.data(), typeOf_.capacity() * sizeof(uint32_t));
    AdviseHugePages(notesOf_.data(), notesOf_.capacity() * sizeof(uint32_t));
  }
  if (slots_.empty() && !done_) MakeSlots();
  while (count > 0 && !done_) {
    size_t read = 0;
    for (; read < std::min(count, kAhead); ++read) {
      if (!NextRow(ahead_[read].row)) {
        done_ = true;
        break;
      }
      KeyRow(ahead_[read]);
    }
    // In the list's order, so that a repeat names the earlier line and refusals stay in order.
    for (size_t i = 0; i < read; ++i) CheckRow(ahead_[i]);
    count -= read;
  }
  return done_;
}

void CatalogueImport::KeyRow(Ahead& ahead) {
  ahead.key.clear();
  ahead.tooLong =
      ahead.row.address.size() > kMaxAddress && CharacterCount(ahead.row.address) > kMaxAddress;
  if (ahead.row.address.empty() || ahead.tooLong) return;
  ahead.address = AddressList::WithScheme(ahead.row.address);
  SiteAddress::WebAddressKey(ahead.address, ahead.key);
  if (ahead.key.empty()) return;
  ahead.hash = std::hash<std::string>()(ahead.key);
  __builtin_prefetch(&slots_[ahead.hash & (slots_.size() - 1)]);
}

void CatalogueImport::Refuse(const ListReader::Row& row, std::string reason) {
  ++result_.refusedCount;
  if (result_.refused.size() >= kMaxListed) return;
  // A row of megabytes is told by its start: the list of refusals is read by a person.
  const bool whole = row.source.size() <= kMaxAddress;
  result_.refused.push_back({row.line, whole ? std::string(row.source) : StartOf(row.source, 200),
                             std::move(reason), whole});
}

void CatalogueImport::CheckRow(Ahead& ahead) {
  const ListReader::Row& row = ahead.row;
  if (row.address.empty()) return Refuse(row, "нет адреса");
  if (ahead.tooLong) {
    return Refuse(row, "адрес длиннее " + std::to_string(kMaxAddress) + " знаков: в нём " +
                           std::to_string(CharacterCount(row.address)));
  }
  std::string& address = ahead.address;
  const std::string& key = ahead.key;
  if (key.empty()) return Refuse(row, "не адрес http:// или https://");
  const uint64_t hash = ahead.hash;
  const bool ascii = IsAscii(address);
  if (!ascii) {
    if (auto bad = AnsiCodec::FirstUnencodable(address))
      return Refuse(row, "символ «" + *bad + "» нельзя сохранить в каталоге");
  }
  static const std::string kNoNotes;
  const std::string* type = &typeCell_;
  const std::string* notes = &kNoNotes;
  try {
    if (!row.type.empty()) type = &CellOf(row.type, "Тип", lastType_);
    if (!row.notes.empty()) notes = &CellOf(row.notes, "Заметки", lastNotes_);
  } catch (const std::runtime_error& e) {
    lastType_ = lastNotes_ = Cached();
    return Refuse(row, e.what());
  }
  if (const auto record = index_.FindKey(key, hash)) {
    ++result_.present;
    if (result_.repeats.size() < kMaxListed)
      result_.repeats.push_back({row.line, address, *record, 0});
    return;
  }
  if (const int earlier = EarlierLine(key, hash)) {
    ++result_.repeated;
    if (result_.repeats.size() < kMaxListed)
      result_.repeats.push_back({row.line, address, 0, earlier});
    return;
  }
  // The cells' places first: they copy from the cached cells, which the next row may change.
  typeOf_.push_back(CellIndex(*type, typeOf_));
  notesOf_.push_back(CellIndex(*notes, notesOf_));
  urls_.push_back(ascii ? std::move(address) : AnsiCodec::FromUtf8(address));
  lines_.push_back(row.line);
  if (row.extraColumns) {
    ++result_.extraCount;
    if (result_.extra.size() < kMaxListed)
      result_.extra.push_back({row.line, StartOf(row.source, kMaxAddress)});
  }
}

uint32_t CatalogueImport::CellIndex(const std::string& cell, const std::vector<uint32_t>& of) {
  if (!of.empty() && cells_[of.back()] == cell) return of.back();
  cells_.push_back(cell);
  return static_cast<uint32_t>(cells_.size() - 1);
}

void CatalogueImport::MakeSlots() {
  // Room for every line of the list at once: no growing while a million rows go in.
  size_t slots = 1024;
  while (slots < total_ * 2) slots *= 2;
  // Large pages before the first touch: each look-up lands anywhere in the table.
  slots_.reserve(slots);
  AdviseHugePages(slots_.data(), slots * sizeof(uint64_t));
  slots_.assign(slots, 0);
}

int CatalogueImport::EarlierLine(const std::string& key, uint64_t hash) {
  if ((used_ + 1) * 2 > slots_.size()) {
    // Doubling keeps the table at most half full; a slot's place comes from its row's key.
    std::vector<uint64_t> grown(slots_.size() * 2, 0);
    const size_t mask = grown.size() - 1;
    for (const uint64_t slot : slots_) {
      if (!slot) continue;
      const uint32_t accepted = static_cast<uint32_t>(slot) - 1;
      SiteAddress::CellKey(urls_[accepted], storedKey_);
      size_t s = std::hash<std::string>()(storedKey_) & mask;
      while (grown[s]) s = (s + 1) & mask;
      grown[s] = slot;
    }
    slots_ = std::move(grown);
  }
  const uint64_t tag = hash >> 32 << 32;
  const size_t mask = slots_.size() - 1;
  size_t s = hash & mask;
  for (; slots_[s]; s = (s + 1) & mask) {
    if ((slots_[s] & ~uint64_t{0xFFFFFFFF}) != tag) continue;
    const size_t accepted = static_cast<uint32_t>(slots_[s]) - 1;
    SiteAddress::CellKey(urls_[accepted], storedKey_);
    if (storedKey_ == key) return lines_[accepted];
  }
  // This row is accepted next: its index is the accepted count so far.
  slots_[s] = tag | static_cast<uint32_t>(urls_.size() + 1);
  ++used_;
  return 0;
}

CatalogueImport::Result CatalogueImport::Commit(Catalogue& catalogue,
                                                const std::function<void()>& save) {
  const Result result = Add(catalogue);
  if (result.added == 0) return result;
  try {
    save();
  } catch (...) {
    TakeBack(catalogue);
    throw;
  }
  return result;
}

CatalogueImport::Result CatalogueImport::Add(Catalogue& catalogue) {
  while (!Check(65536)) {
  }
  if (&catalogue != &catalogue_) throw std::logic_error("Import into another catalogue");
  // All is checked: the list and the repeat table make room for the records before they go in,
  // so a list of millions is not held beside the catalogue it grows.
  reader_.reset();
  std::string().swap(text_);
  std::vector<std::string>().swap(addresses_);
  std::vector<uint64_t>().swap(slots_);
  if (urls_.empty()) return result_;

  trailing_ = catalogue.RowCount() - 1;
  for (int c = 0; c < Catalogue::kColumnCount; ++c)
    trailingCells_[c] = catalogue.Cell(c, trailing_);
  countText_ = catalogue.CountText();

  const int added = static_cast<int>(urls_.size());
  lines_ = std::vector<int>();
  CatalogueEntry::AddRecords(
      catalogue, std::move(urls_), [&](int i) -> const std::string& { return cells_[typeOf_[i]]; },
      [&](int i) -> const std::string& { return cells_[notesOf_[i]]; });
  typeOf_ = notesOf_ = std::vector<uint32_t>();
  cells_ = std::vector<std::string>();
  result_.added = added;
  return result_;
}

void CatalogueImport::TakeBack(Catalogue& catalogue) {
  if (trailing_ < 0) return;
  catalogue.SetRowCount(trailing_ + 1);
  for (int c = 0; c < Catalogue::kColumnCount; ++c)
    catalogue.SetCell(c, trailing_, trailingCells_[c]);
  catalogue.SetCountText(countText_);
  trailing_ = -1;
  result_.added = 0;
}

std::string CatalogueImport::ReportText(const Result& result) {
  std::string text = "Добавлено: " + std::to_string(result.added) +
                     ", уже были в базе: " + std::to_string(result.present);
  if (result.repeated > 0) text += ", повторов в списке: " + std::to_string(result.repeated);
  const int refused = std::max(result.refusedCount, static_cast<int>(result.refused.size()));
  text += ", отклонено: " + std::to_string(refused);
  const int extra = std::max(result.extraCount, static_cast<int>(result.extra.size()));
  if (extra > 0) text += ", строк с лишними столбцами: " + std::to_string(extra);
  return text;
}

std::string CatalogueImport::DetailText(const Result& result) {
  // Refusals, repeats and rows added without some of their columns, in the order of the list;
  // each list is in that order already.
  std::string text;
  size_t r = 0, p = 0, e = 0;
  constexpr int kEnd = std::numeric_limits<int>::max();
  for (;;) {
    const int refusal = r < result.refused.size() ? result.refused[r].line : kEnd;
    const int repeat = p < result.repeats.size() ? result.repeats[p].line : kEnd;
    const int extra = e < result.extra.size() ? result.extra[e].line : kEnd;
    if (refusal == kEnd && repeat == kEnd && extra == kEnd) break;
    if (refusal <= repeat && refusal <= extra) {
      const auto& f = result.refused[r++];
      text += "строка " + std::to_string(f.line) + ": " + f.text + " — " + f.reason + "\n";
    } else if (repeat <= extra) {
      const auto& d = result.repeats[p++];
      text += "строка " + std::to_string(d.line) + ": " + d.text + " — " +
              (d.record ? "уже в базе: запись " + std::to_string(d.record)
                        : "повтор строки " + std::to_string(d.earlierLine)) +
              "\n";
    } else {
      const auto& x = result.extra[e++];
      text += "строка " + std::to_string(x.line) + ": " + x.text +
              " — добавлена без лишних столбцов: берутся только адрес, тип и заметки\n";
    }
  }
  const int refused = std::max(result.refusedCount, static_cast<int>(result.refused.size()));
  const int extra = std::max(result.extraCount, static_cast<int>(result.extra.size()));
  const int untold =
      refused + result.present + result.repeated + extra -
      static_cast<int>(result.refused.size() + result.repeats.size() + result.extra.size());
  if (untold > 0) text += "…и ещё строк: " + std::to_string(untold) + "\n";
  return text;
}

}  // namespace tarvik
