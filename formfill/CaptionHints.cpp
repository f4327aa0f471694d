#include "formfill/CaptionHints.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <vector>

namespace tarvik {

namespace {

using icu::UnicodeString;

enum class Match { Part, Word, Start };

struct Needle {
  const char* text;
  Match match;
};

struct Rule {
  bool refuse;
  ProfileField field;
  std::vector<Needle> needles;
};

constexpr Match P = Match::Part;
constexpr Match W = Match::Word;
constexpr Match S = Match::Start;

// Read from the top, the narrower meanings first: «nom du site» is a title before «nom» is a
// surname, «nom d'utilisateur» a login.
const std::vector<Rule>& Rules() {
  static const std::vector<Rule> rules = {
      // A postal address, a town, a postcode: the profile holds none of them.
      {true,
       ProfileField::PURL,
       {{"почтовый адрес", P},
        {"поштова адреса", P},
        {"почтовый индекс", P},
        {"индекс", W},
        {"улица", S},
        {"город", W},
        {"address line", P},
        {"street", S},
        {"postal", S},
        {"postcode", P},
        {"zip", S},
        {"city", W},
        {"adresse postale", P},
        {"code postal", P},
        {"rue", W},
        {"ville", W},
        {"código postal", P},
        {"codigo postal", P},
        {"calle", W},
        {"ciudad", W},
        {"straße", P},
        {"strasse", P},
        {"plz", W},
        {"postleitzahl", P},
        {"wohnort", P},
        {"téléphone", P},
        {"telefone", P},
        {"teléfono", P},
        {"mot de passe", P},
        {"contraseña", P},
        {"passwort", P}}},
      {false,
       ProfileField::PPage,
       {{"lien retour", P},
        {"lien de retour", P},
        {"liens des partenaires", P},
        {"liens partenaires", P},
        {"lien réciproque", P},
        {"enlace de retorno", P},
        {"enlace recíproco", P},
        {"verlinken sie uns", P},
        {"verlinkt ihr uns", P},
        {"rücklink", P},
        {"ссылки партн", P},
        {"ссылок партн", P},
        {"ссылка партн", P},
        {"сторінка посилань", P}}},
      {false,
       ProfileField::Pkeywords,
       {{"mots-clés", P},
        {"mots clés", P},
        {"mots-cles", P},
        {"mots cles", P},
        {"mot-clé", P},
        {"mot clé", P},
        {"palabras clave", P},
        {"etiquetas", W}}},
      {false,
       ProfileField::PsmallDiscription,
       {{"tagline", S},
        {"short sentence", P},
        {"коротко о", P},
        {"коротко про", P},
        {"résumé", W},
        {"resume", W},
        {"description courte", P},
        {"courte description", P},
        {"descripción corta", P},
        {"descripción breve", P},
        {"breve descripción", P},
        {"descripcion corta", P}}},
      {false, ProfileField::PMail, {{"courriel", P}, {"correo", S}, {"e-mail-adresse", P}}},
      {false,
       ProfileField::PName,
       {{"titre", W},
        {"nom du site", P},
        {"nom de votre site", P},
        {"título", W},
        {"titulo", W},
        {"nombre de la web", P},
        {"nombre del sitio", P},
        {"nombre de tu web", P},
        {"seitentitel", P},
        {"name der webseite", P},
        {"name ihrer webseite", P},
        {"titel der seite", P}}},
      {false,
       ProfileField::PLogin,
       {{"pseudo", W},
        {"identifiant", S},
        {"nom d'utilisateur", P},
        {"nombre de usuario", P},
        {"usuario", W},
        {"benutzername", P},
        {"benutzer", W},
        {"логін", P},
        {"користувач", S},
        {"member id", P},
        {"account name", P},
        {"account id", P}}},
      {false, ProfileField::PVName, {{"prénom", P}, {"prenom", W}, {"nombre", W}, {"vorname", P}}},
      {false, ProfileField::PVSName, {{"nom", W}, {"apellido", S}, {"nachname", P}}},
      {false,
       ProfileField::PURL,
       {{"adresse du site", P},
        {"adresse de votre site", P},
        {"url du site", P},
        {"dirección web", P},
        {"dirección de la web", P},
        {"direccion web", P},
        {"sitio web", P},
        {"página web", P},
        {"webadresse", P},
        {"internetadresse", P},
        {"адреса сайту", P}}},
  };
  return rules;
}

// Names and ids in those languages, as their words ("page_retour" reads "page retour").
const std::vector<Rule>& NameRules() {
  static const std::vector<Rule> rules = {
      {false,
       ProfileField::PPage,
       {{"retour", W}, {"partenaires", W}, {"retorno", W}, {"partner", S}}},
      {false, ProfileField::Pkeywords, {{"motscles", W}, {"mots cles", P}, {"claves", W}}},
      {false, ProfileField::PsmallDiscription, {{"resume", W}, {"tagline", W}}},
      {false, ProfileField::PName, {{"titre", W}, {"titulo", W}, {"titel", W}}},
      {false, ProfileField::PLogin, {{"pseudo", W}, {"benutzername", W}, {"usuario", W}}},
      {false, ProfileField::PVName, {{"prenom", W}, {"vorname", W}}},
      {false, ProfileField::PVSName, {{"nom", W}, {"apellido", S}, {"nachname", W}}},
  };
  return rules;
}

// Lower case, "ё" read as "е", every run of spaces, '*' and '_' as one space.
UnicodeString Fold(const std::string& utf8) {
  UnicodeString in = UnicodeString::fromUTF8(utf8);
  in.toLower(icu::Locale::getRoot());
  UnicodeString out;
  bool space = true;
  for (int32_t i = 0; i < in.length();) {
    UChar32 c = in.char32At(i);
    i += U16_LENGTH(c);
    if (c == 0x0451) c = 0x0435;
    if (c == 0x2019 || c == 0x02BC) c = '\'';
    if (u_isUWhiteSpace(c) || c == '*' || c == '_') {
      if (!space) out.append(UChar(' '));
      space = true;
    } else {
      out.append(c);
      space = false;
    }
  }
  return out;
}

bool IsWordChar(UChar32 c) { return u_isalnum(c); }

bool Holds(const UnicodeString& text, const Needle& needle) {
  const UnicodeString what = UnicodeString::fromUTF8(needle.text);
  for (int32_t at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1)) {
    if (needle.match == Match::Part) return true;
    const bool startsWord = at == 0 || !IsWordChar(text.char32At(at - 1));
    const int32_t end = at + what.length();
    const bool endsWord = end >= text.length() || !IsWordChar(text.char32At(end));
    if (startsWord && (needle.match == Match::Start || endsWord)) return true;
  }
  return false;
}

std::optional<CaptionHints::Hint> Apply(const std::vector<Rule>& rules, const UnicodeString& text) {
  for (const auto& rule : rules) {
    for (const auto& needle : rule.needles) {
      if (Holds(text, needle)) return CaptionHints::Hint{rule.refuse, rule.field};
    }
  }
  return std::nullopt;
}

bool HoldsAny(const UnicodeString& text, const std::vector<Needle>& needles) {
  for (const auto& n : needles) {
    if (Holds(text, n)) return true;
  }
  return false;
}

// "The page where our link will stand", «страница, на которой будет стоять счётчик»: a page of
// the user's (not the home page) that is to carry a link, a button, a banner, a counter or a code
// of the catalogue's, or one asked for by "where".
bool SaysLinkPage(const UnicodeString& text) {
  static const std::vector<Needle> page = {{"страниц", S}, {"сторінк", S}, {"page", W},
                                           {"seite", W},   {"página", W},  {"pagina", W}};
  static const std::vector<Needle> home = {{"главн", S}, {"home", S},   {"main page", P},
                                           {"start", S}, {"головн", S}, {"accueil", S}};
  static const std::vector<Needle> carried = {
      {"ссылк", S},      {"посилан", S}, {"кнопк", S}, {"баннер", S}, {"счетчик", S},
      {"счётчик", S},    {"код", W},     {"link", S},  {"button", S}, {"banner", S},
      {"counter", S},    {"code", S},    {"lien", S},  {"enlace", S}, {"где", W},
      {"на которой", P}, {"де", W},      {"where", W}, {"où", W},     {"donde", W}};
  return HoldsAny(text, page) && !HoldsAny(text, home) && HoldsAny(text, carried);
}

}  // namespace

std::optional<CaptionHints::Hint> CaptionHints::Read(const std::string& text) {
  const UnicodeString folded = Fold(text);
  if (folded.isEmpty()) return std::nullopt;
  if (SaysLinkPage(folded)) return Hint{false, ProfileField::PPage};
  return Apply(Rules(), folded);
}

std::optional<CaptionHints::Hint> CaptionHints::ReadName(const std::string& name) {
  std::string spaced;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool upper = c >= 'A' && c <= 'Z';
    if (upper && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z') spaced += ' ';
    const bool alnum = (c >= 'a' && c <= 'z') || upper || (c >= '0' && c <= '9') || c >= 0x80;
    spaced += alnum ? static_cast<char>(c) : ' ';
  }
  const UnicodeString folded = Fold(spaced);
  if (folded.isEmpty()) return std::nullopt;
  return Apply(NameRules(), folded);
}

}  // namespace tarvik
