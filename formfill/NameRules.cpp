/*
 * Holds the two rule tables that FieldWords applies to a box's name and id. Both are
 * function-local statics, so each is built once on its first call and handed out by reference. A
 * rule carries a flag, a field and its words, each word tagged with how it must match. The flag is
 * set on every Stops rule and, in All, on the rules for passwords, for full names, and for the
 * image, social and phone words, all of them given PURL.
 */
#include "formfill/NameRules.h"

namespace tarvik {

namespace {

// P, W and A stand for Match::Part, Word and Whole, which keeps each table entry to one line.
constexpr FieldWords::Match P = FieldWords::Match::Part;
constexpr FieldWords::Match W = FieldWords::Match::Word;
constexpr FieldWords::Match A = FieldWords::Match::Whole;

}  // namespace

const std::vector<FieldWords::Rule>& NameRules::Stops() {
  // Two rules, captcha names and then search names; "code", "kod", "q", "s", "query" and "find"
  // carry Word or Whole rather than Part, unlike the longer stems around them.
  static const std::vector<FieldWords::Rule> rules = {
      {true,
       ProfileField::PURL,
       {{"captcha", P},
        {"kcaptcha", P},
        {"antispam", P},
        {"securitycode", P},
        {"verifycode", P},
        {"checkcode", P},
        {"code", W},
        {"kod", W},
        {"robot", P}}},
      {true,
       ProfileField::PURL,
       {{"search", P}, {"poisk", P}, {"query", A}, {"q", A}, {"s", A}, {"find", A}}},
  };
  return rules;
}

const std::vector<FieldWords::Rule>& NameRules::All() {
  // Order settles overlaps. "backlink", "linkpage" and "returnlink" would also fit the "link" of
  // the last rule, and they go to PPage only because that rule comes first. Likewise "shortdesc"
  // and "sdesc" reach PsmallDiscription before the plain "desc" rule is tried, and "fullname"
  // meets its flagged rule above the name fields.
  static const std::vector<FieldWords::Rule> rules = {
      {false,
       ProfileField::PPage,
       {{"recip", P},
        {"backlink", P},
        {"backurl", P},
        {"linkback", P},
        {"returnlink", P},
        {"linkpage", P},
        {"linkspage", P},
        {"obratn", P},
        {"otvet", P}}},
      {false,
       ProfileField::Pkeywords,
       {{"keyword", P}, {"metakey", P}, {"keys", W}, {"kw", W}, {"tags", W}, {"tag", W}}},
      {false,
       ProfileField::PsmallDiscription,
       {{"shortdesc", P},
        {"smalldesc", P},
        {"briefdesc", P},
        {"descshort", P},
        {"descrshort", P},
        {"sdesc", W},
        {"anons", P},
        {"summary", P},
        {"kratk", P}}},
      {false, ProfileField::PDescription, {{"desc", P}, {"about", P}, {"opis", P}}},
      {false, ProfileField::PMail, {{"mail", P}}},
      {true, ProfileField::PURL, {{"pass", P}, {"pwd", P}, {"parol", P}}},
      {false,
       ProfileField::PLogin,
       {{"login", P}, {"username", P}, {"uname", W}, {"nick", P}, {"user", W}}},
      {true, ProfileField::PURL, {{"fio", W}, {"fullname", P}}},
      {false,
       ProfileField::PVSName,
       {{"surname", P},
        {"lastname", P},
        {"lname", W},
        {"familiya", P},
        {"familyname", P},
        {"fam", W}}},
      {false,
       ProfileField::PName,
       {{"sitename", P},
        {"title", P},
        {"nazvanie", P},
        {"nazv", W},
        {"projectname", P},
        {"resourcename", P}}},
      {false,
       ProfileField::PVName,
       {{"firstname", P},
        {"fname", W},
        {"first", W},
        {"givenname", P},
        {"imya", W},
        {"yourname", P}}},
      {true,
       ProfileField::PURL,
       {{"rss", W},      {"feed", P},      {"logo", P},   {"banner", P},    {"button", P},
        {"icon", P},     {"avatar", P},    {"image", P},  {"img", W},       {"facebook", P},
        {"fb", W},       {"twitter", P},   {"vk", W},     {"vkontakte", P}, {"tg", W},
        {"telegram", P}, {"instagram", P}, {"insta", W},  {"ig", W},        {"youtube", P},
        {"yt", W},       {"linkedin", P},  {"tiktok", P}, {"social", P},    {"phone", P},
        {"tel", W},      {"skype", P},     {"icq", W},    {"fax", W}}},
      {false,
       ProfileField::PURL,
       {{"url", P},
        {"link", P},
        {"href", W},
        {"site", W},
        {"www", W},
        {"homepage", P},
        {"website", P},
        {"domain", P},
        {"adres", P}}},
  };
  return rules;
}

}  // namespace tarvik
