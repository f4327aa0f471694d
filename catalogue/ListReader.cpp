#include "catalogue/ListReader.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "catalogue/AddressList.h"
#include "catalogue/SiteAddress.h"
#include "text/TextRules.h"

namespace tarvik {
namespace {

// How far a quote may run before it is taken for a stray one: a cell of a spreadsheet is never
// this long, and a lone quote must not swallow the rest of a list of millions.
constexpr size_t kMaxQuoted = 65536;
// The lines looked at to tell how the list separates its fields.
constexpr int kSampleLines = 50;

enum class Name { kNone, kAddress, kType, kNotes, kOther };

Name NameOf(std::string_view cell) {
  if (cell.substr(0, 3) == "\xEF\xBB\xBF") cell.remove_prefix(3);
  std::string lower;
  icu::UnicodeString::fromUTF8(icu::StringPiece(cell.data(), static_cast<int32_t>(cell.size())))
      .toLower()
      .toUTF8String(lower);
  std::string_view name = TextRules::Trim(lower);
  if (!name.empty() && name.back() == ':') name.remove_suffix(1);
  static const struct {
    const char* text;
    Name name;
  } kNames[] = {
      {"адрес", Name::kAddress},
      {"адрес (url)", Name::kAddress},
      {"адреса", Name::kAddress},
      {"адрес сайта", Name::kAddress},
      {"url", Name::kAddress},
      {"сайт", Name::kAddress},
      {"сайты", Name::kAddress},
      {"ссылка", Name::kAddress},
      {"домен", Name::kAddress},
      {"address", Name::kAddress},
      {"site", Name::kAddress},
      {"website", Name::kAddress},
      {"link", Name::kAddress},
      {"domain", Name::kAddress},
      {"тип", Name::kType},
      {"вид", Name::kType},
      {"категория", Name::kType},
      {"type", Name::kType},
      {"category", Name::kType},
      {"kind", Name::kType},
      {"заметки", Name::kNotes},
      {"заметка", Name::kNotes},
      {"примечание", Name::kNotes},
      {"примечания", Name::kNotes},
      {"комментарий", Name::kNotes},
      {"комментарии", Name::kNotes},
      {"описание", Name::kNotes},
      {"notes", Name::kNotes},
      {"note", Name::kNotes},
      {"comment", Name::kNotes},
      {"comments", Name::kNotes},
      {"description", Name::kNotes},
      {"№", Name::kOther},
      {"номер", Name::kOther},
      {"n", Name::kOther},
      {"no", Name::kOther},
      {"id", Name::kOther},
      {"дата", Name::kOther},
      {"дата регистрации", Name::kOther},
      {"date", Name::kOther},
      {"ссылку поставили?", Name::kOther},
      {"состояние", Name::kOther},
      {"дата проверки ссылки", Name::kOther},
      {"ответ", Name::kOther},
  };
  for (const auto& n : kNames) {
    if (name == n.text) return n.name;
  }
  return Name::kNone;
}

bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }

constexpr int kTab = 1, kSemicolon = 2, kComma = 4;

int Bit(char separator) {
  return separator == '\t' ? kTab : separator == ';' ? kSemicolon : kComma;
}

// The apostrophe an export puts before a cell that a spreadsheet would take for a formula.
void TakeOffFormulaGuard(std::string& cell) {
  if (cell.size() < 2 || cell[0] != '\'') return;
  const char c = cell[1];
  if (c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r') cell.erase(0, 1);
}

}  // namespace

ListReader::ListReader(std::string_view utf8, bool csvFile) : text_(utf8) { Detect(csvFile); }

size_t ListReader::CountLines(std::string_view utf8) {
  size_t lines = 0;
  const size_t size = utf8.size();
  if (size == 0) return 0;
  if (!std::memchr(utf8.data(), '\r', size)) {
    // Line feeds alone, as most files end their lines: a count the compiler vectorises.
    lines = static_cast<size_t>(std::count(utf8.begin(), utf8.end(), '\n'));
    return lines + (size > 0 && utf8[size - 1] != '\n');
  }
  for (size_t i = 0; i < size; ++i) {
    if (utf8[i] == '\n' || (utf8[i] == '\r' && (i + 1 >= size || utf8[i + 1] != '\n'))) ++lines;
  }
  return lines + (size > 0 && !IsLineBreak(utf8[size - 1]));
}

size_t ListReader::LineEnd(size_t at) const {
  const char* p = text_.data() + at;
  const char* end = text_.data() + text_.size();
  while (p < end && !IsLineBreak(*p)) ++p;
  return static_cast<size_t>(p - text_.data());
}

size_t ListReader::PastLineEnd(size_t at) {
  if (at >= text_.size()) return text_.size();
  ++line_;
  return at + (text_.compare(at, 2, "\r\n") == 0 ? 2 : 1);
}

char ListReader::SeparatorAt(size_t at, size_t lineEnd) const {
  // Rows copied from a spreadsheet: a TAB is never part of an address, and quotes are read as
  // the field goes.
  if (separator_ == '\t' && csv_ == 0) return '\t';
  const char* line = text_.data() + at;
  const size_t length = lineEnd - at;
  int found;
  if (!std::memchr(line, '"', length)) {
    // No quote on the line, so nothing of it is quoted: the plain search a list of millions needs.
    found = (std::memchr(line, '\t', length) ? kTab : 0) |
            (csv_ && std::memchr(line, ';', length) ? kSemicolon : 0) |
            (csv_ && std::memchr(line, ',', length) ? kComma : 0);
  } else {
    found = ScanRecord(at).found;
  }
  if (found & kTab) return '\t';
  if (csv_ != 0) {
    if (found & Bit(csv_)) return csv_;
    const char other = csv_ == ',' ? ';' : ',';
    if (found & Bit(other)) return other;
  }
  return separator_;
}

size_t ListReader::ClosingQuote(size_t open) const {
  // As ReadField reads a quoted field: "" stands for a quote, and past kMaxQuoted it is a stray.
  const size_t size = text_.size();
  const size_t limit = std::min(size, open + kMaxQuoted);
  for (size_t i = open + 1; i < limit;) {
    const void* quote = std::memchr(text_.data() + i, '"', limit - i);
    if (!quote) break;
    i = static_cast<size_t>(static_cast<const char*>(quote) - text_.data());
    if (i + 1 < size && text_[i + 1] == '"') {
      i += 2;
      continue;
    }
    return i;
  }
  return std::string_view::npos;
}

ListReader::Scan ListReader::ScanRecord(size_t at) const {
  // A quote opens a quoted field where a field starts after any of the separators, as a
  // spreadsheet reads a row before it knows which separator the row uses.
  const size_t size = text_.size();
  Scan scan;
  bool fieldStart = true;
  size_t i = at;
  while (i < size) {
    const char c = text_[i];
    if (fieldStart) {
      if (c == ' ') {
        ++i;
        continue;
      }
      fieldStart = false;
      if (c == '"') {
        if (const size_t close = ClosingQuote(i); close != std::string_view::npos) {
          i = close + 1;
          continue;
        }
      }
    }
    if (IsLineBreak(c)) break;
    if (c == '\t' || c == ';' || c == ',') {
      scan.found |= Bit(c);
      fieldStart = true;
    }
    ++i;
  }
  scan.end = i;
  return scan;
}

bool ListReader::ReadField(char separator, std::string* into) {
  const size_t size = text_.size();
  while (pos_ < size && (text_[pos_] == ' ' || (text_[pos_] == '\t' && separator != '\t'))) ++pos_;
  if (pos_ < size && text_[pos_] == '"') {
    // A quoted field; "" inside stands for one quote, line breaks inside belong to it.
    std::string field;
    const size_t limit = std::min(size, pos_ + kMaxQuoted);
    size_t i = pos_ + 1;
    bool closed = false;
    for (; i < limit; ++i) {
      if (text_[i] == '"') {
        if (i + 1 < size && text_[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          closed = true;
          break;
        }
      } else {
        field += text_[i];
      }
    }
    if (closed) {
      for (size_t j = pos_; j < i; ++j) {
        if (text_[j] == '\n' || (text_[j] == '\r' && (j + 1 >= size || text_[j + 1] != '\n')))
          ++line_;
      }
      pos_ = i + 1;
      // Whatever stands between the closing quote and the separator is dropped.
      while (pos_ < size && text_[pos_] != separator && !IsLineBreak(text_[pos_])) ++pos_;
      if (into) into->assign(TextRules::Trim(field));
      if (pos_ < size && text_[pos_] == separator) {
        ++pos_;
        return true;
      }
      return false;
    }
  }
  const size_t start = pos_;
  while (pos_ < size && text_[pos_] != separator && !IsLineBreak(text_[pos_])) ++pos_;
  // Assigned, not replaced: the row's cells keep their room from one row to the next.
  if (into) into->assign(TextRules::Trim(text_.substr(start, pos_ - start)));
  if (pos_ < size && text_[pos_] == separator) {
    ++pos_;
    return true;
  }
  return false;
}

void ListReader::Detect(bool csvFile) {
  // The first lines tell the separator: a TAB anywhere means cells copied from a spreadsheet;
  // a comma or a semicolon counts only in a CSV file or under a header row, since an address
  // may hold either.
  size_t first = std::string_view::npos;
  int tabs = 0, semicolons = 0, commas = 0;
  // Separators inside quotes do not count: one quoted TAB in a semicolon file is a cell's own.
  for (size_t at = 0, sampled = 0; at < text_.size() && sampled < kSampleLines;) {
    size_t end = LineEnd(at);
    const std::string_view line = TextRules::Trim(text_.substr(at, end - at));
    if (!line.empty() && line.front() != '#') {
      if (first == std::string_view::npos) first = at;
      const Scan scan = ScanRecord(at);
      tabs += (scan.found & kTab) != 0;
      semicolons += (scan.found & kSemicolon) != 0;
      commas += (scan.found & kComma) != 0;
      end = scan.end;
      ++sampled;
    }
    at = end + (text_.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  if (first == std::string_view::npos) return;
  const char csv = semicolons == 0 && commas == 0 ? 0 : semicolons >= commas ? ';' : ',';
  // A CSV file's rows may use its separator whatever the first rows use; a pasted list's only
  // under a header row that says so (below).
  csv_ = csvFile ? csv : 0;

  // The first row's cells, as each candidate separator would read them.
  const auto cellsOf = [&](char separator) {
    std::vector<std::string> cells;
    const size_t savedPos = pos_;
    const int savedLine = line_;
    const char savedSeparator = separator_;
    separator_ = separator;
    pos_ = first;
    if (separator == 0) {
      cells.emplace_back(TextRules::Trim(text_.substr(first, LineEnd(first) - first)));
    } else {
      const char used = SeparatorAt(first, LineEnd(first));
      for (bool more = true; more;) {
        cells.emplace_back();
        more = ReadField(used, &cells.back());
      }
    }
    header_ = text_.substr(first, pos_ - first);
    pos_ = savedPos;
    line_ = savedLine;
    separator_ = savedSeparator;
    return cells;
  };
  const auto isHeader = [](const std::vector<std::string>& cells) {
    bool named = false;
    for (const auto& cell : cells) {
      if (SiteAddress::IsWebAddress(AddressList::WithScheme(cell))) return false;
      named = named || NameOf(cell) != Name::kNone;
    }
    return named;
  };

  separator_ = tabs > 0 && (!csvFile || tabs >= std::max(semicolons, commas)) ? '\t'
               : csvFile                                                      ? csv
                                                                              : 0;
  std::vector<std::string> cells = cellsOf(separator_);
  if (separator_ == 0 && csv != 0 && !isHeader(cells)) {
    std::vector<std::string> csvCells = cellsOf(csv);
    if (isHeader(csvCells)) {
      separator_ = csv_ = csv;
      cells = std::move(csvCells);
    } else {
      cells = cellsOf(0);
    }
  }
  if (!isHeader(cells)) {
    header_ = {};
    return;
  }
  headerStart_ = first;
  addressColumn_ = 0;
  typeColumn_ = notesColumn_ = -1;
  known_.assign(cells.size(), false);
  for (int i = static_cast<int>(cells.size()) - 1; i >= 0; --i) {
    known_[i] = NameOf(cells[i]) != Name::kNone;
    switch (NameOf(cells[i])) {
      case Name::kAddress:
        addressColumn_ = i;
        break;
      case Name::kType:
        typeColumn_ = i;
        break;
      case Name::kNotes:
        notesColumn_ = i;
        break;
      default:
        break;
    }
  }
}

bool ListReader::Next(Row& row) {
  while (pos_ < text_.size()) {
    const size_t start = pos_;
    const size_t lineEnd = LineEnd(start);
    const std::string_view trimmed = TextRules::Trim(text_.substr(start, lineEnd - start));
    if (trimmed.empty() || trimmed.front() == '#' || start == headerStart_) {
      pos_ = PastLineEnd(lineEnd);
      continue;
    }
    row.line = line_;
    row.address.clear();
    row.type.clear();
    row.notes.clear();
    row.extraColumns = false;
    const char separator = SeparatorAt(start, lineEnd);
    if (separator == 0) {
      row.address.assign(trimmed);
      TakeOffFormulaGuard(row.address);
      row.source = trimmed;
      pos_ = PastLineEnd(lineEnd);
      return true;
    }
    const int knownColumns = static_cast<int>(known_.size());
    for (int column = 0;; ++column) {
      std::string* into = column == addressColumn_                  ? &row.address
                          : column == typeColumn_                   ? &row.type
                          : column == notesColumn_                  ? &row.notes
                          : column < knownColumns && known_[column] ? nullptr
                                                                    : &untaken_;
      const bool more = ReadField(separator, into);
      if (into == &untaken_ && !untaken_.empty()) row.extraColumns = true;
      if (!more) break;
    }
    row.source = text_.substr(start, pos_ - start);
    pos_ = PastLineEnd(pos_);
    // A row of empty cells is a blank row.
    if (row.address.empty() && row.type.empty() && row.notes.empty() && !row.extraColumns) continue;
    TakeOffFormulaGuard(row.address);
    TakeOffFormulaGuard(row.type);
    TakeOffFormulaGuard(row.notes);
    return true;
  }
  return false;
}

}  // namespace tarvik
