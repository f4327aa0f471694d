#pragma once

#include <string>

namespace tarvik {

// The topics catalogues sort sites by, one word for each in the languages their lists are
// written in: a list in English, French or German can then be read against a Russian profile
// ("Kids & Toys" against «игрушки для детей»), and two words of one language that mean one
// topic ("детские", «дети») read alike.
class TopicWords {
 public:
  // The topic of a lower-case word ("ё" as "е"), by its beginning: a short key such as "#toy";
  // empty for a word of no known topic.
  static std::string TopicOf(const std::string& word);

  // Whether the two words `first` and `next`, one after the other, are one set phrase of a topic
  // («ручная работа» is handmade, not a job); the topic then, empty otherwise.
  static std::string PhraseOf(const std::string& first, const std::string& next);
};

}  // namespace tarvik
