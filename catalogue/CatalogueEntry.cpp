/*
 * Turns what the user types into catalogue rows: it checks and converts the entry boxes' UTF-8
 * text to the grid's Windows-1251 cell bytes, then writes one record (Add) or many (AddRecords,
 * AddPending) into the grid's trailing row and below it. Every refusal is thrown before the first
 * SetCell or EditColumn, so the grid is either left as it was or holds all the new records. Both
 * paths also rewrite the first line of the count memo with the last record number, keeping the
 * memo's later lines.
 */
#include "catalogue/CatalogueEntry.h"

#include <cctype>
#include <functional>
#include <stdexcept>

#include "catalogue/Records.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// The count memo's first line becomes `number`; whatever followed it stays.
std::string CountTextWith(const std::string& memo, const std::string& number) {
  // Either line-break byte ends the first line. Example: memo "12\r\nnote" with number "13" gives
  // "13\r\nnote"; a memo with no break becomes just "13".
  const size_t lineEnd = memo.find_first_of("\r\n");
  return lineEnd == std::string::npos ? number : number + memo.substr(lineEnd);
}

std::string Trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(" \t\r\n");
  // All blanks, or empty, gives an empty string, so callers can test emptiness after trimming.
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& start) {
  if (text.size() < start.size()) return false;
  for (size_t i = 0; i < start.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != start[i]) return false;
  }
  return true;
}

// "scheme://" at the start: letters, digits, "+", "-" and "." after a first letter.
bool HasScheme(const std::string& text) {
  const size_t colon = text.find("://");
  if (colon == std::string::npos || colon == 0) return false;
  if (!std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  for (size_t i = 1; i < colon; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

}  // namespace

const char* const CatalogueEntry::kAddressPrefix = "http://www.";
const char* const CatalogueEntry::kFirstAddressPrefix = "http://";

namespace {

bool IsOnly(const std::string& utf8, const std::string& prefix) {
  const std::string text = Trimmed(utf8);
  return text.size() == prefix.size() && StartsWithNoCase(text, prefix);
}

}  // namespace

bool CatalogueEntry::IsBarePrefix(const std::string& utf8) { return IsOnly(utf8, kAddressPrefix); }

bool CatalogueEntry::HoldsOnlyAPrefix(const std::string& utf8) {
  return IsOnly(utf8, kAddressPrefix) || IsOnly(utf8, kFirstAddressPrefix);
}

void CatalogueEntry::CheckAddress(const std::string& utf8, const char* boxName) {
  // Line breaks count as blanks here, so a box holding only line breaks is refused as empty.
  if (Trimmed(FlattenLineBreaks(utf8)).empty()) {
    throw std::runtime_error(std::string("Поле «") + boxName +
                             "» пустое: впишите адрес сайта; ничего не сохранено");
  }
  if (IsBarePrefix(utf8)) {
    throw std::runtime_error(std::string("В поле «") + boxName + "» только «" + kAddressPrefix +
                             "»: допишите адрес сайта; ничего не сохранено");
  }
}

std::string CatalogueEntry::PasteOverPrefix(const std::string& pasted, const std::string& box) {
  const std::string text = Trimmed(FlattenLineBreaks(pasted));
  if (HasScheme(text)) return text;
  if (StartsWithNoCase(text, "www.")) return "http://" + text;
  if (text.rfind("//", 0) == 0) return "http:" + text;  // an address without its scheme
  return Trimmed(box) + text;
}

// Checked before anything is written, so a refused Add or answer leaves the grid and the files
// alone.
std::string CatalogueEntry::ToCell(const std::string& utf8, const char* boxName) {
  std::string flat = FlattenLineBreaks(utf8);
  // A NUL is refused before the code-page test.
  if (flat.find('\0') != std::string::npos) {
    throw std::runtime_error(std::string("Символ с кодом 0 нельзя сохранить в каталоге (поле «") +
                             boxName + "»)");
  }
  if (auto bad = AnsiCodec::FirstUnencodable(flat)) {
    throw std::runtime_error("Символ «" + *bad + "» нельзя сохранить в каталоге (поле «" + boxName +
                             "»)");
  }
  return AnsiCodec::FromUtf8(flat);
}

std::string CatalogueEntry::FlattenLineBreaks(std::string text) {
  // Compacts in place: `out` never passes `i`, so each byte is read before it can be overwritten.
  // Example: "a\r\nb\nc" becomes "a b c"; "\n\r" is two breaks and gives two spaces.
  size_t out = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      text[out++] = ' ';
    } else {
      text[out++] = c;
    }
  }
  text.resize(out);
  return text;
}

void CatalogueEntry::Add(Catalogue& catalogue, const std::string& urlUtf8,
                         const std::string& typeUtf8, const std::string& notesUtf8) {
  // All three texts are converted before the grid is touched, so a refusal in any box changes
  // nothing.
  std::string url = ToCell(urlUtf8, "Адрес");
  std::string type = ToCell(typeUtf8, "Тип");
  std::string notes = ToCell(notesUtf8, "Заметки");

  // The trailing row's index is the new record's number. Example: t = 5 makes record 5 in row 5,
  // and the grid grows to 7 rows with row 6 as the new trailing row.
  const int t = Records(catalogue).TrailingRow();
  if (t < 0) throw std::logic_error("The catalogue grid has no trailing row");
  // The load refuses a bigger count: a catalogue grown past it could not be opened again.
  if (t > Catalogue::kMaxRecords) {
    throw std::runtime_error("В каталоге уже " + std::to_string(Catalogue::kMaxRecords) +
                             " записей, больше он не вмещает; сайт не добавлен");
  }
  catalogue.SetCell(Catalogue::kIndex, t, std::to_string(t));
  catalogue.SetCell(Catalogue::kUrl, t, std::move(url));
  catalogue.SetCell(Catalogue::kType, t, std::move(type));
  catalogue.SetCell(Catalogue::kNotes, t, std::move(notes));
  Records::SetPending(catalogue, t);

  // The memo takes the number from the index cell just written, so memo and grid agree.
  catalogue.SetCountText(
      CountTextWith(catalogue.CountText(), catalogue.Cell(Catalogue::kIndex, t)));

  catalogue.SetRowCount(t + 2);
}

void CatalogueEntry::AddPending(Catalogue& catalogue, const std::vector<std::string>& urlCells,
                                const std::string& typeCell) {
  // Static, so the reference the notes callback returns stays valid after each call.
  static const std::string kNoNotes;
  // AddRecords takes the address cells by rvalue, so the caller's vector is copied here and left
  // unchanged.
  AddRecords(
      catalogue, std::vector<std::string>(urlCells),
      [&](int) -> const std::string& { return typeCell; },
      [](int) -> const std::string& { return kNoNotes; });
}

void CatalogueEntry::AddRecords(Catalogue& catalogue, std::vector<std::string>&& urlCells,
                                const std::function<const std::string&(int)>& typeCell,
                                const std::function<const std::string&(int)>& notesCell) {
  if (urlCells.empty()) return;
  const int t = Records(catalogue).TrailingRow();
  if (t < 0) throw std::logic_error("The catalogue grid has no trailing row");
  const int added = static_cast<int>(urlCells.size());
  if (urlCells.size() > static_cast<std::size_t>(Catalogue::kMaxRecords) ||
      t - 1 + added > Catalogue::kMaxRecords) {
    throw std::runtime_error("В каталоге " + std::to_string(t - 1) + " записей, и " +
                             std::to_string(added) + " новых адресов в него не войдут (не больше " +
                             std::to_string(Catalogue::kMaxRecords) + "); список не добавлен");
  }
  // Rows t .. t + added - 1 become the records; the new trailing row below them is empty, as
  // after as many single Adds, and column 5 of row t keeps what the old trailing row held.
  catalogue.SetRowCount(t + added + 1);
  // fill takes cells computed by value; copy takes the callbacks' references and assigns from
  // them.
  auto fill = [&](int column, const std::function<std::string(int)>& cell) {
    catalogue.EditColumn(column, [&](std::vector<std::string>& cells) {
      for (int i = 0; i < added; ++i) cells[t + i] = cell(i);
    });
  };
  auto copy = [&](int column, const std::function<const std::string&(int)>& cell) {
    catalogue.EditColumn(column, [&](std::vector<std::string>& cells) {
      for (int i = 0; i < added; ++i) cells[t + i] = cell(i);
    });
  };
  // The index cells are the row numbers t to t + added - 1, the same numbers single Adds would
  // give.
  fill(Catalogue::kIndex, [t](int i) { return std::to_string(t + i); });
  catalogue.EditColumn(Catalogue::kUrl, [&](std::vector<std::string>& cells) {
    // The address cells are moved, not copied, into the grid.
    for (int i = 0; i < added; ++i) cells[t + i] = std::move(urlCells[i]);
  });
  // Swapping with an empty vector frees the storage of the emptied strings at once.
  std::vector<std::string>().swap(urlCells);
  copy(Catalogue::kType, typeCell);
  copy(Catalogue::kNotes, notesCell);
  // Every new record gets the pending marker in the date column.
  fill(Catalogue::kDate, [](int) { return Records::MarkerOf(RecordState::kPending); });
  // The memo's first line takes the last new record's number, t + added - 1.
  catalogue.SetCountText(CountTextWith(catalogue.CountText(), std::to_string(t + added - 1)));
}

}  // namespace tarvik
