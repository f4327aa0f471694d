#include "formfill/SideForms.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <string>

namespace tarvik {

namespace {

// A form that takes this many of the site's texts is the one the page is for.
constexpr int kMainBoxes = 3;

bool StartsWord(const icu::UnicodeString& text, const char* utf8) {
  const icu::UnicodeString word = icu::UnicodeString::fromUTF8(utf8);
  for (int32_t at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
    if (at == 0 || !u_isalpha(text.char32At(at - 1))) return true;
  }
  return false;
}

// What the form's own name, class and address say it is for: comments, removal, signing in or
// getting a password back.
bool SaysAside(const std::string& formWords) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(formWords);
  text.toLower(icu::Locale::getRoot());
  static const char* const words[] = {
      "comment", "коммент", "reply",   "отзыв",     "review",  "remove",   "delete",
      "удал",    "видал",   "supprim", "lösch",     "losch",   "eliminar", "unsubscribe",
      "login",   "log-in",  "signin",  "sign-in",   "logon",   "вход",     "vhod",
      "vhid",    "вхід",    "cabinet", "kabinet",   "кабинет", "lostpass", "lost-pass",
      "remind",  "forgot",  "recover", "восстанов", "напомн"};
  for (const char* w : words) {
    if (StartsWord(text, w)) return true;
  }
  return false;
}

}  // namespace

std::vector<bool> SideForms::Aside(const std::vector<Form>& forms) {
  std::vector<bool> aside(forms.size(), false);
  // The main form: the one that takes the most texts, the first of those.
  std::size_t main = forms.size();
  for (std::size_t i = 0; i < forms.size(); ++i) {
    if (forms[i].planned > 0 && (main == forms.size() || forms[i].planned > forms[main].planned)) {
      main = i;
    }
  }
  if (main == forms.size()) return aside;
  // A small form is only beside the point next to a form plainly meant for the site.
  const bool plain = forms[main].planned >= kMainBoxes;
  for (std::size_t i = 0; i < forms.size(); ++i) {
    if (i == main || forms[i].controls.empty()) continue;
    int passwords = 0;
    for (const ControlDescription* c : forms[i].controls) {
      if (c->kind == "input" && c->type == "password" && c->visible) ++passwords;
    }
    const bool signIn = passwords == 1 && forms[i].planned <= 2;
    const bool oneBox = forms[i].planned == 1;
    aside[i] = (plain && (signIn || oneBox)) || SaysAside(forms[i].controls.front()->form);
  }
  return aside;
}

}  // namespace tarvik
