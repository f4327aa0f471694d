// The fill plan over whole pages described as the page script describes them, without a page:
// which box gets which text, what the user taught over what the words say, each form on its own
// with its category list, and the password with its warning.
#include "formfill/FillPlan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using tarvik::ControlDescription;
using tarvik::FillCorrections;
using tarvik::FillPlan;
using tarvik::FillShape;
using tarvik::ProfileField;
using tarvik::ProfileTexts;

ProfileTexts Profile() {
  ProfileTexts p;
  auto set = [&](ProfileField f, const char* text) { p[static_cast<std::size_t>(f)] = text; };
  set(ProfileField::PURL, "https://toys.test/");
  set(ProfileField::PName, "Мастерская игрушек");
  set(ProfileField::PDescription, "Деревянные игрушки ручной работы из липы для детей.");
  set(ProfileField::PsmallDiscription, "Игрушки из дерева.");
  set(ProfileField::Pkeywords, "игрушки, дерево");
  set(ProfileField::PVName, "Анна");
  set(ProfileField::PVSName, "Смирнова");
  set(ProfileField::PMail, "anna@toys.test");
  set(ProfileField::PLogin, "anna");
  set(ProfileField::PPassword, "secret-1");
  return p;
}

ControlDescription Box(int form, const char* label, const char* type = "text") {
  ControlDescription d;
  d.kind = std::string(type) == "textarea" ? "textarea" : "input";
  d.type = type;
  d.label = label;
  d.formIndex = form;
  d.formPath = "/add";
  d.action = "https://cat.test/add";
  return d;
}

ControlDescription List(int form, const char* label, std::vector<std::string> options) {
  ControlDescription d;
  d.kind = "select";
  d.type = "select";
  d.label = label;
  d.formIndex = form;
  d.options = std::move(options);
  return d;
}

// What each control got: its text, "#option" for a list, "" for nothing; "*" marks the password.
std::vector<std::string> Outcome(const FillPlan& plan, std::size_t controls) {
  std::vector<std::string> got(controls);
  for (const auto& f : plan.Fills()) {
    got.at(f.control) = f.option >= 0 ? "#" + std::to_string(f.option) : f.text;
    if (f.secret) got[f.control] = "*" + got[f.control];
  }
  return got;
}

TEST(FillPlan, PutsEachTextIntoItsBox) {
  const std::vector<ControlDescription> page = {
      Box(0, "Адрес сайта"),
      Box(0, "Название"),
      Box(0, "Описание", "textarea"),
      Box(0, "Телефон"),  // the profile has no text for it
      Box(0, "E-mail", "email"),
      Box(0, "E-mail ещё раз", "email"),
      Box(0, "Пароль", "password"),
      Box(0, "Адрес сайта"),  // a second row of the same kind stays empty
      List(0, "Раздел", {"", "Авто", "Игрушки"}),
  };
  const struct {
    const char* what;
    bool withPassword;
    std::vector<std::string> got;
  } cases[] = {
      {"without the password",
       false,
       {"https://toys.test/", "Мастерская игрушек",
        "Деревянные игрушки ручной работы из липы для детей.", "", "anna@toys.test",
        "anna@toys.test", "", "", "#2"}},
      {"with the password",
       true,
       {"https://toys.test/", "Мастерская игрушек",
        "Деревянные игрушки ручной работы из липы для детей.", "", "anna@toys.test",
        "anna@toys.test", "*secret-1", "", "#2"}},
  };
  for (const auto& c : cases) {
    const FillPlan plan(page, {}, Profile(), "https://cat.test/add", c.withPassword);
    EXPECT_EQ(Outcome(plan, page.size()), c.got) << c.what;
    EXPECT_EQ(plan.PasswordWarning(), "") << c.what;
  }
}

TEST(FillPlan, WhatTheUserTaughtOutweighsTheWords) {
  const std::vector<ControlDescription> page = {
      Box(0, "Имя"),       // taught: name and surname
      Box(0, "Название"),  // taught: stays empty
      Box(0, "Ссылка"),    // taught: the title, over the one the words ask for
      Box(0, "Заголовок"),
      Box(0, "Пароль", "password"),  // taught something else: a password box takes the password
  };
  std::vector<FillCorrections::Lesson> lessons(page.size());
  lessons[0] = {true, FillShape({{ProfileField::PVName, 0}, {ProfileField::PVSName, 0}})};
  lessons[1] = {true, FillShape()};
  lessons[2] = {true, FillShape(ProfileField::PName)};
  lessons[4] = {true, FillShape(ProfileField::PLogin)};
  const FillPlan plan(page, lessons, Profile(), "https://cat.test/add", true);
  EXPECT_EQ(Outcome(plan, page.size()),
            (std::vector<std::string>{"Анна Смирнова", "", "Мастерская игрушек", "", "*secret-1"}));
}

TEST(FillPlan, EachFormOnItsOwn) {
  // A search form in front, a login form and the submission form, its controls not together:
  // each form gets each text once and its own category list, counted by its controls.
  const std::vector<ControlDescription> page = {
      Box(0, "Поиск по сайту"),
      Box(1, "Логин"),
      Box(2, "Название"),
      List(2, "Рубрика", {"Игрушки", "Спорт"}),
      Box(1, "Пароль", "password"),
      Box(2, "Логин"),
      List(1, "Язык", {"Русский", "English"}),
      Box(2, "Логин"),
      List(3, "Категория", {"Авто", "Спорт", "Дети и игрушки"}),
  };
  const FillPlan plan(page, {}, Profile(), "https://cat.test/", true);
  EXPECT_EQ(Outcome(plan, page.size()),
            (std::vector<std::string>{"", "anna", "Мастерская игрушек", "#0", "*secret-1", "anna",
                                      "", "", "#2"}));
}

TEST(FillPlan, WarnsOfThePasswordWhereItGoesUnsafely) {
  const struct {
    const char* what;
    const char* page;
    const char* action;
    bool withPassword;
    bool warned;
  } cases[] = {
      {"https:, sent to its own site", "https://cat.test/add", "https://cat.test/add", true, false},
      {"a page without https:", "http://cat.test/add", "http://cat.test/add", true, true},
      {"sent to another site", "https://cat.test/add", "https://other.test/add", true, true},
      {"no password asked for", "http://cat.test/add", "http://cat.test/add", false, false},
  };
  for (const auto& c : cases) {
    auto login = Box(0, "Логин");
    auto password = Box(0, "Пароль", "password");
    login.action = password.action = c.action;
    const FillPlan plan({login, password}, {}, Profile(), c.page, c.withPassword);
    EXPECT_EQ(!plan.PasswordWarning().empty(), c.warned) << c.what;
    EXPECT_EQ(plan.Fills().size(), c.withPassword ? 2u : 1u) << c.what;
  }
  // The password boxes of a page without it: no warning, nothing secret planned.
  auto none = Box(0, "Пароль", "password");
  const FillPlan empty({none}, {}, ProfileTexts{}, "http://cat.test/", true);
  EXPECT_TRUE(empty.Fills().empty());
  EXPECT_EQ(empty.PasswordWarning(), "");
}

}  // namespace
