// The rules that read a catalogue's answer, over blocks as the page script gives them: which
// text counts, negations, what outweighs an acceptance, the sentence shown, and rules that do
// not parse.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "browser/AnswerRules.h"

namespace tarvik {
namespace {

using Kind = CatalogueAnswer::Kind;
using Block = AnswerRules::Block;

// Builds a block with only its text set and every flag left at its default. The helpers below set
// one flag on top of it.
Block Main(std::string text) {
  Block block;
  block.text = std::move(text);
  return block;
}

// More than 50 rules means the built-in rule text was parsed whole, not stopped at an early line.
TEST(AnswerRulesTest, BuiltinRulesParse) { EXPECT_GT(AnswerRules::Builtin().RuleCount(), 50u); }

// The cases show that success words in chrome do not outweigh an error in the main text. Inside a
// form, only the block marked as a message counts. An error beside a success wins and is shown,
// and weak words alone give kUnclear with an empty sentence.
TEST(AnswerRulesTest, ClassifiesTheMainText) {
  auto chrome = [](std::string text) {
    Block b = Main(std::move(text));
    b.chrome = true;
    return b;
  };
  auto inForm = [](std::string text, bool message) {
    Block b = Main(std::move(text));
    b.inForm = true;
    b.message = message;
    return b;
  };
  auto control = [](std::string text) {
    Block b = Main(std::move(text));
    b.control = true;
    return b;
  };
  const struct {
    const char* what;
    std::vector<Block> blocks;
    Kind kind;
    const char* sentence;
  } cases[] = {
      {"accepted",
       {Main("Спасибо! Ваш сайт добавлен в каталог.")},
       Kind::kAccepted,
       "Ваш сайт добавлен в каталог."},
      {"queued, English",
       {Main("Your link has been added to the review queue.")},
       Kind::kAccepted,
       "Your link has been added to the review queue."},
      {"negated acceptance",
       {Main("Сайт не был добавлен.")},
       Kind::kFormError,
       "Сайт не был добавлен."},
      {"negated, English",
       {Main("Your site wasn't added: try again.")},
       Kind::kFormError,
       "Your site wasn't added: try again."},
      {"already listed",
       {Main("Сайт уже есть в каталоге.")},
       Kind::kAlreadyListed,
       "Сайт уже есть в каталоге."},
      {"a footer's success words",
       {Main("Неверный код подтверждения."), chrome("Тысячи сайтов успешно добавлены!")},
       Kind::kFormError,
       "Неверный код подтверждения."},
      {"a form's own words, and its message",
       {inForm("Все поля обязательны для заполнения.", false),
        inForm("Ваш сайт добавлен и ждёт модерации.", true), control("Введите код")},
       Kind::kAccepted,
       "Ваш сайт добавлен и ждёт модерации."},
      {"success with an error beside it",
       {Main("Ваш сайт добавлен."), Main("Ошибка: неверный e-mail.")},
       Kind::kFormError,
       "Ошибка: неверный e-mail."},
      {"a return link",
       {Main("Обратная ссылка на наш сайт не найдена.")},
       Kind::kReturnLink,
       "Обратная ссылка на наш сайт не найдена."},
      {"paid",
       {Main("Размещение платное: 500 рублей.")},
       Kind::kPaid,
       "Размещение платное: 500 рублей."},
      {"closed",
       {Main("We are no longer accepting submissions.")},
       Kind::kClosed,
       "We are no longer accepting submissions."},
      {"only weak words", {Main("Все сайты проходят модерацию.")}, Kind::kUnclear, ""},
      {"nothing", {}, Kind::kUnclear, ""},
  };
  for (const auto& c : cases) {
    const CatalogueAnswer answer = AnswerRules::Builtin().Classify(c.blocks);
    // Wrapping the expected word in std::string makes EXPECT_EQ compare the words by their text.
    EXPECT_EQ(CatalogueAnswer::Word(answer.kind), std::string(CatalogueAnswer::Word(c.kind)))
        << c.what;
    EXPECT_EQ(answer.sentence, c.sentence) << c.what;
  }
}

TEST(AnswerRulesTest, TheSentenceShownIsCleanAndShort) {
  // The direction override and the tab become one space between the words. The trailing control
  // byte, space and newline are trimmed away.
  EXPECT_EQ(AnswerRules::Shown("  Сайт\u202e\tдобавлен\x01 \n"), "Сайт добавлен");
  std::string many = "Сайт добавлен";
  for (int i = 0; i < 60; ++i) many += " слово";
  const std::string shown = AnswerRules::Shown(many);
  // The 14 bytes are a space, five Cyrillic letters of two bytes each and the three-byte "…".
  EXPECT_EQ(shown.substr(shown.size() - 14), " слово…");  // cut at a whole word
  // The bound allows two bytes for each counted character plus the three-byte ellipsis.
  EXPECT_LE(shown.size(), 2 * CatalogueAnswer::kSentenceLength + 3);
  // One endless word is cut where it reaches the length.
  EXPECT_EQ(AnswerRules::Shown(std::string(300, 'y')),
            std::string(CatalogueAnswer::kSentenceLength, 'y') + "…");
}

// Ё is folded to е and the guillemets and "!" are dropped. The apostrophe inside "wasn't" stays
// part of the word.
TEST(AnswerRulesTest, WordsAreLowerCaseWithApostrophes) {
  EXPECT_EQ(AnswerRules::Words("Ёлка WASN'T «Добавлена»!"),
            (std::vector<std::string>{"елка", "wasn't", "добавлена"}));
}

// Rule lines are split at '|'. Each refused line breaks one part: a weight that is no number, an
// unknown kind, no words, no separators, or a порог that is no number.
TEST(AnswerRulesTest, RefusesRulesThatMakeNoSense) {
  for (const char* text : {"принято | x | сайт", "хорошо | 3 | сайт", "принято | 3 |",
                           "принято сайт добавлен", "порог | много"}) {
    EXPECT_THROW(AnswerRules::Parse(text), std::runtime_error) << text;
  }
  // Lines starting with '#' are skipped. "=fee" matches only the whole word, so "Feedback" stays
  // kUnclear. With порог 1, the single rule of weight 1 is enough to decide.
  const AnswerRules rules = AnswerRules::Parse("# a comment\nпорог | 1\nплатно | 1 | =fee\n");
  EXPECT_EQ(rules.Classify({Main("A fee applies.")}).kind, Kind::kPaid);
  EXPECT_EQ(rules.Classify({Main("Feedback welcome.")}).kind, Kind::kUnclear);
}

}  // namespace
}  // namespace tarvik
