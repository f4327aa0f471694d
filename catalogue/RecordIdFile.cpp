/*
 * Writes and reads the record-identity file. Text streams it from the catalogue in pieces, and
 * Parse reads it back, refusing anything that breaks the layout. NextOf salvages only the "next"
 * number from a file Parse refused. Both sides keep the same rules: LF-terminated lines and
 * whole-field numbers.
 */
#include "catalogue/RecordIdFile.h"

#include <charconv>

namespace tarvik {
namespace {

constexpr std::string_view kFirstLine = "tarvik record ids";
// A piece stops growing once it reaches this size, so it can pass it by one line.
constexpr std::size_t kPieceSize = 1 << 20;
// The first line and its LF must end exactly where the "next" line is said to begin.
static_assert(kFirstLine.size() + 1 == RecordIdFile::kNextLineAt);

void AppendNumber(std::string& text, RecordId value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// The next line of `text` without its LF; false at the end or on a line without one.
bool TakeLine(std::string_view& text, std::string_view& line) {
  const std::size_t end = text.find('\n');
  // A last line without LF is not taken and stays in `text`.
  if (end == std::string_view::npos) return false;
  line = text.substr(0, end);
  text.remove_prefix(end + 1);
  return true;
}

std::optional<RecordId> NumberOf(std::string_view digits) {
  RecordId value = 0;
  // At most 19 characters, and from_chars must consume all of them.
  if (digits.empty() || digits.size() > 19) return std::nullopt;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return value;
}

}  // namespace

std::string RecordIdFile::NextLine(RecordId next) {
  std::string line = "next\t";
  AppendNumber(line, next);
  line += '\n';
  return line;
}

bool RecordIdFile::Text::Next(std::string& piece) {
  piece.clear();
  const int last = catalogue_.RowCount() - 2;
  // The first call writes the two header lines and then starts on record 1; with no records it
  // returns true with only those, and the next call false.
  if (row_ == 0) {
    piece.append(kFirstLine).append("\n").append(NextLine(catalogue_.NextId()));
    row_ = 1;
  } else if (row_ > last) {
    return false;
  }
  for (; row_ <= last && piece.size() < kPieceSize; ++row_) {
    AppendNumber(piece, catalogue_.IdOf(row_));
    piece += '\n';
  }
  return true;
}

std::optional<RecordId> RecordIdFile::IdFrom(std::string_view digits) {
  const auto id = NumberOf(digits);
  if (!id || *id == 0) return std::nullopt;
  return id;
}

RecordId RecordIdFile::NextOf(std::string_view bytes) {
  std::string_view line;
  if (!TakeLine(bytes, line) || line != kFirstLine) return 0;
  if (!TakeLine(bytes, line) || line.substr(0, 5) != "next\t") return 0;
  return NumberOf(line.substr(5)).value_or(0);
}

std::optional<RecordIdFile::Reading> RecordIdFile::Parse(std::string_view bytes,
                                                         std::size_t records) {
  std::string_view line;
  if (!TakeLine(bytes, line) || line != kFirstLine) return std::nullopt;
  if (!TakeLine(bytes, line) || line.substr(0, 5) != "next\t") return std::nullopt;
  const auto next = NumberOf(line.substr(5));
  if (!next) return std::nullopt;
  Reading reading;
  reading.next = *next;
  reading.ids.reserve(records);
  RecordId before = 0;
  while (TakeLine(bytes, line)) {
    const auto id = NumberOf(line);
    // Each identity must lie above the previous one and below `next`, with no more lines than
    // `records`: "…next\t5\n3\n4\n" with 2 records gives {3, 4}, while "4\n3\n" fails.
    if (!id || *id <= before || *id >= reading.next || reading.ids.size() == records)
      return std::nullopt;
    reading.ids.push_back(*id);
    before = *id;
  }
  // Leftover bytes are an unterminated last line.
  if (!bytes.empty() || reading.ids.size() != records) return std::nullopt;
  return reading;
}

}  // namespace tarvik
