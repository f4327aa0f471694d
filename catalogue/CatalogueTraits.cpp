/*
 * Keeps each record's trait bits in maps loaded from one file, and rewrites the whole file on each
 * change. Load parses the file into the maps. Add merges into copies, Write saves the copies, and
 * only then are the members replaced, so a failed write leaves the known traits as they were.
 * Word, FromWord and Format share one word list, which lets a line written by Format read back
 * through Load.
 */
#include "catalogue/CatalogueTraits.h"

#include <stdexcept>

#include "catalogue/RecordIdFile.h"
#include "text/WholeFile.h"

namespace tarvik {

namespace {

// Passed to ReadFrom. Any read result but kOk leaves Load with no traits.
constexpr std::size_t kMaxFileSize = 64u * 1024 * 1024;

// Produces e.g. 19 characters of the form YYYY-MM-DDTHH:MM:SS, which fits the 32-byte buffer.
std::string LocalTime(std::time_t when) {
  std::tm local{};
  localtime_r(&when, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
  return text;
}

}  // namespace

constexpr CatalogueTraits::Trait CatalogueTraits::kEach[];

const char* CatalogueTraits::Word(Trait trait) {
  switch (trait) {
    case kCaptcha:
      return "капча";
    case kReturnLink:
      return "обратная ссылка";
    case kAccount:
      return "вход";
    case kPaid:
      return "платно";
    case kClosed:
      return "закрыт";
  }
  // Reached only for a value that is none of the five single bits.
  return "";
}

const char* CatalogueTraits::SkipWord(Trait trait) {
  switch (trait) {
    case kCaptcha:
      return "с капчей";
    case kReturnLink:
      return "с обязательной обратной ссылкой";
    case kAccount:
      return "со входом";
    case kPaid:
      return "платные";
    case kClosed:
      return "закрытые";
  }
  return "";
}

// Needs an exact match, so an empty or space-padded word gives 0.
unsigned CatalogueTraits::FromWord(const std::string& word) {
  for (const Trait trait : kEach)
    if (word == Word(trait)) return trait;
  return 0;
}

std::string CatalogueTraits::Words(unsigned traits) {
  std::string text;
  for (const Trait trait : kEach) {
    if (!(traits & trait)) continue;
    if (!text.empty()) text += ", ";
    text += Word(trait);
  }
  return text;
}

// Marks follow kEach's order, so kCaptcha | kPaid gives "К ₽".
std::string CatalogueTraits::Marks(unsigned traits) {
  std::string text;
  for (const Trait trait : kEach) {
    if (!(traits & trait)) continue;
    const char* mark = "";
    switch (trait) {
      case kCaptcha:
        mark = "К";
        break;
      case kReturnLink:
        mark = "С";
        break;
      case kAccount:
        mark = "В";
        break;
      case kPaid:
        mark = "₽";
        break;
      case kClosed:
        mark = "✕";
        break;
    }
    if (!text.empty()) text += " ";
    text += mark;
  }
  return text;
}

unsigned CatalogueTraits::FromAnswerClass(const std::string& word) {
  if (word == "нужна обратная ссылка") return kReturnLink;
  if (word == "платно") return kPaid;
  if (word == "закрыт") return kClosed;
  return 0;
}

// The words are joined by a bare comma, unlike the ", " that Words uses, because Load splits on
// ',' and compares exactly. For example, id 7 with kCaptcha | kClosed and when "T" gives
// "7\tкапча,закрыт\tT".
std::string CatalogueTraits::Format(RecordId id, unsigned traits, const std::string& when) {
  std::string words;
  for (const Trait trait : kEach) {
    if (!(traits & trait)) continue;
    if (!words.empty()) words += ",";
    words += Word(trait);
  }
  return std::to_string(id) + "\t" + words + "\t" + when;
}

void CatalogueTraits::Load() {
  traits_.clear();
  times_.clear();
  WholeFile file;
  if (file.ReadFrom(path_, kMaxFileSize) != WholeFile::Read::kOk) return;
  file.EachLine([&](std::string& line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return;
    const std::size_t tab2 = line.find('\t', tab + 1);
    // Takes the identity from the text before the first tab; a line whose identity does not parse
    // is skipped.
    const auto kept = RecordIdFile::IdFrom(line.substr(0, tab));
    if (!kept) return;
    const RecordId id = *kept;
    const std::string words =
        line.substr(tab + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab - 1);
    unsigned traits = 0;
    std::size_t from = 0;
    // Using <= also tries the piece after the last comma. Empty pieces give 0, so "капча,,платно"
    // still yields both traits, and an empty list yields none and the line is skipped below.
    while (from <= words.size()) {
      std::size_t comma = words.find(',', from);
      if (comma == std::string::npos) comma = words.size();
      traits |= FromWord(words.substr(from, comma - from));
      from = comma + 1;
    }
    if (!traits) return;
    traits_[id] = traits;
    // A line without a second tab keeps an empty time.
    times_[id] = tab2 == std::string::npos ? std::string() : line.substr(tab2 + 1);
  });
}

unsigned CatalogueTraits::Of(RecordId id) const {
  const auto found = traits_.find(id);
  return found == traits_.end() ? 0 : found->second;
}

bool CatalogueTraits::Add(RecordId id, unsigned traits, std::time_t when) {
  // Bits outside kAll are dropped. Id 0 is refused, and so is a call that adds nothing: with
  // Of(id) == kCaptcha, adding kCaptcha returns false and writes nothing.
  traits &= kAll;
  if (id == 0 || (Of(id) | traits) == Of(id)) return false;
  std::map<RecordId, unsigned> next = traits_;
  std::map<RecordId, std::string> times = times_;
  next[id] |= traits;
  times[id] = LocalTime(when);
  // Write may throw; the members change only after it returns.
  Write(next, times);
  traits_ = std::move(next);
  times_ = std::move(times);
  return true;
}

void CatalogueTraits::Write(const std::map<RecordId, unsigned>& traits,
                            const std::map<RecordId, std::string>& times) const {
  std::string text;
  for (const auto& [id, bits] : traits) {
    const auto time = times.find(id);
    text += Format(id, bits, time == times.end() ? std::string() : time->second) + "\n";
  }
  // The file is written as one text, built in map order, so lines are sorted by identity.
  switch (WholeFile::Replace(path_, text)) {
    case WholeFile::Write::kOk:
      return;
    case WholeFile::Write::kCannotCreate:
      throw std::runtime_error(std::string("Cannot create file ") + kFileName);
    case WholeFile::Write::kWriteError:
      throw std::runtime_error("Stream write error");
  }
}

}  // namespace tarvik
