// The classifier over labelled controls: what decides (autocomplete over words, the label over
// the text near it, words over names), the vocabularies in Russian and English, and every kind of
// control that must never be filled.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "formfill/FieldClassifier.h"

namespace {

using tarvik::ControlDescription;
using tarvik::FieldClassifier;
using tarvik::ProfileField;

// A text box with the given words; the rest as the page leaves it.
struct Box {
  // The description handed to the classifier; it starts from ControlDescription's defaults, and
  // the setters change only the members they name.
  ControlDescription d;
  // The type comes first because most cases vary only the type; the kind defaults to input.
  explicit Box(std::string type = "text", std::string kind = "input") {
    d.kind = std::move(kind);
    d.type = std::move(type);
  }
  // Each setter assigns with the comma operator and returns *this, so the calls chain, as in
  // Box().Label(…).Name(…).
  Box& Label(std::string s) { return d.label = std::move(s), *this; }
  Box& Before(std::string s) { return d.before = std::move(s), *this; }
  Box& After(std::string s) { return d.after = std::move(s), *this; }
  Box& Placeholder(std::string s) { return d.placeholder = std::move(s), *this; }
  Box& Title(std::string s) { return d.title = std::move(s), *this; }
  Box& Aria(std::string s) { return d.ariaLabel = std::move(s), *this; }
  Box& Name(std::string s) { return d.name = std::move(s), *this; }
  Box& Id(std::string s) { return d.id = std::move(s), *this; }
  Box& Auto(std::string s) { return d.autocomplete = std::move(s), *this; }
  Box& Form(std::string s) { return d.form = std::move(s), *this; }
  Box& InputMode(std::string s) { return d.inputMode = std::move(s), *this; }
  // The flag setters take no argument, because each sets its flag to the non-default state.
  Box& Disabled() { return d.disabled = true, *this; }
  Box& ReadOnly() { return d.readOnly = true, *this; }
  // Sets visible to false; everything else starts as the page would leave it.
  Box& Invisible() { return d.visible = false, *this; }
};

// One row of the table: a description shown in failures, the control, and the expected field,
// where nullopt means the control must not be filled.
struct Case {
  const char* what;
  Box box;
  std::optional<ProfileField> want;
};

// A multi-line box; the classifier sees textarea as both its kind and its type.
Box Area() { return Box("textarea", "textarea"); }

// Built once and returned by reference; the rows are grouped by the source of the words, by
// language, and by what must never be filled.
const std::vector<Case>& Cases() {
  // Several groups pit two sources against each other, such as a label against a name, or
  // autocomplete against a label. The expected field then shows which source has to win.
  static const std::vector<Case> cases = {
      // Russian vocabulary, from labels.
      {"адрес сайта", Box().Label("Адрес сайта"), ProfileField::PURL},
      {"ссылка", Box().Label("Ссылка на ваш сайт"), ProfileField::PURL},
      {"URL", Box().Label("URL:"), ProfileField::PURL},
      {"название", Box().Label("Название *"), ProfileField::PName},
      {"заголовок", Box().Label("Заголовок"), ProfileField::PName},
      {"название сайта, not the address", Box().Label("Название сайта"), ProfileField::PName},
      {"описание", Area().Label("Описание"), ProfileField::PDescription},
      {"краткое описание", Box().Label("Краткое описание"), ProfileField::PsmallDiscription},
      {"анонс", Box().Label("Анонс"), ProfileField::PsmallDiscription},
      {"ключевые слова", Box().Label("Ключевые слова"), ProfileField::Pkeywords},
      {"ключевые слова через пробел", Box().Label("Ключевые слова (через пробел)"),
       ProfileField::Pkeywords2},
      {"теги через пробел", Box().Label("Теги через пробел"), ProfileField::Pkeywords2},
      {"comma and space both named: commas", Box().Label("Ключевые слова через запятую или пробел"),
       ProfileField::Pkeywords},
      {"имя", Box().Label("Ваше имя"), ProfileField::PVName},
      {"фамилия", Box().Label("Фамилия"), ProfileField::PVSName},
      {"e-mail", Box().Label("E-mail"), ProfileField::PMail},
      {"почта", Box().Label("Электронная почта"), ProfileField::PMail},
      {"логин", Box().Label("Логин"), ProfileField::PLogin},
      {"имя пользователя is a login", Box().Label("Имя пользователя"), ProfileField::PLogin},
      {"страница с обратной ссылкой, not the URL", Box().Label("URL страницы с обратной ссылкой"),
       ProfileField::PPage},
      {"где размещена ссылка", Box().Label("Страница, где размещена наша ссылка"),
       ProfileField::PPage},
      {"ё read as е", Box().Label("Учётная запись"), ProfileField::PLogin},
      // English vocabulary.
      {"site URL", Box().Label("Site URL"), ProfileField::PURL},
      {"site title", Box().Label("Site title"), ProfileField::PName},
      {"website name", Box().Label("Website name"), ProfileField::PName},
      {"description", Area().Label("Description"), ProfileField::PDescription},
      {"short description", Box().Label("Short description"), ProfileField::PsmallDiscription},
      {"keywords separated by spaces", Box().Label("Keywords (separated by spaces)"),
       ProfileField::Pkeywords2},
      {"tags", Box().Label("Tags"), ProfileField::Pkeywords},
      {"first name", Box().Label("First name"), ProfileField::PVName},
      {"surname", Box().Label("Surname"), ProfileField::PVSName},
      {"username", Box().Label("Username"), ProfileField::PLogin},
      {"reciprocal link", Box().Label("Reciprocal link URL"), ProfileField::PPage},
      {"backlink", Box().Label("Backlink page"), ProfileField::PPage},
      // Where the words stand.
      {"placeholder only", Box().Placeholder("Ваш e-mail"), ProfileField::PMail},
      {"an example address", Box().Placeholder("you@example.com"), ProfileField::PMail},
      {"http:// as placeholder", Box().Placeholder("http://"), ProfileField::PURL},
      {"title attribute", Box().Title("Название ресурса"), ProfileField::PName},
      {"aria-label", Box().Aria("Website address"), ProfileField::PURL},
      {"the cell to the left", Box().Before("Фамилия:"), ProfileField::PVSName},
      {"the label wins over the text before",
       Box().Label("Краткое описание").Before("Описание сайта"), ProfileField::PsmallDiscription},
      {"words win over the name", Box().Label("Название").Name("url"), ProfileField::PName},
      {"the name when nothing is said", Box().Name("site_descr"), ProfileField::PDescription},
      {"camelCase name", Box().Name("siteUrl"), ProfileField::PURL},
      {"a name says spaces", Box().Name("keywords_space"), ProfileField::Pkeywords2},
      {"nothing known", Box().Label("Комментарий").Name("comment"), std::nullopt},
      {"a full name is two fields", Box().Label("ФИО"), std::nullopt},
      {"имя и фамилия in one box", Box().Label("Имя и фамилия"), std::nullopt},
      // The autocomplete token wins.
      {"autocomplete email", Box().Label("Контакт").Auto("email"), ProfileField::PMail},
      {"autocomplete over a misleading label", Box().Label("Адрес сайта").Auto("family-name"),
       ProfileField::PVSName},
      {"section and hint tokens before the name", Box().Auto("section-a shipping given-name"),
       ProfileField::PVName},
      {"autocomplete tel: nothing of ours", Box().Label("Сайт").Auto("tel"), std::nullopt},
      {"autocomplete off says nothing", Box().Label("Логин").Auto("off"), ProfileField::PLogin},
      {"type email", Box("email").Label("Контакт"), ProfileField::PMail},
      {"type url", Box("url").Label("Ваш ресурс"), ProfileField::PURL},
      // Passwords: only into password boxes, and nothing else there.
      {"password box", Box("password").Label("Пароль"), ProfileField::PPassword},
      {"its confirmation", Box("password").Label("Повторите пароль"), ProfileField::PPassword},
      {"a password box whatever it says", Box("password").Label("E-mail"), ProfileField::PPassword},
      {"new-password on a password box", Box("password").Auto("new-password"),
       ProfileField::PPassword},
      {"a one-time code box is no password box", Box("password").Auto("one-time-code"),
       std::nullopt},
      {"a password box asking for an e-mail gets nothing", Box("password").Auto("email"),
       std::nullopt},
      {"new-password on a text box", Box().Auto("new-password"), std::nullopt},
      {"password words on a text box", Box().Label("Пароль"), std::nullopt},
      {"a pass name on a text box", Box().Name("pass2"), std::nullopt},
      // Never filled.
      {"captcha by label", Box().Label("Код с картинки"), std::nullopt},
      {"captcha by name", Box().Label("Введите").Name("kcaptcha_code"), std::nullopt},
      {"captcha word beats a field word", Box().Label("Защитный код для e-mail"), std::nullopt},
      {"code as the name", Box().Before("Код").Name("code"), std::nullopt},
      {"a sum to solve", Box().Label("Сколько будет 3 + 4?"), std::nullopt},
      {"an English sum", Box().Label("What is 2+5?"), std::nullopt},
      {"type the characters", Box().Label("Type the characters you see"), std::nullopt},
      {"a password captcha is still a captcha", Box("password").Label("Капча"), std::nullopt},
      {"search type", Box("search").Label("Ключевые слова"), std::nullopt},
      {"search by label", Box().Label("Поиск"), std::nullopt},
      {"search by name", Box().Placeholder("Найти на сайте").Name("q"), std::nullopt},
      {"a search form", Box().Label("Адрес сайта").Form("search"), std::nullopt},
      {"search engines are no search box", Box().Label("Keywords for search engines"),
       ProfileField::Pkeywords},
      {"disabled", Box().Label("Адрес сайта").Disabled(), std::nullopt},
      {"read-only", Box().Label("Адрес сайта").ReadOnly(), std::nullopt},
      {"invisible", Box().Label("Адрес сайта").Invisible(), std::nullopt},
      {"hidden input", Box("hidden").Name("url"), std::nullopt},
      {"check box", Box("checkbox").Label("Обратная ссылка есть"), std::nullopt},
      {"radio", Box("radio").Label("Сайт"), std::nullopt},
      {"file", Box("file").Label("Логотип сайта"), std::nullopt},
      {"select", Box("select", "select").Label("Адрес сайта"), std::nullopt},
      {"phone type", Box("tel").Label("Телефон"), std::nullopt},
      // The words in front of the box win over a placeholder that says something else.
      {"a placeholder that lies", Box().Before("Фамилия").Placeholder("Имя"),
       ProfileField::PVSName},
      {"a phone with an e-mail sample", Box().Before("Контактный телефон").Placeholder("a@b.ru"),
       std::nullopt},
      {"skype", Box().Label("Skype").Placeholder("E-mail"), std::nullopt},
      // Addresses that are not the site's.
      {"feed", Box().Label("RSS-лента новостей"), std::nullopt},
      {"feed in English", Box().Label("RSS or Atom feed URL"), std::nullopt},
      {"logo", Box().Label("Logo image URL"), std::nullopt},
      {"social page", Box().Label("Страница ВКонтакте"), std::nullopt},
      {"social profile", Box().Label("Twitter / X profile"), std::nullopt},
      {"social by name", Box().Name("r_tg"), std::nullopt},
      {"our banner is the links page", Box().Label("Где стоит наш баннер"), ProfileField::PPage},
      // A link's name is the site's title.
      {"link name", Box().Label("Link name:"), ProfileField::PName},
      {"anchor", Box().Before("Текст ссылки (анкор)"), ProfileField::PName},
      {"blog name", Box().Label("Blog name"), ProfileField::PName},
      {"shop name", Box().Before("Shop name:"), ProfileField::PName},
      {"blog address", Box().Label("Blog address"), ProfileField::PURL},
      {"how to call you", Box().Label("Как вас зовут"), ProfileField::PVName},
      {"annotation", Area().Before("Аннотация (до 155 знаков)"), ProfileField::PsmallDiscription},
      {"a sentence or two", Area().Before("A sentence or two about your site"),
       ProfileField::PsmallDiscription},
      // Ukrainian and German.
      {"назва", Box().Before("Назва сайту:"), ProfileField::PName},
      {"короткий опис", Box().Before("Короткий опис"), ProfileField::PsmallDiscription},
      {"опис", Area().Before("Опис:"), ProfileField::PDescription},
      {"ім'я", Box().Before("Ваше ім'я:"), ProfileField::PVName},
      {"прізвище", Box().Before("Прізвище:"), ProfileField::PVSName},
      {"пошта", Box().Before("Електронна пошта:"), ProfileField::PMail},
      {"адреса сайту", Box().Before("Адреса сайту:"), ProfileField::PURL},
      {"зворотне посилання", Box().Before("Сторінка зі зворотним посиланням"), ProfileField::PPage},
      {"Titel", Box().Label("Titel"), ProfileField::PName},
      {"Kurzbeschreibung", Box().Label("Kurzbeschreibung"), ProfileField::PsmallDiscription},
      {"Vorname", Box().Label("Vorname"), ProfileField::PVName},
      {"Nachname", Box().Label("Nachname"), ProfileField::PVSName},
      {"Suchbegriffe", Box().Label("Suchbegriffe").After("Durch Leerzeichen getrennt"),
       ProfileField::Pkeywords2},
      // Spaces or commas, also from the hint below the box.
      {"no commas means spaces",
       Box().Label("Метки").After("Пишите метки через пробел, без запятых"),
       ProfileField::Pkeywords2},
      {"commas below", Box().Label("Keywords").After("separate them with commas"),
       ProfileField::Pkeywords},
      {"через кому", Box().Before("Ключові слова через кому"), ProfileField::Pkeywords},
      // French, Spanish, German and Ukrainian captions, before the words they share with
      // English ("Titre du site" is a title, not the site).
      {"titre du site", Box().Label("Titre du site"), ProfileField::PName},
      {"lien retour", Box().Label("Adresse de la page contenant le lien retour"),
       ProfileField::PPage},
      {"pseudo", Box().Before("Pseudo *"), ProfileField::PLogin},
      {"nom", Box().Label("Nom"), ProfileField::PVSName},
      {"prénom", Box().Label("Prénom"), ProfileField::PVName},
      {"résumé", Box().Before("Résumé"), ProfileField::PsmallDiscription},
      {"título", Box().Label("Título de la web"), ProfileField::PName},
      {"palabras clave", Box().Label("Palabras clave"), ProfileField::Pkeywords},
      {"Benutzername", Box().Label("Benutzername"), ProfileField::PLogin},
      {"логін", Box().Before("Логін"), ProfileField::PLogin},
      {"назва сайту", Box().Before("Назва сайту"), ProfileField::PName},
      {"names in French", Box().Name("mots_cles"), ProfileField::Pkeywords},
      // Postal addresses are none of the profile's.
      {"address line 1", Box().Label("Address line 1"), std::nullopt},
      {"почтовый адрес", Box().Label("Почтовый адрес"), std::nullopt},
      {"ZIP", Box().Label("ZIP / Postal code"), std::nullopt},
      // A page of the user's where the catalogue's link, button or counter is to stand.
      {"the page with our button", Box("url").Before("URL of the page with our button"),
       ProfileField::PPage},
      {"где будет стоять счётчик", Box().Placeholder("Страница, на которой будет стоять счётчик"),
       ProfileField::PPage},
      {"the home page is the site", Box().Before("Адрес главной страницы"), ProfileField::PURL},
      // A hint after the box that points back at it is its caption.
      {"← адрес", Box().After("\u2190 адрес главной страницы"), ProfileField::PURL},
      {"a refusal in a remark", Box().After("\u2190 your site URL (where banner clicks go)"),
       ProfileField::PURL},
      // Keyboards the page asks for.
      {"inputmode url", Box().Name("x1").InputMode("url"), ProfileField::PURL},
      {"inputmode email", Box().Name("x2").InputMode("email"), ProfileField::PMail},
      // A box of several lines holds prose whatever its caption says of links.
      {"link notes", Area().Before("Link notes").After("A longer description of the site"),
       ProfileField::PDescription},
      // Search boxes in other languages.
      {"rechercher", Box().Placeholder("Rechercher un site"), std::nullopt},
      {"suchen", Box().Placeholder("Webseite suchen"), std::nullopt},
      {"a search form", Box().Name("mots").Form("recherche /recherche.php"), std::nullopt},
  };
  // The same vector is returned on every call, so its rows are built only once.
  return cases;
}

// Runs every row and reports each mismatch separately, with the row's what text.
TEST(FieldClassifier, TableOfLabelledControls) {
  for (const auto& c : Cases()) {
    const auto got = FieldClassifier::Classify(c.box.d);
    // Compares field names rather than enum values, so a failure prints readable names, with
    // "none" for no field.
    auto show = [](std::optional<ProfileField> f) {
      // InfoOf is used only for a field that is present, so a nullopt prints as "none".
      return f ? std::string(tarvik::InfoOf(*f).name) : std::string("none");
    };
    EXPECT_EQ(show(got), show(c.want)) << c.what;
  }
}

// Checks the evidence number that Choose reports for the source that decided. Autocomplete and a
// password box give 6, the label 5, aria-label 4, the text before or the placeholder 3, the title
// 2, the name 1, and the input type alone 0.
TEST(FieldClassifier, EvidenceSaysWhatDecided) {
  const struct {
    const char* what;
    Box box;
    int evidence;
  } cases[] = {
      {"autocomplete", Box().Auto("email").Label("Почта"), 6},
      {"password box", Box("password"), 6},
      {"label", Box().Label("Адрес сайта").Before("URL"), 5},
      {"aria-label", Box().Aria("Адрес сайта"), 4},
      {"words in front", Box().Before("Адрес сайта"), 3},
      {"placeholder", Box().Placeholder("Адрес сайта"), 3},
      {"title", Box().Title("Адрес сайта"), 2},
      {"name", Box().Name("site_url"), 1},
      {"type alone", Box("url"), 0},
  };
  for (const auto& c : cases) {
    // Choose, unlike Classify, returns the decision together with its evidence. ASSERT stops the
    // test at the first row that gets no decision, because the evidence would then have nothing to
    // read.
    const auto choice = FieldClassifier::Choose(c.box.d);
    ASSERT_TRUE(choice) << c.what;
    EXPECT_EQ(choice->evidence, c.evidence) << c.what;
  }
}

// Boxes that ask for a value a second time, in labels or in names, in Russian and English. The
// last two rows show that a plain e-mail label and a name ending in a digit are not enough.
TEST(FieldClassifier, AsksToRepeat) {
  const struct {
    Box box;
    bool repeats;
  } cases[] = {
      {Box().Label("E-mail ещё раз"), true},
      {Box().Label("Повторите e-mail"), true},
      {Box().Label("Подтверждение пароля"), true},
      {Box().Label("Confirm your email"), true},
      {Box().Label("Email again"), true},
      {Box().Name("email_confirm"), true},
      {Box().Name("repeatEmail"), true},
      {Box().Label("E-mail"), false},
      {Box().Label("Контактный e-mail").Name("email2"), false},
  };
  for (const auto& c : cases) {
    // The label and name are printed side by side, so the failing row can be found without a what
    // text.
    EXPECT_EQ(FieldClassifier::AsksToRepeat(c.box.d), c.repeats) << c.box.d.label << c.box.d.name;
  }
}

}  // namespace
