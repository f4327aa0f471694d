#pragma once

#include <ctime>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "check/SiteCheck.h"

namespace tarvik {

// What the looks found, in checks.tsv of the data folder: the last finding of each record, one
// line each, UTF-8, tab-separated: local date and time (ISO 8601), record number, address, the
// result word, the page where the link was found or the last error, the HTTP status, and the
// record's identity. Replaced whole, so a kill leaves the old file or the new one. Lines of
// earlier versions have no identity: their record is the one whose identity is their number.
class CheckEvidence {
 public:
  struct Line {
    std::string when;
    int number = 0;
    std::string address;
    std::string result;
    std::string where;
    int status = 0;
    RecordId id = 0;  // 0: not known, the number names the record
  };

  static constexpr const char* kFileName = "checks.tsv";

  explicit CheckEvidence(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // The last line of each record, by identity; damaged lines and a missing file give nothing.
  std::map<RecordId, Line> Read() const;

  // The file with these findings in place of the records' older lines; the other records keep
  // theirs. With `catalogue`, every line gets its record's number now, and the lines of records
  // no longer there go. Throws std::runtime_error with the reason when it cannot be written.
  void Merge(const std::vector<SiteFinding>& findings, const Catalogue* catalogue = nullptr,
             std::time_t when = std::time(nullptr)) const;

  static std::string Format(const Line& line);
  static std::optional<Line> Parse(const std::string& text);
  // For the grid's tooltip: "результат · где · HTTP n · когда".
  static std::string Describe(const Line& line);

 private:
  std::string path_;
};

}  // namespace tarvik
