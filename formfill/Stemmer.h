#pragma once

#include <memory>
#include <string>

struct sb_stemmer;

namespace tarvik {

// One Snowball stemmer (libstemmer): a word's stem, so that "игрушки" and "игрушкам", "toys" and
// "toy" read as one word. Not for sharing between threads: the stemmer keeps its answer in a
// buffer of its own until the next word.
class Stemmer {
 public:
  enum class Language { Russian, English };

  // Throws std::runtime_error when the library has no stemmer for the language.
  explicit Stemmer(Language language);
  ~Stemmer();
  Stemmer(const Stemmer&) = delete;
  Stemmer& operator=(const Stemmer&) = delete;

  // `word`: one lower-case word, UTF-8. A word the stemmer cannot take comes back as it is.
  std::string Stem(const std::string& word);

 private:
  struct Free {
    void operator()(sb_stemmer* stemmer) const;
  };
  std::unique_ptr<sb_stemmer, Free> stemmer_;
};

}  // namespace tarvik
