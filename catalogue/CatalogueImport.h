#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/ListReader.h"

namespace tarvik {

// A whole list of sites into the catalogue: each new http/https address becomes a pending
// record, in the order given, with the type and notes its row gives (the chosen type where the
// row has none); a bare domain is read as http. Addresses already in the catalogue, or earlier
// in the list, are skipped and told with the record or the line they repeat; rows the catalogue
// cannot hold, with no http/https address or with an address longer than kMaxAddress
// characters, are refused; rows with text in columns the list reader does not take are added
// without it, and told. The checking goes in steps, so a window can show its progress meanwhile.
class CatalogueImport {
 public:
  // Rows told one by one; beyond this many only their count is kept, so that a list of
  // millions of bad lines costs no more memory than it holds.
  static constexpr size_t kMaxListed = 10000;
  // The longest address taken, in characters: what a browser's address box takes is far less,
  // and a longer one is a list gone wrong.
  static constexpr size_t kMaxAddress = 32768;

  struct Refusal {
    int line;  // where the row starts in the list, counting every line from 1
    std::string text;
    std::string reason;
    // False when `text` is only the start of a row too long to show.
    bool whole = true;
  };
  struct Extra {
    int line;
    std::string text;  // the row's text
  };
  struct Repeat {
    int line;
    std::string text;  // the address
    int record;        // the record that holds the site, or 0
    int earlierLine;   // else the line of the list that had it first
  };
  struct Result {
    int added = 0;
    int present = 0;   // in the catalogue already
    int repeated = 0;  // earlier in the list
    int refusedCount = 0;
    std::vector<Refusal> refused;  // the first kMaxListed of them
    std::vector<Repeat> repeats;   // the first kMaxListed of both kinds
    int extraCount = 0;            // added rows that had text in columns not taken
    std::vector<Extra> extra;      // the first kMaxListed of them
  };

  // `typeUtf8` is checked at once (std::runtime_error with the user's message).
  CatalogueImport(const Catalogue& catalogue, const CatalogueIndex& index,
                  std::vector<std::string> addressesUtf8, const std::string& typeUtf8);
  // A list as pasted or read from a file (see ListReader); `csvFile` when it is a CSV file's.
  CatalogueImport(const Catalogue& catalogue, const CatalogueIndex& index, std::string listUtf8,
                  bool csvFile, const std::string& typeUtf8);
  ~CatalogueImport();

  // Checks up to `count` more rows; true once all are checked.
  bool Check(size_t count);
  // Lines of the list checked so far, and all of them.
  size_t Checked() const;
  size_t Total() const { return total_; }

  // Checks what is left, adds the accepted rows and saves once with `save`. A failing save
  // takes the added records out again, so the grid matches the files, which the store's save
  // leaves as they were; the failure goes on to the caller. The list's text is let go before the
  // records go in (Header() and Separator() still answer).
  Result Commit(Catalogue& catalogue, const std::function<void()>& save);

  // Commit in two steps, for a save that runs elsewhere: Add() checks what is left and adds the
  // accepted rows (the list's text let go first) without saving; TakeBack() then takes them out
  // again if that save fails or is stopped, leaving the grid as it was before Add().
  Result Add(Catalogue& catalogue);
  void TakeBack(Catalogue& catalogue);

  // Gives the list's text back (a list given as text), leaving nothing to check.
  std::string ReleaseList();

  // The list's header row and separator (see ListReader), for giving refused rows back.
  std::string Header() const;
  char Separator() const;

  // "Добавлено: N, уже были в базе: M, отклонено: K", with ", повторов в списке: R" before
  // "отклонено" when the list repeats itself, and ", строк с лишними столбцами: E" after it when
  // rows had more columns than are taken.
  static std::string ReportText(const Result& result);
  // One line for each row told: "строка L: text — why".
  static std::string DetailText(const Result& result);

 private:
  struct Cached {
    std::string utf8;
    std::string cell;
  };
  // A type's or notes' cell bytes (CatalogueEntry::ToCell), kept for the rows after.
  static const std::string& CellOf(const std::string& utf8, const char* boxName, Cached& cached);
  // A row read and keyed, waiting for its turn: rows are read a few ahead so that each one's
  // place in the repeat table is fetched from memory while the rows before it are decided.
  struct Ahead {
    ListReader::Row row;
    std::string address;  // with its scheme
    std::string key;
    uint64_t hash = 0;
    bool tooLong = false;
  };
  static constexpr size_t kAhead = 8;

  bool NextRow(ListReader::Row& row);
  void KeyRow(Ahead& ahead);
  void CheckRow(Ahead& ahead);
  void Refuse(const ListReader::Row& row, std::string reason);
  // The repeat table, made once for every line of the list.
  void MakeSlots();
  // The line of an earlier accepted row with the same key, or 0 (remembering this one); `hash`
  // is the key's.
  int EarlierLine(const std::string& key, uint64_t hash);
  // Where `cell` is in cells_, reusing the place of the last accepted row's in `of`.
  uint32_t CellIndex(const std::string& cell, const std::vector<uint32_t>& of);

  const Catalogue& catalogue_;
  const CatalogueIndex& index_;
  std::vector<std::string> addresses_;
  std::string text_;
  std::unique_ptr<ListReader> reader_;
  // Kept apart from the text, which goes before the records are added.
  std::string header_;
  char separator_ = 0;
  size_t total_ = 0;
  size_t next_ = 0;  // of addresses_
  bool done_ = false;
  std::string typeCell_;
  std::array<Ahead, kAhead> ahead_;
  // An accepted row's key, made in the same room from one look-up to the next.
  std::string storedKey_;
  Cached lastType_, lastNotes_;
  // Accepted rows: their address cells and where each stood; their type and notes cells as
  // places in cells_, which holds a run of rows' equal cell once. Lists give most rows the type
  // and notes of the row before, and two strings a row would be a third of what a million
  // records cost the catalogue.
  std::vector<std::string> urls_;
  std::vector<int> lines_;
  std::vector<uint32_t> typeOf_, notesOf_;
  std::vector<std::string> cells_;
  // The trailing row and the count memo before Add(), for TakeBack().
  int trailing_ = -1;
  std::array<std::string, Catalogue::kColumnCount> trailingCells_;
  std::string countText_;
  // The list's own keys: an open-addressing table whose slots hold the upper half of the key's
  // hash over the accepted index + 1, one cache line a look-up; a hash match is confirmed against
  // the accepted address, so no key string is kept per row.
  std::vector<uint64_t> slots_;
  size_t used_ = 0;
  Result result_;
};

}  // namespace tarvik
