// The Snowball stemmers behind the category choice: the forms of one word share a stem in
// Russian and in English, and a word the stemmer cannot take comes back whole.
#include <gtest/gtest.h>

#include "formfill/Stemmer.h"

namespace {

using tarvik::Stemmer;

TEST(Stemmer, FormsOfOneWordShareAStem) {
  struct Case {
    Stemmer::Language language;
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {Stemmer::Language::Russian, "игрушки", "игрушкам"},
      {Stemmer::Language::Russian, "дети", "детей"},
      {Stemmer::Language::Russian, "книги", "книгами"},
      {Stemmer::Language::English, "toys", "toy"},
      {Stemmer::Language::English, "computers", "computing"},
      {Stemmer::Language::English, "gardening", "garden"},
  };
  for (const auto& c : cases) {
    Stemmer stemmer(c.language);
    const std::string a = stemmer.Stem(c.a);
    EXPECT_EQ(a, stemmer.Stem(c.b)) << c.a << " / " << c.b;
    EXPECT_FALSE(a.empty());
  }
}

TEST(Stemmer, WordsOfAnotherScriptAndEmptyWordsComeBackAsTheyAre) {
  Stemmer russian(Stemmer::Language::Russian);
  EXPECT_EQ(russian.Stem("toys"), "toys");
  EXPECT_EQ(russian.Stem(""), "");
  Stemmer english(Stemmer::Language::English);
  EXPECT_EQ(english.Stem("игрушки"), "игрушки");
}

}  // namespace
