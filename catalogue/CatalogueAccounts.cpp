/*
 * Keeps each record's catalogue account in a map keyed by identity. Load fills the map from the
 * file, and Keep writes the whole file through WholeFile::Replace before updating the map. Clean
 * normalizes the texts so that the tab-separated line Format builds parses back to the same
 * account. Parse accepts only lines whose texts are already clean, so any line whose texts Clean
 * would change counts as damaged.
 */
#include "catalogue/CatalogueAccounts.h"

#include <glib.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "catalogue/RecordIdFile.h"
#include "text/TextRules.h"
#include "text/WholeFile.h"

namespace tarvik {
namespace {

constexpr const char* kOwn = "own";
// Far above what any catalogue of records has accounts for: a bigger file is not ours.
constexpr std::size_t kMaxFile = 64u << 20;

}  // namespace

std::string CatalogueAccounts::Clean(const std::string& text) {
  std::string valid;
  if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    valid = text;
  } else {
    // Invalid byte sequences are replaced by glib so the result is valid UTF-8.
    gchar* made = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    valid = made;
    g_free(made);
  }
  for (char& c : valid) {
    if (c == '\t' || c == '\n' || c == '\r' || c == '\0') c = ' ';
  }
  std::string out(TextRules::Trim(valid));
  if (out.size() > kMaxText) {
    // Cut at a character's start, never inside one.
    std::size_t end = kMaxText;
    while (end > 0 && (static_cast<unsigned char>(out[end]) & 0xC0) == 0x80) --end;
    out.resize(end);
    // The cut may leave a trailing space, so the text is trimmed again.
    out = std::string(TextRules::Trim(out));
  }
  return out;
}

std::string CatalogueAccounts::Format(RecordId id, const CatalogueAccount& account) {
  return std::to_string(id) + "\t" + account.login + "\t" + account.email + "\t" +
         (account.ownPassword ? kOwn : "") + "\n";
}

std::optional<std::pair<RecordId, CatalogueAccount>> CatalogueAccounts::Parse(
    const std::string& line) {
  std::vector<std::string> cells;
  std::size_t from = 0;
  while (true) {
    const std::size_t tab = line.find('\t', from);
    cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  // Exactly four cells are required, and the first must be an identity that RecordIdFile::IdFrom
  // accepts.
  const auto kept = cells.size() == 4 ? RecordIdFile::IdFrom(cells[0]) : std::nullopt;
  if (!kept) return std::nullopt;
  const RecordId id = *kept;
  if (!cells[3].empty() && cells[3] != kOwn) return std::nullopt;
  CatalogueAccount account{cells[1], cells[2], cells[3] == kOwn};
  // A text that Clean would change was not written by Keep, so the line is refused.
  if (Clean(account.login) != account.login || Clean(account.email) != account.email)
    return std::nullopt;
  // An empty account is refused because Keep never writes one; it erases the entry instead.
  if (account.Empty()) return std::nullopt;
  return std::make_pair(id, std::move(account));
}

std::string CatalogueAccounts::Load() {
  // The map is cleared first, so an unreadable file leaves no accounts.
  accounts_.clear();
  WholeFile file;
  switch (file.ReadFrom(path_, kMaxFile)) {
    case WholeFile::Read::kOk:
      break;
    case WholeFile::Read::kCannotOpen:
      // Only a missing file is silent; any other open failure falls through to the message.
      if (errno == ENOENT) return {};
      [[fallthrough]];
    default:
      return std::string("Не читается файл ") + kFileName +
             ": логины каталогов не подставляются, пока его не исправят";
  }
  const std::string_view bytes = file.View();
  int damaged = 0;
  std::size_t from = 0;
  while (from < bytes.size()) {
    std::size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) end = bytes.size();
    std::string line(bytes.substr(from, end - from));
    from = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are skipped without counting as damaged.
    if (line.empty()) continue;
    if (auto parsed = Parse(line)) {
      // When an identity appears twice, the later line wins.
      accounts_[parsed->first] = std::move(parsed->second);
    } else {
      ++damaged;
    }
  }
  if (damaged == 0) return {};
  return std::string("В файле ") + kFileName +
         " пропущено испорченных строк: " + std::to_string(damaged) +
         "; остальные логины каталогов на месте";
}

std::optional<CatalogueAccount> CatalogueAccounts::Find(RecordId id) const {
  const auto found = accounts_.find(id);
  if (found == accounts_.end()) return std::nullopt;
  return found->second;
}

void CatalogueAccounts::Keep(RecordId id, CatalogueAccount account) {
  // Identity 0 names no record, so it is refused before any change.
  if (id == 0) throw std::runtime_error("Учётная запись без записи каталога не сохраняется");
  account.login = Clean(account.login);
  account.email = Clean(account.email);
  // The change is made on a copy and only replaces the map once the file is written, so a failed
  // write leaves memory matching the old file.
  std::map<RecordId, CatalogueAccount> next = accounts_;
  if (account.Empty()) {
    next.erase(id);
  } else {
    next[id] = account;
  }
  std::string bytes;
  for (const auto& [record, kept] : next) bytes += Format(record, kept);
  if (WholeFile::Replace(path_, bytes) != WholeFile::Write::kOk) {
    throw std::runtime_error(std::string("Не удалось записать файл ") + kFileName +
                             ": логин каталога не сохранён");
  }
  accounts_ = std::move(next);
}

}  // namespace tarvik
