/*
 * Stores the last site-check finding of each record as a tab-separated line and reads it back.
 * Read parses every line with Parse into a map keyed by record identity. Merge overlays new
 * findings on that map, optionally renumbers lines from the catalogue, and rewrites the whole file
 * with Format. Describe turns a line into tooltip text.
 */
#include "check/CheckEvidence.h"

#include <stdexcept>

#include "catalogue/RecordIdFile.h"
#include "check/CheckText.h"
#include "text/TextRules.h"
#include "text/WholeFile.h"

namespace tarvik {

namespace {

constexpr std::size_t kMaxFileSize = 256u * 1024 * 1024;

// A field never breaks its line or its columns, nor carries a control character.
std::string Field(const std::string& text) { return CheckText::Printable(text); }

std::string LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  // The ISO 8601 form takes 19 characters, well within the 32-byte buffer.
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

}  // namespace

std::string CheckEvidence::Format(const Line& line) {
  return Field(line.when) + "\t" + std::to_string(line.number) + "\t" + Field(line.address) + "\t" +
         Field(line.result) + "\t" + Field(line.where) + "\t" + std::to_string(line.status) + "\t" +
         std::to_string(line.id ? line.id : static_cast<RecordId>(line.number));
}

std::optional<CheckEvidence::Line> CheckEvidence::Parse(const std::string& text) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  while (true) {
    const std::size_t tab = text.find('\t', at);
    fields.push_back(text.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
    if (tab == std::string::npos) break;
    at = tab + 1;
  }
  // A line with six fields has no identity and is read as the record whose identity is its number;
  // any other count rejects the line.
  if (fields.size() != 6 && fields.size() != 7) return std::nullopt;
  const auto number = TextRules::ParseInteger(fields[1]);
  const auto status = TextRules::ParseInteger(fields[5]);
  // The time, address and page may be empty, but a line needs a record number of at least 1, an
  // integer status and a result word.
  if (!number || *number < 1 || !status || fields[3].empty()) return std::nullopt;
  RecordId id = static_cast<RecordId>(*number);
  if (fields.size() == 7) {
    const auto kept = RecordIdFile::IdFrom(fields[6]);
    if (!kept) return std::nullopt;
    id = *kept;
  }
  return Line{fields[0], *number, fields[2], fields[3], fields[4], *status, id};
}

std::map<RecordId, CheckEvidence::Line> CheckEvidence::Read() const {
  std::map<RecordId, Line> lines;
  WholeFile file;
  if (file.ReadFrom(path_, kMaxFileSize) != WholeFile::Read::kOk) return lines;
  file.EachLine([&](std::string& line) {
    // A later line for the same identity replaces an earlier one.
    if (const auto parsed = Parse(line)) lines[parsed->id] = *parsed;
  });
  return lines;
}

void CheckEvidence::Merge(const std::vector<SiteFinding>& findings, const Catalogue* catalogue,
                          std::time_t when) const {
  std::map<RecordId, Line> lines = Read();
  // All findings of one call share this timestamp.
  const std::string at = LocalTime(when);
  for (const SiteFinding& finding : findings) {
    // A record deleted while it was looked at keeps no finding.
    if (finding.number < 1) continue;
    const RecordId id = finding.id ? finding.id : static_cast<RecordId>(finding.number);
    lines[id] = {at,
                 finding.number,
                 finding.address,
                 LinkVerdict::Word(finding.verdict),
                 finding.where,
                 finding.status,
                 id};
  }
  std::string text;
  for (auto& [id, line] : lines) {
    if (catalogue) {
      // RowOf gives a value below 1 for an identity no longer in the catalogue, and that line is
      // dropped. The map writes lines in identity order, not number order.
      line.number = catalogue->RowOf(id);
      if (line.number < 1) continue;
    }
    text += Format(line) + "\n";
  }
  switch (WholeFile::Replace(path_, text)) {
    case WholeFile::Write::kOk:
      return;
    case WholeFile::Write::kCannotCreate:
      throw std::runtime_error(std::string("Cannot create file ") + kFileName);
    case WholeFile::Write::kWriteError:
      throw std::runtime_error("Stream write error");
  }
}

std::string CheckEvidence::Describe(const Line& line) {
  std::string text = line.result;
  if (!line.where.empty()) text += " · " + line.where;
  // A status of 0 is left out: a result "R" with no page and status 404 reads "R · HTTP 404 · "
  // followed by the time.
  if (line.status) text += " · HTTP " + std::to_string(line.status);
  return text + " · " + line.when;
}

}  // namespace tarvik
