/*
 * Maps a form box's caption, or its control's name, to the profile field it asks for, or to a
 * refusal when it asks for what the profile has no text for. Read folds the caption and lets the
 * link-page test claim it first. Otherwise it hands the caption to FieldWords::Apply with the
 * ordered Rules table. ReadName turns a name into words and applies the smaller NameRules table.
 * Both tables are built once as function statics, and HintOf turns a FieldWords verdict into a
 * Hint carrying its refuse flag and field.
 */
#include "formfill/CaptionHints.h"

#include <unicode/unistr.h>

#include <vector>

#include "formfill/FieldWords.h"

namespace tarvik {

namespace {

using icu::UnicodeString;
using Needle = FieldWords::Needle;
using Rule = FieldWords::Rule;

// One-letter aliases of FieldWords::Match that keep each needle of the tables below a short pair.
constexpr FieldWords::Match P = FieldWords::Match::Part;
constexpr FieldWords::Match W = FieldWords::Match::Word;
constexpr FieldWords::Match S = FieldWords::Match::Start;

// Read from the top, the narrower meanings first: «nom du site» is a title before «nom» is a
// surname, «nom d'utilisateur» a login.
const std::vector<Rule>& Rules() {
  // Order sorts out overlapping words. «Nombre de usuario» reaches the login rule before «nombre»
  // alone names a first name, and «Prénom» reaches its rule before «nom» names a surname. The
  // refusing rule stands first and covers more than postal words: French, Spanish and German
  // telephone and password captions refuse too, ahead of every field rule.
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
  // Unlike the caption table, this one has no refusing rule. It lists both "motscles" and "mots
  // cles", so a name gives keywords whether its words were joined or split.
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

// An absent verdict stays absent; a present one keeps only its refuse flag and field.
std::optional<CaptionHints::Hint> HintOf(const std::optional<FieldWords::Verdict>& v) {
  if (!v) return std::nullopt;
  return CaptionHints::Hint{v->refuse, v->field};
}

bool HoldsAny(const UnicodeString& text, const std::vector<Needle>& needles) {
  // True on the first needle the text holds; an empty list holds nothing.
  for (const auto& n : needles) {
    if (FieldWords::Holds(text, n)) return true;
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
  // All three tests must pass. "URL of the page where you put our button" holds "page", no home
  // word, and "button", so it is a link page. "Home page URL" names home and falls to the rules.
  return HoldsAny(text, page) && !HoldsAny(text, home) && HoldsAny(text, carried);
}

}  // namespace

std::optional<CaptionHints::Hint> CaptionHints::Read(const std::string& text) {
  const UnicodeString folded = FieldWords::Fold(text);
  // A caption that folds to nothing gives no hint rather than a refusal.
  if (folded.isEmpty()) return std::nullopt;
  // The link-page test wins over every rule, the refusing one included, so such a caption gives
  // PPage before the table is consulted.
  if (SaysLinkPage(folded)) return Hint{false, ProfileField::PPage};
  return HintOf(FieldWords::Apply(Rules(), folded));
}

std::optional<CaptionHints::Hint> CaptionHints::ReadName(const std::string& name) {
  const UnicodeString words = FieldWords::OfName(name);
  // A name that yields no words gives no hint. Names are read only against NameRules, never the
  // caption table.
  if (words.isEmpty()) return std::nullopt;
  return HintOf(FieldWords::Apply(NameRules(), words));
}

}  // namespace tarvik
