#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"

namespace tarvik {

// The walk's answers, one line each, in answers.tsv of the data folder: kept apart from the
// catalogue files, whose date cell cannot tell "Да" from "Не буду". UTF-8, tab-separated:
// local date and time (ISO 8601), record number, address, «да» / «нет» / «не буду», and the
// record's identity, which names it whatever its number became later, then what the walk read
// the catalogue's page to answer («принято», «не понят» ...), when it read one. Lines of earlier
// versions have no identity: their record is the one whose identity is their number.
class AnswerLog {
 public:
  enum class Kind { kRegistered, kPostponed, kRefused };  // «да», «нет», «не буду»
  struct Entry {
    std::string when;  // "2026-12-17T09:30:05"
    int number = 0;
    std::string address;
    Kind kind = Kind::kRegistered;
    RecordId id = 0;  // 0: not known, the number names the record
    RecordId Record() const { return id ? id : static_cast<RecordId>(number); }
    std::string answerClass{};  // empty when no answer was read
  };
  // What a read found: the lines that make sense, and a note for each one that does not.
  struct Reading {
    std::vector<Entry> entries;
    std::vector<std::string> notes;
    bool exists = false;
  };

  static constexpr const char* kFileName = "answers.tsv";

  explicit AnswerLog(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // Appends one answer and has it on disk before returning. A line cut short by an earlier end of
  // the program is closed first, so that it never swallows this one. Throws std::runtime_error
  // with the reason when the file cannot be written.
  void Append(RecordId id, int number, const std::string& address, Kind kind,
              std::time_t when = std::time(nullptr), const std::string& answerClass = "") const;

  // Every line; damaged ones are skipped with a note. A missing file is no answers at all.
  Reading Read() const;

  static std::string Line(const Entry& entry);
  static std::optional<Entry> Parse(const std::string& line);
  static const char* Word(Kind kind);
  static std::string LocalTime(std::time_t when);

 private:
  std::string path_;
};

}  // namespace tarvik
