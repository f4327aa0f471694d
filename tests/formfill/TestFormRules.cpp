// Small forms, each of one kind a person reads without thinking and the fill used to get wrong,
// loaded into a real web view and filled through the real page bridge with the corpus profile:
// two descriptions, a box for the whole name, the submitter's name, the site's address and the
// addresses that are not it, a page's sample values against a value already changed, captions in
// French, German, Spanish and Ukrainian, the forms beside the point, and what the status bar is
// told about the boxes left to the user.
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "formfill/FillStatus.h"
#include "formfill/FormFillBridge.h"
#include "tests/formfill/FormCorpus.h"

namespace {

using tarvik::ProfileField;
using tarvik::ProfileTexts;
using tarvik::test::CorpusControl;
using tarvik::test::CorpusForm;
using tarvik::test::CorpusProfile;
using tarvik::test::RunCorpusForm;

std::string Page(const std::string& forms) {
  return "<!DOCTYPE html><html><head><meta charset='utf-8'><title>Добавить сайт</title></head>"
         "<body>" +
         forms + "</body></html>";
}

std::string Form(const std::string& body, const std::string& attributes = "action='/add'") {
  return "<form method='post' " + attributes + ">" + body + "<input type='submit'></form>";
}

struct Case {
  const char* what;
  std::string html;
  std::vector<CorpusControl> controls;
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"two descriptions: the plain one short, the full one long",
       Page(Form("<p>Название: <input name='t'></p>"
                 "<p>Описание: <input name='d1' size='60'></p>"
                 "<p>Полное описание: <textarea name='d2'></textarea></p>")),
       {{"t", "PName"}, {"d1", "PsmallDiscription"}, {"d2", "PDescription"}}},
      {"two descriptions told apart by their room alone",
       Page(Form("<p>Title <input name='title'></p>"
                 "<p>Description <input name='description' maxlength='150'></p>"
                 "<p>Description <textarea name='description2'></textarea></p>")),
       {{"title", "PName"},
        {"description", "PsmallDiscription"},
        {"description2", "PDescription"}}},
      {"a box of several lines whose caption reads as an address holds prose",
       Page(Form("<p>Link URL <input name='u'></p>"
                 "<p>Link notes <textarea name='notes'></textarea> A longer description.</p>")),
       {{"u", "PURL"}, {"notes", "PDescription"}}},
      {"boxes for the whole name",
       Page(Form("<p>Your full name <input name='a'></p>") + Form("<p>ФИО: <input name='b'></p>") +
            Form("<p>Your name <input name='c' placeholder='First and last name'></p>") +
            Form("<p><label for='d'>Ім'я та прізвище</label> <input id='d' name='d'></p>") +
            Form("<p>Nombre y apellidos <input name='e'></p>")),
       {{"a", "PVName+PVSName"},
        {"b", "PVName+PVSName"},
        {"c", "PVName+PVSName"},
        {"d", "PVName+PVSName"},
        {"e", "PVName+PVSName"}}},
      {"the submitter's name alone is the first name",
       Page(Form("<p>Site URL <input name='url'></p><p>Your name <input name='who'></p>"
                 "<p>Your e-mail <input name='mail'></p>")),
       {{"url", "PURL"}, {"who", "PVName"}, {"mail", "PMail"}}},
      {"a nickname box takes the login only where no other box asks for it",
       Page(Form("<p>Логин: <input name='login'></p><p>Ваше имя или ник: <input name='nick'></p>"
                 "<p>Адрес сайта: <input name='url'></p>") +
            Form("<p>Ваше имя или ник: <input name='nick2'></p>"
                 "<p>Адрес сайта: <input name='url2'></p>")),
       {{"login", "PLogin"},
        {"nick", "PVName"},
        {"url", "PURL"},
        {"nick2", "PLogin"},
        {"url2", "PURL"}}},
      {"the site's address, the return-link page and addresses that are not the site's",
       Page(Form("<p>Home page <input type='url' name='hp'></p>"
                 "<p>Reciprocal URL <input name='rl'></p>"
                 "<p>Address line 1 <input name='street'></p>"
                 "<p>RSS feed <input type='url' name='rss'></p>"
                 "<p>Banner image URL <input type='url' name='bn'></p>") +
            Form("<p><input name='cnt' value='http://'> &larr; адрес страницы, где будет стоять "
                 "счётчик</p><p><input name='cu' value='http://'> &larr; адрес сайта</p>")),
       {{"hp", "PURL"},
        {"rl", "PPage"},
        {"street", "-"},
        {"rss", "-"},
        {"bn", "-"},
        {"cnt", "PPage"},
        {"cu", "PURL"}}},
      {"a page's sample values are replaced, a value changed since is kept",
       Page(Form("<p>E-mail <input name='m' value='your@account'></p>"
                 "<p>Site URL <input name='u' value='http://www.yoursite.com'></p>"
                 "<p>Site title <input name='t' value='Your Site Title'></p>"
                 "<p>Keywords <input name='k' value='keyword1, keyword2'></p>") +
            "<script>document.querySelector('[name=k]').value = 'мои слова';</script>"),
       {{"m", "PMail"}, {"u", "PURL"}, {"t", "PName"}, {"k", "-"}}},
      {"captions in French",
       Page(Form("<p>Adresse du site <input name='a'></p><p>Titre du site <input name='b'></p>"
                 "<p>Résumé <input name='c'></p><p>Mots-clés <input name='d'></p>"
                 "<p>Page où figure le lien retour <input name='e'></p>"
                 "<p>Pseudo <input name='f'></p><p>Prénom <input name='g'></p>"
                 "<p>Nom <input name='h'></p>")),
       {{"a", "PURL"},
        {"b", "PName"},
        {"c", "PsmallDiscription"},
        {"d", "Pkeywords"},
        {"e", "PPage"},
        {"f", "PLogin"},
        {"g", "PVName"},
        {"h", "PVSName"}}},
      {"captions in German, Spanish and Ukrainian",
       Page(Form("<p>Benutzername <input name='a'></p><p>Webadresse <input name='b'></p>"
                 "<p>Auf welcher Seite verlinken Sie uns? <input name='c'></p>"
                 "<p>PLZ <input name='z'></p>") +
            Form("<p>Título de la web <input name='d'></p><p>Palabras clave <input name='e'></p>"
                 "<p>Nombre de usuario <input name='f'></p>") +
            Form("<p>Назва сайту <input name='g'></p><p>Логін <input name='h'></p>"
                 "<p>Адреса сайту <input name='i'></p>")),
       {{"a", "PLogin"},
        {"b", "PURL"},
        {"c", "PPage"},
        {"z", "-"},
        {"d", "PName"},
        {"e", "Pkeywords"},
        {"f", "PLogin"},
        {"g", "PName"},
        {"h", "PLogin"},
        {"i", "PURL"}}},
      {"search boxes in French and German stay as they are",
       Page(Form("<input name='mots' placeholder='Rechercher un site'>", "action='/recherche'") +
            Form("<input name='q2' placeholder='Webseite suchen'>", "action='/suche'") +
            Form("<p>Site URL <input name='u'></p>")),
       {{"mots", "search"}, {"q2", "search"}, {"u", "PURL"}}},
      {"the sign-in form, a reminder and a comment form beside the registration",
       Page(Form("Login <input name='lu'> Password <input type='password' name='lp'>",
                 "action='/members/login'") +
            Form("<p>Login <input name='login'></p><p>Password <input type='password' "
                 "name='p1'></p><p>Password again <input type='password' name='p2'></p>"
                 "<p>E-mail <input name='mail'></p><p>Site URL <input name='url'></p>") +
            Form("E-mail <input name='lost'>", "action='/'") +
            Form("<p>Name <input name='author'></p><p>Website <input name='cu'></p>"
                 "<p><textarea name='comment'></textarea></p>",
                 "action='/wp-comments-post.php' id='commentform'")),
       {{"lu", "-"},
        {"lp", "-"},
        {"login", "PLogin"},
        {"p1", "PPassword"},
        {"p2", "PPassword"},
        {"mail", "PMail"},
        {"url", "PURL"},
        {"lost", "-"},
        {"author", "-"},
        {"cu", "-"},
        {"comment", "-"}}},
      {"an English category list against the Russian profile",
       Page(Form("<p>Site URL <input name='u'></p><p>Category <select name='cat'>"
                 "<option value=''>-- choose --</option><option>Business</option>"
                 "<option>Kids &amp; Toys</option><option>Travel</option></select></p>")),
       {{"u", "PURL"}, {"cat", "option:Kids & Toys"}}},
  };
  return cases;
}

class FormRules : public ::testing::Test {
 protected:
  FormRules() {
    window.set_default_size(900, 1400);
    window.add(browser);
    window.show_all();
  }

  tarvik::test::FormOutcome Run(const std::string& file, const std::string& html,
                                const std::vector<CorpusControl>& controls) {
    return RunCorpusForm(browser, bridge, CorpusForm{file, html, controls}, profile);
  }

  Gtk::Window window;
  TCppWebBrowser browser{TCppWebBrowser::WebsiteData::Ephemeral};
  ProfileTexts profile = CorpusProfile();
  tarvik::FormFillBridge bridge{browser, [this] { return profile; }};
};

TEST_F(FormRules, EachFormGetsWhatAPersonWouldWrite) {
  int n = 0;
  for (const auto& c : Cases()) {
    const auto outcome = Run("rule-" + std::to_string(++n) + ".html", c.html, c.controls);
    for (const auto& problem : outcome.problems) ADD_FAILURE() << c.what << ": " << problem;
    for (const auto& o : outcome.controls) {
      const bool wants = o.expect != "-" && o.expect != "search" && o.expect != "captcha";
      if (wants) {
        EXPECT_TRUE(o.right) << c.what << ": " << o.name << " (" << o.expect << ") got \""
                             << o.after << "\", wanted \"" << o.wanted << "\"";
      } else {
        EXPECT_FALSE(o.changed) << c.what << ": " << o.name << " was changed to \"" << o.after
                                << "\"";
      }
    }
  }
}

TEST_F(FormRules, TheStatusNamesTheBoxesLeftToTheUser) {
  profile[static_cast<std::size_t>(ProfileField::PLogin)].clear();
  const std::string html =
      Page(Form("<p>Логин: <input name='login'></p><p>Адрес сайта: <input name='url'></p>"
                "<p>Адрес сайта: <input name='mirror'></p><p>Телефон: <input name='tel'></p>"));
  const auto outcome =
      Run("status.html", html, {{"login", "-"}, {"url", "PURL"}, {"mirror", "-"}, {"tel", "-"}});
  for (const auto& problem : outcome.problems) ADD_FAILURE() << problem;
  EXPECT_EQ(outcome.reported, 1);
  // The login has no text in the profile; the second address box lost to the first. A phone box
  // is none of the profile's.
  EXPECT_EQ(bridge.Missed(), (std::vector<std::string>{"Логин", "Адрес сайта"}));
  EXPECT_EQ(tarvik::FillStatus::Text(outcome.reported, bridge.Missed()),
            "Заполнено полей: 1. Заполните сами: «Логин», «Адрес сайта»");
}

TEST(FillStatus, NamesAFewAndCountsTheRest) {
  EXPECT_EQ(tarvik::FillStatus::Text(3, {}), "Заполнено полей: 3");
  EXPECT_EQ(tarvik::FillStatus::Text(0, {"А", "Б", "В", "Г", "Д", "Е"}),
            "Заполнено полей: 0. Заполните сами: «А», «Б», «В», «Г» и ещё 2");
}

}  // namespace
