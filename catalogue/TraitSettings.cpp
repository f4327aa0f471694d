/*
 * Keeps the pass-over choice as a bit set in memory and as the traits' words in the "walk"
 * settings group.
 */
#include "catalogue/TraitSettings.h"

#include <string>
#include <vector>

#include "catalogue/CatalogueTraits.h"

namespace tarvik {

namespace {

constexpr const char* kGroup = "walk";
constexpr const char* kKey = "pass-over";

}  // namespace

TraitSettings::TraitSettings(const ProgramSettings& settings) : group_(settings.Group(kGroup)) {}

void TraitSettings::Load() {
  passOver_ = 0;
  for (const std::string& word : group_.Strings(kKey).value_or(std::vector<std::string>()))
    passOver_ |= CatalogueTraits::FromWord(word);
}

void TraitSettings::SetPassOver(unsigned traits) {
  traits &= CatalogueTraits::kAll;
  std::vector<std::string> words;
  for (const auto trait : CatalogueTraits::kEach)
    if (traits & trait) words.push_back(CatalogueTraits::Word(trait));
  // passOver_ changes only after SetStrings returns, so when saving throws, the earlier choice
  // stays in effect.
  group_.SetStrings(kKey, words, "Выбор «Пропускать» не сохранён");
  passOver_ = traits;
}

}  // namespace tarvik
