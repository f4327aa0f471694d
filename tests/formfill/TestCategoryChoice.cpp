// The category list: which lists ask for the site's category, and which option the profile
// chooses, over a table of lists in Russian, English and other languages, each read by its
// topics against a profile in either language; a list nothing matches well, or two options
// match alike, gets no choice.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formfill/CategoryChoice.h"

namespace {

using tarvik::CategoryChoice;
using tarvik::ControlDescription;
using tarvik::ProfileField;
using tarvik::ProfileTexts;

// Fills only the address, title, both descriptions, keywords and mail; every other field stays
// empty.
ProfileTexts Profile(const char* title, const char* description, const char* small,
                     const char* keywords) {
  ProfileTexts p;
  p[static_cast<std::size_t>(ProfileField::PURL)] = "http://workshop.test/";
  p[static_cast<std::size_t>(ProfileField::PName)] = title;
  p[static_cast<std::size_t>(ProfileField::PDescription)] = description;
  p[static_cast<std::size_t>(ProfileField::PsmallDiscription)] = small;
  p[static_cast<std::size_t>(ProfileField::Pkeywords)] = keywords;
  p[static_cast<std::size_t>(ProfileField::PMail)] = "owner@workshop.test";
  return p;
}

// A function-local static, built once, so the cases can hold a pointer to it for the whole test.
const ProfileTexts& Russian() {
  static const ProfileTexts p = Profile(
      "Мастерская деревянных игрушек",
      "Деревянные игрушки ручной работы из липы: пирамидки и машинки для детей, покрытые льняным "
      "маслом.",
      "Игрушки из дерева ручной работы.", "деревянные игрушки, подарки детям, пирамидки");
  return p;
}

// Same shape as Russian(), in English, so lists can be matched across languages.
const ProfileTexts& English() {
  static const ProfileTexts p =
      Profile("Linden Toy Workshop",
              "Handmade wooden toys from linden: puzzles, stacking pyramids and cars for children, "
              "finished with linseed oil.",
              "Wooden toys made by hand.", "wooden toys, handmade gifts, kids");
  return p;
}

// Each case gives a list of options and the expected index into it, or nullopt when no option is
// to be chosen; c.what names the case in a failure.
TEST(CategoryChoice, PicksTheOptionTheProfileBelongsInOrNone) {
  struct Case {
    const char* what;
    const ProfileTexts* profile;
    std::vector<std::string> options;
    // An index into options, counted from 0.
    std::optional<int> chosen;
  };
  // A profile with every text empty; even a list that matches the other profiles must get no
  // choice from it.
  const ProfileTexts empty{};
  const Case cases[] = {
      {"a keyword, in another form of the word", &Russian(), {"Авто", "Дети"}, 1},
      {"the placeholder and the others stay",
       &Russian(),
       {"", "Компьютеры", "Игрушки и игры", "Одежда"},
       2},
      {"a word of the title alone", &Russian(), {"Мастерские и ремонт", "Финансы"}, 0},
      {"the more telling of two that both match", &Russian(), {"Авто и машины", "Детям"}, 1},
      {"nothing of the profile", &Russian(), {"Бизнес", "Дом и семья", "Хобби"}, std::nullopt},
      {"one word of one description is not enough", &Russian(), {"Масла", "Финансы"}, std::nullopt},
      {"the catch-all option says nothing", &Russian(), {"Разное", "Спорт"}, std::nullopt},
      {"toys for children over toys alone", &Russian(), {"Игрушки", "Детские игрушки"}, 1},
      {"two alike: left to the user", &Russian(), {"Игрушки", "Игрушки и игры"}, std::nullopt},
      {"«детские» and «детям» are one topic", &Russian(), {"Работа", "Детские товары"}, 1},
      {"«ручная работа» is handmade, not a job",
       &Russian(),
       {"Работа и карьера", "Финансы"},
       std::nullopt},
      {"English: a keyword", &English(), {"Arts & Crafts", "Business", "Kids and Teens"}, 2},
      {"English: under a shared parent", &English(), {"Shopping > Clothing", "Shopping > Toys"}, 1},
      {"English: keywords outweigh a description",
       &English(),
       {"Children's Books", "Toys & Games"},
       1},
      {"English: nothing of the profile",
       &English(),
       {"Computers", "Health", "Science"},
       std::nullopt},
      {"Russian options, English profile: by topic", &English(), {"Авто", "Игрушки"}, 1},
      {"English options, Russian profile", &Russian(), {"Business", "Kids & Toys", "Travel"}, 1},
      {"a French list, Russian profile", &Russian(), {"Voyages", "Jouets et jeux pour enfants"}, 1},
      {"a Spanish list, Russian profile", &Russian(), {"Infantil y juguetes", "Deportes"}, 0},
      {"a German list, Russian profile", &Russian(), {"Reisen", "Kinder & Spielzeug", "Autos"}, 1},
      {"no options", &Russian(), {}, std::nullopt},
      {"an empty profile", &empty, {"Игрушки", "Авто"}, std::nullopt},
  };
  // EXPECT keeps going after a mismatch, so one run reports every failing case.
  for (const auto& c : cases) {
    EXPECT_EQ(CategoryChoice::Best(c.options, *c.profile), c.chosen) << c.what;
  }
}

// Each case gives the label, the text before the control and its name; the kind and type are set
// to select in the loop.
TEST(CategoryChoice, KnowsACategoryListByItsWordsOrItsName) {
  struct Case {
    const char* label;
    const char* before;
    const char* name;
    bool category;
  };
  const Case cases[] = {
      {"Раздел", "", "r", true},
      {"", "Рубрика:", "", true},
      {"", "Тематика:", "theme", true},
      {"Тема сайта", "", "", true},
      {"Category *", "", "", true},
      {"", "Choose a section", "", true},
      {"", "", "CATEGORY_ID", true},
      {"", "", "cat_id", true},
      {"", "", "siteCategory", true},
      {"Регион", "", "region", false},
      {"", "Выберите систему", "engine", false},
      {"Language", "", "lang", false},
      {"", "", "catalog_type", false},
  };
  for (const auto& c : cases) {
    // Controls are built fresh per case so no field leaks from one case into the next.
    ControlDescription d;
    d.kind = "select";
    d.type = "select";
    d.label = c.label;
    d.before = c.before;
    d.name = c.name;
    EXPECT_EQ(CategoryChoice::IsCategoryList(d), c.category) << c.label << c.before << c.name;
  }
  // The same category words on a text input do not make it a category list; only selects qualify.
  ControlDescription box;
  box.kind = "input";
  box.type = "text";
  box.label = "Категория";
  EXPECT_FALSE(CategoryChoice::IsCategoryList(box));
  // Visibility alone decides here: a select labelled as a category but not visible is not a
  // category list.
  ControlDescription hidden;
  hidden.kind = "select";
  hidden.label = "Категория";
  hidden.visible = false;
  EXPECT_FALSE(CategoryChoice::IsCategoryList(hidden));
}

TEST(CategoryChoice, EachCategoryListTheUserLeftGetsAChoice) {
  // Sets kind and type to the same value, so "input" and "select" each describe both.
  auto control = [](const char* kind, const char* label, std::vector<std::string> options) {
    ControlDescription d;
    d.kind = d.type = kind;
    d.label = label;
    d.options = std::move(options);
    return d;
  };
  const ControlDescription title = control("input", "Название", {});
  // A region list whose options include "Детям", which matches the profile; it must still be
  // passed over because its label does not ask for a category.
  const ControlDescription region = control("select", "Регион", {"Москва", "Детям"});
  const ControlDescription category = control("select", "Раздел", {"Авто", "Дети"});
  const ControlDescription subcategory = control("select", "Подраздел", {"Игрушки", "Книги"});
  // A copy of the category list that the user has already changed.
  ControlDescription chosen = category;
  chosen.userChose = true;

  // ForForm gives one entry per category list. control is the index into the passed vector and
  // option is the index into that list. Here that is entry 2, category, with option 1, "Дети".
  const auto choice = CategoryChoice::ForForm({&title, &region, &category}, Russian());
  ASSERT_EQ(choice.size(), 1u);
  EXPECT_EQ(choice[0].control, 2u);
  EXPECT_EQ(choice[0].option, 1);
  // A category and its subcategory: the best of each.
  const auto both = CategoryChoice::ForForm({&title, &category, &subcategory}, Russian());
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(both[0].control, 1u);
  EXPECT_EQ(both[0].option, 1);
  EXPECT_EQ(both[1].control, 2u);
  EXPECT_EQ(both[1].option, 0);
  // A list the user already chose in gets no choice, so the form yields nothing.
  EXPECT_TRUE(CategoryChoice::ForForm({&title, &chosen}, Russian()).empty());
  // The region list alone gives no entries, and neither does an empty form on the next line.
  EXPECT_TRUE(CategoryChoice::ForForm({&title, &region}, Russian()).empty());
  EXPECT_TRUE(CategoryChoice::ForForm({}, Russian()).empty());
}

}  // namespace
