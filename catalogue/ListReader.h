#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// The rows of a list as people pass them around, read one at a time: one address a line, rows
// copied from a spreadsheet (TAB between the cells), or a CSV file (a comma or a semicolon,
// fields in double quotes where they hold one, "" for a quote, line breaks inside quotes). A
// header row is recognised by its column names and skipped; it also says which column holds
// the address, the type and the notes. Without one they are the first three columns. Blank
// rows and rows whose first cell starts with "#" are skipped.
//
// Each row finds its own separator, as a spreadsheet's import does: quoted fields are set aside
// first, so that a TAB or a semicolon inside quotes never splits; then a TAB splits the row,
// else the list's CSV separator, else the other one of comma and semicolon. A cell that starts
// with an apostrophe before "=", "+", "-", "@", TAB or CR loses the apostrophe, which an export
// put there so that a spreadsheet would not take the cell for a formula.
class ListReader {
 public:
  struct Row {
    int line = 0;             // where the row starts in the text, counting every line from 1
    std::string_view source;  // the row's own text, without its line end
    std::string address;      // trimmed, quotes removed
    std::string type;
    std::string notes;
    // The row has text in a column the reader does not take: past the third without a header
    // row, or one the header leaves unnamed or does not reach.
    bool extraColumns = false;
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
  // The separator a record starting at `at` uses (see the class comment).
  char SeparatorAt(size_t at, size_t lineEnd) const;
  // Which of TAB, semicolon and comma stand outside quotes in the record starting at `at`, and
  // where its last line ends.
  struct Scan {
    int found = 0;
    size_t end = 0;
  };
  Scan ScanRecord(size_t at) const;
  // The quote closing the quoted field whose opening quote is at `open`, or npos for a stray one.
  size_t ClosingQuote(size_t open) const;
  // One field from `pos_`, which moves past it and its separator; true when the record goes on.
  bool ReadField(char separator, std::string* into);
  void Detect(bool csvFile);

  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 1;
  char separator_ = 0;
  // The separator of comma and semicolon that rows may use, or 0 when both belong to the text
  // (a pasted list without a header row, where an address may hold either).
  char csv_ = 0;
  std::string_view header_;
  size_t headerStart_ = std::string_view::npos;
  int addressColumn_ = 0;
  int typeColumn_ = 1;
  int notesColumn_ = 2;
  // The columns whose contents are known, taken or not (the header's named ones).
  std::vector<bool> known_ = {true, true, true};
  // A column's text that is not taken, to tell whether there was any.
  std::string untaken_;
};

}  // namespace tarvik
