/*
 * Keeps each record identity's turn in a map mirrored by the file. Load rebuilds the map. TurnOf
 * gives an identity without one the next turn, writing the whole file before the members change.
 * Turns run from 0 to 999 and wrap.
 */
#include "catalogue/RecordVariants.h"

#include <stdexcept>

#include "catalogue/RecordIdFile.h"
#include "text/WholeFile.h"

namespace tarvik {
namespace {

constexpr std::size_t kMaxFileSize = 64u * 1024 * 1024;
// More than any profile keeps: a bigger number is a damaged line.
constexpr int kMaxTurn = 1000;

// One to four decimal digits below kMaxTurn: "0999" is 999, "1000" is refused.
std::optional<int> TurnFrom(const std::string& digits) {
  if (digits.empty() || digits.size() > 4) return std::nullopt;
  int n = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n >= kMaxTurn) return std::nullopt;
  return n;
}

}  // namespace

void RecordVariants::Load() {
  turns_.clear();
  next_ = 0;
  WholeFile file;
  // Any read that is not kOk leaves no turns and a next turn of 0.
  if (file.ReadFrom(path_, kMaxFileSize) != WholeFile::Read::kOk) return;
  file.EachLine([&](std::string& line) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) return;
    const auto turn = TurnFrom(line.substr(tab + 1));
    if (!turn) return;
    if (line.compare(0, tab, "next") == 0) {
      next_ = *turn;
      return;
    }
    // A key that is not a nonzero identity is skipped; a later line for the same identity
    // overrides an earlier one.
    if (const auto id = RecordIdFile::IdFrom(line.substr(0, tab))) turns_[*id] = *turn;
  });
}

int RecordVariants::Kept(RecordId id) const {
  const auto it = turns_.find(id);
  return it == turns_.end() ? -1 : it->second;
}

int RecordVariants::TurnOf(RecordId id) {
  if (const int kept = Kept(id); kept >= 0) return kept;
  // Works on a copy and writes it first, so when Write throws, turns_ and next_ stay as they were.
  std::map<RecordId, int> turns = turns_;
  const int turn = next_;
  turns[id] = turn;
  // After 999 comes 0.
  const int next = (turn + 1) % kMaxTurn;
  Write(turns, next);
  turns_ = std::move(turns);
  next_ = next;
  return turn;
}

void RecordVariants::Write(const std::map<RecordId, int>& turns, int next) const {
  std::string out = "next\t" + std::to_string(next) + "\n";
  // The map gives the lines in ascending identity.
  for (const auto& [id, turn] : turns)
    out += std::to_string(id) + "\t" + std::to_string(turn) + "\n";
  if (WholeFile::Replace(path_, out) != WholeFile::Write::kOk) {
    throw std::runtime_error(std::string("Не удалось сохранить файл ") + kFileName);
  }
}

}  // namespace tarvik
