/*
 * Builds a sample catalogue from a seeded pseudo-random generator, filling one row per record with
 * an index, an address, a type, notes, a date and an answer. The seed depends only on the record
 * count, so equal counts give byte-identical catalogues. Cyrillic words are converted once through
 * AnsiCodec::FromUtf8 and then reused for every row.
 */
#include "bench/SampleCatalogue.h"

#include <cstdint>
#include <string>

#include "text/AnsiCodec.h"

namespace tarvik::bench {
namespace {

// A small linear congruential generator: the same catalogue in every run and on every machine.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed) {}
  // The 64-bit state wraps on overflow. Shifting right by 33 leaves the top 31 bits as the result.
  uint32_t Next() {
    state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<uint32_t>(state_ >> 33);
  }
  // n must be nonzero.
  uint32_t Below(uint32_t n) { return Next() % n; }

 private:
  uint64_t state_;
};

const char* const kTypes[] = {"каталог", "поисковик", "рейтинг(счетчик)", "счетчик(рейтинг)"};
const char* const kWords[] = {"регистрация", "после",  "модерации", "нужен",    "обратная",
                              "ссылка",      "платно", "бесплатно", "быстро",   "каталог",
                              "сайтов",      "тема",   "раздел",    "Интернет", "софт",
                              "форма",       "капча",  "ждать"};
const char* const kZones[] = {"ru", "com", "net", "org", "su", "info"};
const char* const kPaths[] = {"/add.php",         "/catalog/add/",       "/submit.html",
                              "/register?step=1", "/cgi-bin/addurl.cgi", "/"};

}  // namespace

void SampleCatalogue::Fill(Catalogue& catalogue, int records) {
  // For example, 100 records gives the seed 791917.
  Random random(static_cast<uint64_t>(records) * 7919 + 17);
  std::vector<std::string> types;
  std::vector<std::string> words;
  for (const char* t : kTypes) types.push_back(AnsiCodec::FromUtf8(t));
  for (const char* w : kWords) words.push_back(AnsiCodec::FromUtf8(w));

  // Rows 1 through records are written here; row 0 is left to the caller.
  catalogue.SetRowCount(records + 2);
  for (int row = 1; row <= records; ++row) {
    catalogue.SetCell(Catalogue::kIndex, row, std::to_string(row));
    std::string url = "http://www.site" + std::to_string(random.Below(1000000)) + "-" +
                      std::to_string(row) + "." + kZones[random.Below(6)] + kPaths[random.Below(6)];
    if (random.Below(3) == 0) url += "?ref=" + std::to_string(random.Below(100000));
    catalogue.SetCell(Catalogue::kUrl, row, std::move(url));
    catalogue.SetCell(Catalogue::kType, row, types[random.Below(4)]);

    std::string notes;
    // Between 0 and 7 words; an empty result becomes kPending.
    const uint32_t wordCount = random.Below(8);
    for (uint32_t w = 0; w < wordCount; ++w) {
      if (w) notes += ' ';
      notes += words[random.Below(sizeof kWords / sizeof *kWords)];
    }
    catalogue.SetCell(Catalogue::kNotes, row, notes.empty() ? Catalogue::kPending : notes);

    // States 0 to 5 get a date, 6 to 8 are pending and 9 is declined. Days stop at 28, so every
    // month is valid.
    const uint32_t state = random.Below(10);
    std::string date;
    if (state < 6) {
      date = std::to_string(1 + random.Below(28)) + "." + std::to_string(1 + random.Below(12)) +
             "." + std::to_string(2004 + random.Below(20));
      // Only the day is padded: "7.3.2010" becomes "07.3.2010".
      if (date[1] == '.') date = "0" + date;
    } else if (state < 9) {
      date = Catalogue::kPending;
    } else {
      date = Catalogue::kDeclined;
    }
    catalogue.SetCell(Catalogue::kDate, row, std::move(date));
    catalogue.SetCell(Catalogue::kAnswer, row,
                      random.Below(4) == 0 ? AnsiCodec::FromUtf8("да") : Catalogue::kPending);
  }
  catalogue.SetCountText(std::to_string(records) + "\r\n");
}

}  // namespace tarvik::bench
