#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// Reads the first paragraph of a profile file as other programs write it (Word, WordPad,
// LibreOffice, TextEdit, AbiWord, pandoc), or the first line of a plain-text file.
//
// Choices for what a one-line field makes of RTF's structure:
// - the paragraph ends at \par, at a section, page or column break, and at the end of a table
//   cell (\cell, \nestcell) or row: a table gives the text of its first cell;
// - \line (a line break inside the paragraph) becomes a line feed, which is how RtfWriter writes
//   one, so a saved text reads back unchanged;
// - destinations that are not body text are skipped: header tables, \info, pictures, objects,
//   headers and footers, footnotes, field instructions (a field's result is kept), list numbers
//   (\pntext, \listtext) and every \* group.
//
// Nothing here recurses on the input's nesting, and groups are read to any depth: memory grows
// with the changes of state between nested groups, never with the depth itself.
class RtfReader {
 public:
  // The text of the first paragraph in UTF-8. Input that does not start with "{\rtf" (after
  // whitespace or a UTF-8 byte-order mark) is plain text: see FirstLine. Throws
  // std::runtime_error when the RTF cannot be read; the caller may then take the bytes as plain
  // text.
  static std::string FirstParagraph(std::string_view bytes);

  // The first line of a plain-text file (ending at CR LF, LF or CR) in UTF-8: read as UTF-8 when
  // it is valid UTF-8 (without a byte-order mark), as UTF-16 after a UTF-16 byte-order mark, and
  // as Windows-1251 otherwise; NUL characters are dropped. Never fails.
  static std::string FirstLine(std::string_view bytes);

  // Whether the bytes start as an RTF document.
  static bool LooksLikeRtf(std::string_view bytes);
};

}  // namespace tarvik
