#include "formfill/FieldClassifier.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <string>
#include <vector>

#include "formfill/CaptionHints.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

using icu::UnicodeString;

// What a text says the control is for: a profile field, or a box that must stay untouched.
struct Verdict {
  bool refuse = false;
  ProfileField field = ProfileField::PURL;
};

enum class Match {
  Part,   // anywhere, also inside a word
  Word,   // a whole word
  Start,  // the start of a word
  Whole   // the whole text
};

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
constexpr Match A = Match::Whole;

// Read from the top: the first rule one of whose words a text holds decides. The narrower
// meanings come first: "страница с обратной ссылкой" is a page, not the site's address, and
// "имя пользователя" a login, not the owner's name.
const std::vector<Rule>& HumanRules() {
  static const std::vector<Rule> rules = {
      {true,
       ProfileField::PURL,
       {{"captcha", P},
        {"капч", P},
        {"каптч", P},
        {"с картинки", P},
        {"на картинке", P},
        {"изображен", S},
        {"from the image", P},
        {"the characters", P},
        {"защитный код", P},
        {"проверочный код", P},
        {"код проверки", P},
        {"введите код", P},
        {"антиспам", P},
        {"anti-spam", P},
        {"antispam", P},
        {"security code", P},
        {"verification code", P},
        {"the code", P},
        {"робот", S},
        {"robot", S},
        {"сколько будет", P},
        {"sum of", P},
        {"решите", S},
        {"малюнк", S},
        {"sicherheitscode", P},
        {"human", S}}},
      // What the profile holds no text for: a phone, a messenger, a patronymic.
      {true,
       ProfileField::PURL,
       {{"телефон", S},
        {"phone", S},
        {"тел.", S},
        {"мобильн", S},
        {"mobile", W},
        {"факс", S},
        {"fax", W},
        {"skype", W},
        {"скайп", S},
        {"icq", W},
        {"whatsapp", P},
        {"viber", P},
        {"отчеств", S},
        {"по батькові", P},
        {"telefon", S}}},
      {false,
       ProfileField::PPage,
       {{"обратн", P},         {"ответн", P},          {"reciprocal", P},
        {"backlink", P},       {"back link", P},       {"link back", P},
        {"return link", P},    {"где размещ", P},      {"где стоит", P},
        {"где установ", P},    {"страница ссылок", P}, {"links page", P},
        {"link page", P},      {"linking page", P},    {"where you placed", P},
        {"where our link", P}, {"where the link", P},  {"link to us", P},
        {"links to us", P},    {"ссылка на нас", P},   {"ссылаетесь", P},
        {"нашей ссылк", P},    {"нашу ссылк", P},      {"наша ссылк", P},
        {"нашей кнопк", P},    {"нашу кнопк", P},      {"наш баннер", P},
        {"нашим баннер", P},   {"зворотн", P},         {"посилання на нас", P}}},
      {false,
       ProfileField::Pkeywords,
       {{"ключев", P},
        {"keyword", P},
        {"key words", P},
        {"search terms", P},
        {"слова для поиска", P},
        {"поисковые слова", P},
        {"поисковые запросы", P},
        {"теги", W},
        {"тэги", W},
        {"tags", W},
        {"метки", W},
        {"ключові", P},
        {"suchbegriff", P},
        {"schlagw", P},
        {"stichw", P},
        {"schlüsselw", P}}},
      {false,
       ProfileField::PsmallDiscription,
       {{"краткое опис", P},
        {"короткое опис", P},
        {"кратко опис", P},
        {"краткое содерж", P},
        {"short desc", P},
        {"brief desc", P},
        {"анонс", S},
        {"summary", W},
        {"in one sentence", P},
        {"одним предложением", P},
        {"a sentence or two", P},
        {"one or two sentences", P},
        {"пару предложений", P},
        {"аннотац", S},
        {"короткий опис", P},
        {"стислий опис", P},
        {"kurzbeschreibung", P},
        {"kurze beschreibung", P}}},
      {false,
       ProfileField::PDescription,
       {{"описан", P},
        {"descr", P},
        {"о сайте", P},
        {"о ресурсе", P},
        {"about", W},
        {"what you offer", P},
        {"tell visitors", P},
        {"tell us about", P},
        {"расскажите о", P},
        {"чем занимается", P},
        {"опис", S},
        {"beschreibung", P}}},
      {false,
       ProfileField::PMail,
       {{"e-mail", P},
        {"email", P},
        {"e mail", P},
        {"mail", W},
        {"почт", P},
        {"электронн", P},
        {"эл. адрес", P},
        {"емейл", P},
        {"имейл", P},
        {"пошт", S},
        {"електронн", S},
        {"@", P}}},
      // A password never goes into a box that shows it; nothing else belongs there either.
      {true, ProfileField::PURL, {{"парол", P}, {"password", P}, {"passwd", P}}},
      {false,
       ProfileField::PLogin,
       {{"логин", P},
        {"login", P},
        {"username", P},
        {"user name", P},
        {"имя пользовател", P},
        {"ник", W},
        {"никнейм", W},
        {"nick", S},
        {"user id", P},
        {"учетн", P}}},
      // A full name is one box for two profile fields: none of them alone is right.
      {true,
       ProfileField::PURL,
       {{"фио", W},
        {"ф.и.о", P},
        {"имя и фамил", P},
        {"фамилия и имя", P},
        {"фамилия, имя", P},
        {"имя, фамил", P},
        {"full name", P},
        {"fullname", P},
        {"полное имя", P}}},
      {false,
       ProfileField::PVSName,
       {{"фамил", P},
        {"surname", P},
        {"last name", P},
        {"lastname", P},
        {"family name", P},
        {"прізвищ", S},
        {"nachname", P}}},
      // Addresses that are not the site's: a feed, an image, a social network's page.
      {true,
       ProfileField::PURL,
       {{"rss", S},       {"atom", W},      {"feed", S},         {"лента", W},    {"ленты", W},
        {"logo", S},      {"логотип", S},   {"banner", S},       {"баннер", S},   {"button", S},
        {"кнопк", S},     {"image", S},     {"картинк", S},      {"icon", S},     {"иконк", S},
        {"avatar", S},    {"аватар", S},    {"facebook", P},     {"twitter", P},  {"вконтакте", P},
        {"vkontakte", P}, {"vk", W},        {"вк", W},           {"telegram", P}, {"телеграм", P},
        {"instagram", P}, {"инстаграм", P}, {"youtube", P},      {"ютуб", P},     {"linkedin", P},
        {"tiktok", P},    {"pinterest", P}, {"одноклассник", P}, {"social", S},   {"соцсет", P},
        {"социальн", S},  {"profile", S},   {"профил", S},       {"custom", S}}},
      {false,
       ProfileField::PName,
       {{"назван", P},
        {"наименован", P},
        {"заголов", P},
        {"title", W},
        {"site name", P},
        {"name of site", P},
        {"name of the site", P},
        {"name of your", P},
        {"business name", P},
        {"называ", P},
        {"website name", P},
        {"project name", P},
        {"имя сайта", P},
        {"имя ресурса", P},
        {"имя ссылки", P},
        {"link name", P},
        {"link title", P},
        {"link text", P},
        {"текст ссылки", P},
        {"anchor", S},
        {"анкор", S},
        {"blog name", P},
        {"shop name", P},
        {"store name", P},
        {"blog title", P},
        {"назва", S},
        {"titel", W}}},
      {false,
       ProfileField::PVName,
       {{"имя", W},
        {"first name", P},
        {"firstname", P},
        {"given name", P},
        {"your name", P},
        {"name", W},
        {"контактное лицо", P},
        {"contact person", P},
        {"как вас зовут", P},
        {"как к вам обращаться", P},
        {"ім'я", W},
        {"імя", W},
        {"vorname", P}}},
      {false,
       ProfileField::PURL,
       {{"url", W},
        {"урл", W},
        {"адрес сайта", P},
        {"адрес ресурса", P},
        {"адрес вашего сайта", P},
        {"адрес страниц", P},
        {"ссылк", P},
        {"website", P},
        {"web site", P},
        {"сайт", W},
        {"site", W},
        {"домен", S},
        {"domain", W},
        {"homepage", P},
        {"home page", P},
        {"link", W},
        {"адрес", W},
        {"адреса", W},
        {"address", W},
        {"adresse", W},
        {"webseite", P},
        {"http", S},
        {"www", S}}},
  };
  return rules;
}

// Names and ids, as one lower-case run of letters and digits ("site_url" reads "siteurl"), with
// the short ones that mean something only as a whole word of the name. Captchas and search boxes
// first, since their names stop the control whatever its label says.
const std::vector<Rule>& MachineStopRules() {
  static const std::vector<Rule> rules = {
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

const std::vector<Rule>& MachineRules() {
  static const std::vector<Rule> rules = {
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

bool IsWordChar(UChar32 c) { return u_isalnum(c); }

// Lower case, "ё" read as "е", every kind of space and dash-like punctuation as one space.
UnicodeString Fold(const std::string& utf8) {
  UnicodeString in = UnicodeString::fromUTF8(utf8);
  in.toLower(icu::Locale::getRoot());
  UnicodeString out;
  bool space = true;
  for (int32_t i = 0; i < in.length();) {
    UChar32 c = in.char32At(i);
    i += U16_LENGTH(c);
    if (c == 0x0451) c = 0x0435;
    const bool blank = u_isUWhiteSpace(c) || c == 0x2013 || c == 0x2014 || c == 0x00AB ||
                       c == 0x00BB || c == 0x201C || c == 0x201D || c == 0x201E || c == '*' ||
                       c == '_';
    if (blank) {
      if (!space) out.append(UChar(' '));
      space = true;
    } else {
      out.append(c);
      space = false;
    }
  }
  return out;
}

bool Holds(const UnicodeString& text, const Needle& needle) {
  const UnicodeString what = UnicodeString::fromUTF8(needle.text);
  if (needle.match == Match::Whole) return text == what;
  for (int32_t at = text.indexOf(what); at >= 0; at = text.indexOf(what, at + 1)) {
    if (needle.match == Match::Part) return true;
    const bool startsWord = at == 0 || !IsWordChar(text.char32At(at - 1));
    const int32_t end = at + what.length();
    const bool endsWord = end >= text.length() || !IsWordChar(text.char32At(end));
    if (startsWord && (needle.match == Match::Start || endsWord)) return true;
  }
  return false;
}

std::optional<Verdict> Apply(const std::vector<Rule>& rules, const UnicodeString& text) {
  if (text.isEmpty()) return std::nullopt;
  for (const auto& rule : rules) {
    for (const auto& needle : rule.needles) {
      if (Holds(text, needle)) return Verdict{rule.refuse, rule.field};
    }
  }
  return std::nullopt;
}

// "siteURL", "site-url" and "site_url" all read as the words "site url"; the rules look at the
// words and at their run without spaces.
UnicodeString MachineWords(const std::string& name) {
  std::string spaced;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool upper = c >= 'A' && c <= 'Z';
    if (upper && i > 0 && name[i - 1] >= 'a' && name[i - 1] <= 'z') spaced += ' ';
    const bool alnum = (c >= 'a' && c <= 'z') || upper || (c >= '0' && c <= '9') || c >= 0x80;
    spaced += alnum ? static_cast<char>(c) : ' ';
  }
  return Fold(spaced);
}

std::optional<Verdict> ApplyMachine(const std::vector<Rule>& rules, const std::string& name) {
  const UnicodeString words = MachineWords(name);
  if (words.isEmpty()) return std::nullopt;
  UnicodeString run = words;
  run.findAndReplace(UnicodeString(" "), UnicodeString());
  for (const auto& rule : rules) {
    for (const auto& needle : rule.needles) {
      // Short words count only as words of the name; the longer ones also inside the run.
      if (needle.match == Match::Part ? Holds(run, needle) : Holds(words, needle)) {
        return Verdict{rule.refuse, rule.field};
      }
    }
  }
  return std::nullopt;
}

// The HTML autocomplete field name: the last token, after section-, shipping, home and the like.
std::string AutocompleteToken(const std::string& attribute) {
  std::string token, last;
  for (char c : attribute + " ") {
    if (TextRules::IsBlank(c)) {
      if (!token.empty() && token != "webauthn") last = token;
      token.clear();
    } else {
      token += TextRules::AsciiLower(c);
    }
  }
  return last;
}

// What the token says, if it says anything: a field, a refusal (a kind of text the profile does
// not hold, such as a phone number), or nothing ("on", "off", a name only ours would know).
std::optional<Verdict> FromAutocomplete(const std::string& token) {
  struct Known {
    const char* token;
    std::optional<ProfileField> field;
  };
  static const Known known[] = {
      {"email", ProfileField::PMail},
      {"url", ProfileField::PURL},
      {"username", ProfileField::PLogin},
      {"nickname", ProfileField::PLogin},
      {"given-name", ProfileField::PVName},
      {"family-name", ProfileField::PVSName},
      {"new-password", ProfileField::PPassword},
      {"current-password", ProfileField::PPassword},
      {"one-time-code", std::nullopt},
      {"honorific-prefix", std::nullopt},
      {"additional-name", std::nullopt},
      {"honorific-suffix", std::nullopt},
      {"organization-title", std::nullopt},
      {"organization", std::nullopt},
      {"street-address", std::nullopt},
      {"address-line1", std::nullopt},
      {"address-line2", std::nullopt},
      {"address-line3", std::nullopt},
      {"address-level1", std::nullopt},
      {"address-level2", std::nullopt},
      {"address-level3", std::nullopt},
      {"address-level4", std::nullopt},
      {"country", std::nullopt},
      {"country-name", std::nullopt},
      {"postal-code", std::nullopt},
      {"cc-name", std::nullopt},
      {"cc-number", std::nullopt},
      {"cc-exp", std::nullopt},
      {"cc-csc", std::nullopt},
      {"bday", std::nullopt},
      {"sex", std::nullopt},
      {"tel", std::nullopt},
      {"tel-national", std::nullopt},
      {"impp", std::nullopt},
      {"photo", std::nullopt},
  };
  for (const auto& k : known) {
    if (token == k.token) {
      if (!k.field) return Verdict{true, ProfileField::PURL};
      return Verdict{false, *k.field};
    }
  }
  return std::nullopt;
}

bool IsTextBox(const ControlDescription& c) {
  if (c.kind == "textarea") return true;
  if (c.kind != "input") return false;
  return c.type.empty() || c.type == "text" || c.type == "email" || c.type == "url" ||
         c.type == "password";
}

// A hint after the box that points back at it ("← адрес сайта") is its caption.
bool PointsBack(const std::string& after) {
  for (const char* arrow : {"\u2190", "\u21D0", "<-", "<=", "\u25C4"}) {
    if (after.rfind(arrow, 0) == 0) return true;
  }
  return false;
}

std::vector<std::string> RawTexts(const ControlDescription& c) {
  // The most telling first: what the page itself ties to the control, then the words a person
  // reads in front of it, which win over a placeholder that says otherwise.
  std::vector<std::string> texts = {c.label, c.ariaLabel, c.before, c.placeholder, c.title};
  if (PointsBack(c.after)) texts.insert(texts.begin(), c.after);
  return texts;
}

std::vector<UnicodeString> HumanTexts(const ControlDescription& c) {
  std::vector<UnicodeString> out;
  for (const auto& text : RawTexts(c)) out.push_back(Fold(text));
  return out;
}

// What goes on one line, never into a box of several lines.
bool OneLine(ProfileField f) {
  return f != ProfileField::PDescription && f != ProfileField::PsmallDiscription &&
         f != ProfileField::Pkeywords && f != ProfileField::Pkeywords2;
}

// The rules a box of several lines is read by: the refusals and the prose.
std::vector<Rule> ProseOf(const std::vector<Rule>& all) {
  std::vector<Rule> rules;
  for (const auto& rule : all) {
    if (rule.refuse || !OneLine(rule.field)) rules.push_back(rule);
  }
  return rules;
}

// A caption without what it says in brackets.
std::string WithoutRemarks(const std::string& text) {
  std::string out;
  int depth = 0;
  for (char ch : text) {
    if (ch == '(') ++depth;
    if (depth == 0) out += ch;
    if (ch == ')' && depth > 0) --depth;
  }
  return out;
}

bool SaysSearch(const ControlDescription& c) {
  if (c.type == "search") return true;
  static const std::vector<Needle> words = {
      {"поиск", W},     {"найти", W},  {"искать", W},  {"search", W}, {"find", W},
      {"пошук", W},     {"знайти", W}, {"suche", W},   {"suchen", W}, {"rechercher", W},
      {"recherche", W}, {"buscar", W}, {"búsqueda", W}};
  // "search engines", "search terms" and "для поисковых систем" are about where the site is to
  // be found.
  static const std::vector<Needle> engines = {{"engine", S},  {"систем", S},  {"term", S},
                                              {"keyword", S}, {"слов", S},    {"moteur", S},
                                              {"motor", S},   {"maschine", P}};
  for (const auto& text : HumanTexts(c)) {
    bool search = false;
    for (const auto& n : words) search = search || Holds(text, n);
    bool engine = false;
    for (const auto& n : engines) engine = engine || Holds(text, n);
    if (search && !engine) return true;
  }
  const UnicodeString form = Fold(c.form);
  for (const Needle& n : std::vector<Needle>{{"search", P},
                                             {"поиск", P},
                                             {"find", W},
                                             {"recherche", P},
                                             {"suche", W},
                                             {"пошук", P},
                                             {"poshuk", P},
                                             {"busca", S}}) {
    if (Holds(form, n)) return true;
  }
  return false;
}

// "Сколько будет 3 + 4?", "What is 2+5": a sum to solve is a captcha.
bool SaysSum(const UnicodeString& text) {
  int state = 0;  // 1: after a number, 2: after a number and an operator
  for (int32_t i = 0; i < text.length(); ++i) {
    const UChar c = text.charAt(i);
    if (u_isdigit(c)) {
      if (state == 2) return true;
      state = 1;
    } else if (c == '+' || c == '-' || c == 0x2212 || c == 0x00D7 || c == '*' || c == 'x') {
      state = state >= 1 ? 2 : 0;
    } else if (c != ' ') {
      state = 0;
    }
  }
  return false;
}

}  // namespace

std::optional<ProfileField> FieldClassifier::Classify(const ControlDescription& c) {
  const auto choice = Choose(c);
  if (!choice) return std::nullopt;
  return choice->field;
}

std::optional<FieldClassifier::Choice> FieldClassifier::Choose(const ControlDescription& c) {
  if (!IsTextBox(c) || c.disabled || c.readOnly || !c.visible) return std::nullopt;

  // A captcha or a search box may say so anywhere, in its label as well as in its name.
  static const std::vector<Rule> captcha = {HumanRules().front()};
  for (const auto& text : HumanTexts(c)) {
    if (Apply(captcha, text) || SaysSum(text)) return std::nullopt;
  }
  for (const std::string* name : {&c.name, &c.id}) {
    if (ApplyMachine(MachineStopRules(), *name)) return std::nullopt;
  }
  if (SaysSearch(c)) return std::nullopt;

  const auto token = FromAutocomplete(AutocompleteToken(c.autocomplete));
  // A password box takes the password or nothing: not when its token asks for something else,
  // such as a one-time code.
  if (c.kind == "input" && c.type == "password") {
    if (token && (token->refuse || token->field != ProfileField::PPassword)) return std::nullopt;
    return Choice{ProfileField::PPassword, 6};
  }
  if (token) {
    if (token->refuse || token->field == ProfileField::PPassword) return std::nullopt;
    return Choice{token->field, 6};
  }

  auto decide = [&](const Verdict& v, int evidence) -> std::optional<Choice> {
    if (v.refuse) return std::nullopt;
    if (v.field == ProfileField::Pkeywords && WantsSpaces(c)) {
      return Choice{ProfileField::Pkeywords2, evidence};
    }
    return Choice{v.field, evidence};
  };
  if (c.type == "email" || c.inputMode == "email") return Choice{ProfileField::PMail, 3};
  // A box of several lines holds prose: a caption that reads as an address or a name there
  // ("Link notes") says nothing of it.
  const bool prose = c.kind == "textarea";
  auto heard = [&](const std::optional<Verdict>& v) {
    return v && !(prose && !v->refuse && OneLine(v->field));
  };
  static const std::vector<Rule> humanProse = ProseOf(HumanRules());
  static const std::vector<Rule> machineProse = ProseOf(MachineRules());
  const std::vector<Rule>& human = prose ? humanProse : HumanRules();
  const std::vector<Rule>& machine = prose ? machineProse : MachineRules();
  auto hint = [](const std::string& text) -> std::optional<Verdict> {
    const auto h = CaptionHints::Read(text);
    if (!h) return std::nullopt;
    return Verdict{h->refuse, h->field};
  };
  std::vector<std::string> raw = RawTexts(c);
  std::vector<int> weight = {5, 4, 3, 3, 2};
  if (raw.size() > weight.size()) weight.insert(weight.begin(), 5);
  for (std::size_t i = 0; i < raw.size(); ++i) {
    auto read = [&](const std::string& text) -> std::optional<Verdict> {
      if (const auto v = hint(text); heard(v)) return v;
      if (const auto v = Apply(human, Fold(text)); heard(v)) return v;
      return std::nullopt;
    };
    auto v = read(raw[i]);
    // A refusal said only in a remark in brackets does not stop what the caption itself asks
    // for: "your site URL (where banner clicks go)".
    if (v && v->refuse) {
      if (const auto plain = read(WithoutRemarks(raw[i])); plain && !plain->refuse) v = plain;
    }
    if (v) return decide(*v, weight[i]);
  }
  for (const std::string* name : {&c.name, &c.id}) {
    if (const auto v = ApplyMachine(machine, *name); heard(v)) return decide(*v, 1);
    if (const auto h = CaptionHints::ReadName(*name)) {
      if (const auto v = std::optional<Verdict>(Verdict{h->refuse, h->field}); heard(v)) {
        return decide(*v, 1);
      }
    }
  }
  // The hint after the box, when nothing else spoke: "A longer description of the site".
  if (const auto v = Apply(human, Fold(c.after)); heard(v)) return decide(*v, 1);
  if (c.type == "url" || c.inputMode == "url") return Choice{ProfileField::PURL, 0};
  return std::nullopt;
}

bool FieldClassifier::AsksToRepeat(const ControlDescription& c) {
  static const std::vector<Needle> words = {{"повтор", P},   {"ещё раз", P}, {"еще раз", P},
                                            {"подтвер", P},  {"confirm", P}, {"again", W},
                                            {"repeat", S},   {"retype", P},  {"re-enter", P},
                                            {"re enter", P}, {"verify", S},  {"once more", P}};
  for (const auto& text : HumanTexts(c)) {
    for (const auto& n : words) {
      if (Holds(text, n)) return true;
    }
  }
  static const std::vector<Needle> names = {{"confirm", P}, {"again", P},  {"repeat", P},
                                            {"retype", P},  {"verify", P}, {"povtor", P}};
  for (const std::string* name : {&c.name, &c.id}) {
    UnicodeString run = MachineWords(*name);
    run.findAndReplace(UnicodeString(" "), UnicodeString());
    for (const auto& n : names) {
      if (Holds(run, n)) return true;
    }
  }
  return false;
}

bool FieldClassifier::WantsSpaces(const ControlDescription& c) {
  // The hint after the box counts too: "через пробел, без запятых" sits below it as often as not.
  std::vector<UnicodeString> texts = HumanTexts(c);
  texts.push_back(Fold(c.after));
  static const std::vector<Needle> noCommas = {{"без запят", P},     {"no comma", P},
                                               {"without comma", P}, {"not comma", P},
                                               {"keine komma", P},   {"без ком", P}};
  static const std::vector<Needle> commas = {
      {"запят", P}, {"comma", P}, {"komma", P}, {"через кому", P}};
  static const std::vector<Needle> spaces = {
      {"пробел", P}, {"space", S}, {"пробіл", P}, {"leerzeichen", P}};
  bool wanted = false;
  for (const auto& text : texts) {
    bool none = false;
    for (const auto& n : noCommas) none = none || Holds(text, n);
    if (!none) {
      for (const auto& n : commas) {
        if (Holds(text, n)) return false;
      }
    }
    for (const auto& n : spaces) wanted = wanted || Holds(text, n);
    wanted = wanted || none;
  }
  if (!wanted) {
    const UnicodeString words = MachineWords(c.name + " " + c.id);
    wanted = Holds(words, {"space", S}) || Holds(words, {"probel", S});
  }
  return wanted;
}

}  // namespace tarvik
