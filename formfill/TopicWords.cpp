/*
 * Maps single words, and a few two-word phrases, to short topic keys, so that words of different
 * languages and forms compare as one. TopicOf walks the Topics table from the top and returns the
 * key of the first start that fits the word, so table order decides any word two topics could both
 * claim. PhraseOf checks a fixed handful of pairs with the same Begins test, including a pair that
 * TopicOf alone would read as a job.
 */
#include "formfill/TopicWords.h"

#include <vector>

namespace tarvik {

namespace {

// A topic and the beginnings of its words; a beginning ending in '=' is a whole word only
// ("дом" but not "домен"). The keys are short and differ early, so that no two are taken for one
// stem. Read from the top: "игрушк" is a toy before "игр" is a game.
struct Topic {
  // Returned by TopicOf as it stands; every key in the table begins with '#'.
  const char* key;
  std::vector<const char*> starts;
};

// Order example: "игрушки" fits "игрушк" in #toy and also "игр" in #game, and #toy wins because it
// comes first. "домен" fits neither "дом=" nor "дома=" in #home, because both demand the whole
// word.
const std::vector<Topic>& Topics() {
  static const std::vector<Topic> topics = {
      {"#toy",
       {"игрушк", "игрушек", "іграшк", "іграшок", "toy=", "toys=", "spielzeug", "spielwaren",
        "jouet", "juguet", "giocattol", "brinquedo"}},
      {"#kid", {"дети=", "детей", "детям",  "детьми",  "детск",    "ребен",    "ребят",  "малыш",
                "діти=", "дітей", "дітям",  "дитяч",   "дитин",    "kid=",     "kids=",  "kiddie",
                "child", "baby",  "babies", "toddler", "kinder",   "kind=",    "enfant", "bebe",
                "niño",  "nino",  "niña",   "nina=",   "infantil", "infancia", "bambin"}},
      {"#game", {"игр", "ігр", "game", "gaming", "spiel", "jeu=", "jeux", "juego", "gioch"}},
      {"#gift", {"подар", "gift", "geschenk", "cadeau", "regalo", "present="}},
      {"#wood", {"деревян", "дерево", "деревь", "древес", "wood", "holz", "bois=", "madera"}},
      {"#hand", {"handmade", "handarbeit", "handgemacht"}},
      {"#fam",
       {"семь", "семей", "семейн", "сімей", "родин", "famil", "parent", "eltern", "родител"}},
      {"#shop",
       {"магазин", "покуп", "товар", "торгов", "shop", "store", "einkauf", "achat", "compra",
        "tienda", "boutique", "commerce"}},
      {"#biz",
       {"бизнес", "бізнес", "business", "geschäft", "wirtschaft", "entreprise", "negocio",
        "empresa", "предприн", "экономик"}},
      {"#comp", {"компьют", "computer", "ordinateur", "informati", "software", "программ"}},
      {"#edu",
       {"образова", "обучен", "учеб", "освіт", "навчан", "education", "bildung", "éducation",
        "educacion", "educación", "school", "школ", "schule", "école", "ecole", "escuela"}},
      {"#med", {"здоров", "медиц", "health", "medic", "gesundheit", "santé", "sante=", "salud"}},
      {"#home", {"дом=", "дома=", "домашн", "быт=", "home", "haus", "maison", "hogar", "house"}},
      {"#sport", {"спорт", "sport", "deport", "fitness", "фитнес"}},
      {"#trav",
       {"путешеств", "туризм", "турист", "подорож", "travel", "reise", "voyage", "viaje", "turism",
        "tourism"}},
      {"#car",
       {"авто=", "автомоб", "автомаш", "auto=", "autos=", "automo", "car=", "cars=", "voiture",
        "coche", "vehic"}},
      {"#news", {"новост", "новин", "news", "nachricht", "actualit", "noticia"}},
      {"#art", {"искусств", "мистецтв", "art=", "arts=", "kunst", "arte="}},
      {"#mus", {"музык", "музик", "music", "musik", "musique", "música", "musica"}},
      {"#food",
       {"кулинар", "рецепт", "еда=", "кухн", "food", "cooking", "recipe", "kochen", "cuisine",
        "cocina", "gastronom"}},
      {"#fin", {"финанс", "фінанс", "банк", "financ", "finanz", "bank", "banque", "banco"}},
      {"#estat", {"недвижим", "нерухом", "estate", "immobil", "inmobil"}},
      {"#build", {"строител", "строит", "ремонт", "будівн", "construct", "bauen", "bâtiment"}},
      {"#dress", {"мода=", "моды=", "одежд", "одяг", "fashion", "clothing", "moda=", "vêtement"}},
      {"#sci", {"наук", "научн", "science", "wissenschaft", "ciencia"}},
      {"#fun",
       {"развлеч", "отдых", "хобби", "розваг", "hobb", "recreation", "leisure", "freizeit",
        "loisir", "ocio=", "entertain"}},
      {"#job",
       {"работа=", "работы=", "вакан", "карьер", "робота=", "job", "career", "employ", "emploi",
        "empleo", "arbeit"}},
  };
  return topics;
}

bool Begins(const std::string& word, const char* start) {
  std::string s = start;
  // A start ending in '=' must equal the word once the '=' is dropped: "toy=" takes "toy" but not
  // "toyota".
  if (!s.empty() && s.back() == '=') {
    s.pop_back();
    return word == s;
  }
  // Otherwise the word only has to begin with the start, so "games" fits "game". A word shorter
  // than the start never fits, since compare clamps to the word's length and the lengths then
  // differ.
  return word.compare(0, s.size(), s) == 0;
}

}  // namespace

// Returns on the first fitting start, so each lookup costs at most one Begins call per start in
// the whole table.
std::string TopicWords::TopicOf(const std::string& word) {
  for (const auto& topic : Topics()) {
    for (const char* start : topic.starts) {
      if (Begins(word, start)) return topic.key;
    }
  }
  return std::string();
}

std::string TopicWords::PhraseOf(const std::string& first, const std::string& next) {
  // Made by hand: «ручная работа», "hand made", «fait main», «hecho a mano» is read word by word.
  const bool hand = Begins(first, "ручн") || Begins(first, "hand=");
  // "ручн" and "работ" take any ending, so «ручная работа» and «ручной работы» both give #hand.
  // "hand=" needs exactly "hand", which leaves the one word "handmade" to TopicOf's #hand.
  const bool made = Begins(next, "работ") || Begins(next, "made=") || Begins(next, "crafted");
  if (hand && made) return "#hand";
  // Checked apart from the pair above, so that "fait" is never paired with "made" nor «ручн» with
  // "main"; both French words must be whole.
  if (Begins(first, "fait=") && Begins(next, "main=")) return "#hand";
  return std::string();
}

}  // namespace tarvik
