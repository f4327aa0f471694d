/*
 * Wraps one libstemmer handle. The constructor opens it for Russian, or else English, in UTF-8 and
 * throws if none comes back; Free deletes it through the unique_ptr. Stem copies each result into
 * a std::string before the next call reuses the buffer.
 */
#include "formfill/Stemmer.h"

#include <libstemmer.h>

#include <stdexcept>

namespace tarvik {

void Stemmer::Free::operator()(sb_stemmer* stemmer) const { sb_stemmer_delete(stemmer); }

Stemmer::Stemmer(Language language) {
  const char* name = language == Language::Russian ? "russian" : "english";
  stemmer_.reset(sb_stemmer_new(name, "UTF_8"));
  if (!stemmer_) throw std::runtime_error(std::string("No Snowball stemmer for ") + name);
}

Stemmer::~Stemmer() = default;

std::string Stemmer::Stem(const std::string& word) {
  const sb_symbol* stem =
      sb_stemmer_stem(stemmer_.get(), reinterpret_cast<const sb_symbol*>(word.data()),
                      static_cast<int>(word.size()));
  if (!stem) return word;  // out of memory: the word itself still compares with itself
  return std::string(reinterpret_cast<const char*>(stem),
                     static_cast<std::size_t>(sb_stemmer_length(stemmer_.get())));
}

}  // namespace tarvik
