#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"

namespace tarvik {

// What each catalogue asks of the one who registers there (a captcha, a return link, an account,
// money) or that it takes nothing at all, as the walk found it on the catalogue's pages and in
// its answers. Kept in traits.tsv of the data folder, UTF-8, one line per record: its identity,
// which follows it through deletions and undo, the traits as words separated by commas, and when
// they last changed. Replaced whole, so a kill leaves the old file or the new one. What a page
// showed only steers what the grid marks and what the walk may pass over: a page can make its
// own record look so, and nothing more.
class CatalogueTraits {
 public:
  // Bits of a record's traits.
  enum Trait : unsigned {
    kCaptcha = 1u << 0,     // «капча»
    kReturnLink = 1u << 1,  // «обратная ссылка»: a return link is required
    kAccount = 1u << 2,     // «вход»: an account is needed
    kPaid = 1u << 3,        // «платно»: paid listing only
    kClosed = 1u << 4,      // «закрыт»: takes no submissions
  };
  static constexpr unsigned kAll = kCaptcha | kReturnLink | kAccount | kPaid | kClosed;
  static constexpr Trait kEach[] = {kCaptcha, kReturnLink, kAccount, kPaid, kClosed};

  static constexpr const char* kFileName = "traits.tsv";

  explicit CatalogueTraits(std::string path) : path_(std::move(path)) {}
  const std::string& Path() const { return path_; }

  // Reads the file; damaged lines and unknown words are skipped, a missing file is no traits.
  void Load();
  // The traits of the record with identity `id` (0 when none are known).
  unsigned Of(RecordId id) const;
  const std::map<RecordId, unsigned>& All() const { return traits_; }

  // Adds `traits` to the record's and writes the file when that changed anything; false when
  // nothing was new. Throws std::runtime_error with the reason when the file cannot be written;
  // the traits known stay as they were then.
  bool Add(RecordId id, unsigned traits, std::time_t when = std::time(nullptr));

  // The trait's word, as the file, the grid's tooltip and the settings write it (UTF-8).
  static const char* Word(Trait trait);
  // The trait of a word, 0 for a word that is none.
  static unsigned FromWord(const std::string& word);
  // The words of `traits`, separated by ", "; empty for none.
  static std::string Words(unsigned traits);
  // The grid's compact mark of `traits`, a letter or sign each:
  // «К» капча, «С» обратная ссылка, «В» вход,
  // «₽» платно, «✕» закрыт.
  // The words go to the tooltip and the screen reader.
  static std::string Marks(unsigned traits);
  // The words for the Skip choice: «платные», «закрытые», «с обязательной обратной ссылкой» ...
  static const char* SkipWord(Trait trait);
  // The trait a class of the catalogue's answer tells: «нужна обратная ссылка» a return link,
  // «платно» paid, «закрыт» closed; 0 for the other classes.
  static unsigned FromAnswerClass(const std::string& word);

  static std::string Format(RecordId id, unsigned traits, const std::string& when);

 private:
  void Write(const std::map<RecordId, unsigned>& traits,
             const std::map<RecordId, std::string>& times) const;

  std::string path_;
  std::map<RecordId, unsigned> traits_;
  std::map<RecordId, std::string> times_;
};

}  // namespace tarvik
