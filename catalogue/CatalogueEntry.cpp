#include "catalogue/CatalogueEntry.h"

#include <stdexcept>

#include "text/AnsiCodec.h"

namespace tarvik {
// Checked before anything is written, so a refused Add or answer leaves the grid and the files
// alone.
std::string CatalogueEntry::ToCell(const std::string& utf8, const char* boxName) {
  std::string flat = FlattenLineBreaks(utf8);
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
  std::string url = ToCell(urlUtf8, "Адрес");
  std::string type = ToCell(typeUtf8, "Тип");
  std::string notes = ToCell(notesUtf8, "Заметки");

  const int t = catalogue.RowCount() - 1;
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
  catalogue.SetCell(Catalogue::kDate, t, Catalogue::kPending);

  // The memo's first line becomes the new number; whatever followed it stays.
  const std::string& memo = catalogue.CountText();
  const size_t lineEnd = memo.find_first_of("\r\n");
  std::string count = catalogue.Cell(Catalogue::kIndex, t);
  if (lineEnd != std::string::npos) count += memo.substr(lineEnd);
  catalogue.SetCountText(std::move(count));

  catalogue.SetRowCount(t + 2);
}

}  // namespace tarvik
