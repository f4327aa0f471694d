#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "formfill/ControlDescription.h"
#include "formfill/FillValue.h"

namespace tarvik {

// The category list of a submission form: which list is one, and which of its options the
// project belongs in, by the words of the options against the profile's keywords, title and
// descriptions, each word read by its topic (TopicWords) or else its Russian or English stem.
class CategoryChoice {
 public:
  // For one form's controls: each category list the user has not chosen in and in which an
  // option matches well, with the option to choose, in document order.
  struct Choice {
    std::size_t control;  // index into the form's controls
    int option;
  };
  static std::vector<Choice> ForForm(const std::vector<const ControlDescription*>& form,
                                     const ProfileTexts& profile);

  // Whether a list asks for the site's category (section, topic, rubric), by its label, the words
  // in front of it and its name.
  static bool IsCategoryList(const ControlDescription& list);

  // The index of the option that matches the profile best; none when no option matches well
  // (a word of the keywords or the title, or one of both descriptions) or two match alike.
  // Empty option texts (placeholders, disabled options) never match.
  static std::optional<int> Best(const std::vector<std::string>& options,
                                 const ProfileTexts& profile);

  // The stems of the words of `text` (letters only, lower case, "ё" as "е"), without the words
  // that say nothing of a topic ("и", "для", "other", "sites" ...); Cyrillic words through the
  // Russian stemmer, the others through the English one.
  static std::vector<std::string> Stems(const std::string& text);
};

}  // namespace tarvik
