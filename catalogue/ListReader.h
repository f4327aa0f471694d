#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tarvik {

// The rows of a list as people pass them around, read one at a time: one address a line, rows
// copied from a spreadsheet (TAB between the cells), or a CSV file (a comma or a semicolon,
// fields in double quotes where they hold one, "" for a quote, line breaks inside quotes). A
// header row is recognised by its column names and skipped; it also says which column holds
// the address, the type and the notes. Without one they are the first three columns. Blank
// rows and rows whose first cell starts with "#" are skipped.
class ListReader {
 public:
  struct Row {
    int line = 0;             // where the row starts in the text, counting every line from 1
    std::string_view source;  // the row's own text, without its line end
    std::string address;      // trimmed, quotes removed
    std::string type;
    std::string notes;
  };

  // `utf8` must outlive the reader. `csvFile`: the text is a CSV file's, so commas and
  // semicolons separate its fields even when it has no header row.
  ListReader(std::string_view utf8, bool csvFile);

  // The next row; false once the text is read.
  bool Next(Row& row);

  // How far the reading is, in bytes of the text.
  size_t Offset() const { return pos_; }
  size_t Size() const { return text_.size(); }
  // Lines passed so far, blank and skipped ones included.
  int LinesRead() const { return line_ - 1; }
  // The lines of a text, as the reader counts them.
  static size_t CountLines(std::string_view utf8);

  // What separates fields: '\t', ';', ',' or 0 (a whole line is one address).
  char Separator() const { return separator_; }
  // The header row's text, or empty when the list has none.
  std::string_view Header() const { return header_; }

 private:
  // Where the line starting at `at` ends (its line end not included).
  size_t LineEnd(size_t at) const;
  // Past the line end at `at` (CR LF, CR or LF), counting the line.
  size_t PastLineEnd(size_t at);
  // The separator a record starting at `at` uses: the list's own, or for a CSV line without it
  // the other one of comma and semicolon.
  char SeparatorAt(size_t at, size_t lineEnd) const;
  // One field from `pos_`, which moves past it and its separator; true when the record goes on.
  bool ReadField(char separator, std::string* into);
  void Detect(bool csvFile);

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  char separator_ = 0;
  std::string_view header_;
  size_t headerStart_ = std::string_view::npos;
  int addressColumn_ = 0;
  int typeColumn_ = 1;
  int notesColumn_ = 2;
};

}  // namespace tarvik
