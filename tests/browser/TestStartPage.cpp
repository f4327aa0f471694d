// The dashboard's HTML, built without a window.
#include <gtest/gtest.h>

#include <string>

#include "browser/StartPage.h"
#include "catalogue/RegistrationDate.h"
#include "text/AnsiCodec.h"

namespace tarvik {
namespace {

// Counts every occurrence, overlapping ones too, because each search restarts one byte after the
// last match: "aa" occurs twice in "aaa".
std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// With records, the summary has 2 pending, records − 3 dealt with and 1 declined, so 10 records
// gives 2, 7 and 1; with none, all three are zero. The data folder holds <, >, & and quotes so the
// escaping can be seen.
StartPage::Facts Facts(int records, bool project) {
  StartPage::Facts facts;
  facts.summary.records = records;
  facts.summary.pending = records > 0 ? 2 : 0;
  facts.summary.dealtWith = records > 0 ? records - 3 : 0;
  facts.summary.declined = records > 0 ? 1 : 0;
  facts.dataDir = "/home/анна/<сайты> & \"всё\"";
  facts.projectExists = project;
  return facts;
}

TEST(StartPage, FirstStartShowsTheThreeStepsAndWhereTheFilesAre) {
  const std::string html = StartPage::Html(Facts(0, false));
  EXPECT_NE(html.find("<html lang=\"ru\">"), std::string::npos);
  EXPECT_NE(html.find("Создайте в папке данных папку <code>project</code>"), std::string::npos);
  EXPECT_NE(html.find("«Проект»"), std::string::npos);
  EXPECT_NE(html.find("«Следующий сайт»"), std::string::npos);
  // The controls as the screen shows them: the captions, and the glyph of the one without.
  for (const char* named : {"«Адрес»", "«Добавить»", "«Список…»", "«Браузер»", "стрелкой вправо"})
    EXPECT_NE(html.find(named), std::string::npos) << named;
  // With no lastDay set, the last registration reads as not having happened yet.
  EXPECT_NE(html.find("Последняя регистрация: ещё не было"), std::string::npos);
  // The path as typed, made harmless.
  EXPECT_NE(html.find("/home/анна/&lt;сайты&gt; &amp; &quot;всё&quot;"), std::string::npos);
  // The raw angle brackets must be absent, so the path appears only in escaped form.
  EXPECT_EQ(html.find("<сайты>"), std::string::npos);

  // An existing project folder drops the step that asks for it and says the folder is already
  // there.
  const std::string withProject = StartPage::Html(Facts(0, true));
  EXPECT_EQ(withProject.find("Создайте"), std::string::npos);
  EXPECT_NE(withProject.find("уже есть"), std::string::npos);
}

TEST(StartPage, WithRecordsShowsTheFiguresAndNoSteps) {
  StartPage::Facts facts = Facts(10, true);
  // The date cell is given in the catalogue's ANSI bytes, and the page must show it converted back
  // to text.
  facts.summary.lastDay = 20000;
  facts.summary.lastDayCell = AnsiCodec::FromUtf8("01.12.2026 г.");
  const std::string html = StartPage::Html(facts);
  EXPECT_EQ(html.find("С чего начать"), std::string::npos);
  for (const char* figure : {">10</span><span class=\"caption\">всего записей",
                             ">2</span><span class=\"caption\">ждут регистрации",
                             ">7</span><span class=\"caption\">обработано",
                             ">1</span><span class=\"caption\">отложено в этом запуске"}) {
    EXPECT_NE(html.find(figure), std::string::npos) << figure;
  }
  // The cell's bytes are shown as the text they stand for.
  EXPECT_NE(html.find("<strong>01.12.2026 г.</strong>"), std::string::npos);
}

TEST(StartPage, TheLinksFoundShowOnceACheckHasRun) {
  StartPage::Facts facts = Facts(10, true);
  // No check has run, so the links line is left out; once counts are set it reads placed of
  // checked.
  EXPECT_EQ(StartPage::Html(facts).find("ссылку поставили"), std::string::npos);
  facts.linksPlaced = 3;
  facts.linksChecked = 7;
  EXPECT_NE(StartPage::Html(facts).find("ссылку поставили: 3 из 7"), std::string::npos);
}

TEST(StartPage, ChartHasTwelveBarsScaledToTheBusiestWeek) {
  CatalogueSummary s;
  // The weeks run oldest first; the busiest week, 4, gets the full height of 80, and each other
  // bar is scaled to it, so 2 gets 40.
  s.perWeek = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 2};
  const std::string svg = StartPage::WeeklyChart(s);
  EXPECT_EQ(Count(svg, "<rect "), 12u);
  EXPECT_NE(svg.find("height=\"80\"><title>4 регистрации</title>"), std::string::npos);
  EXPECT_NE(svg.find("height=\"40\"><title>2 регистрации</title>"), std::string::npos);
  // Each title takes the Russian plural form for its count: 1 takes регистрация, 2 and 4 take
  // регистрации, and 0 takes регистраций.
  EXPECT_NE(svg.find("<title>1 регистрация</title>"), std::string::npos);
  EXPECT_NE(svg.find("<title>0 регистраций</title>"), std::string::npos);
  // A screen reader reads the counts.
  EXPECT_NE(svg.find("role=\"img\" aria-label=\"Регистрации по неделям, от давней к последней: "
                     "0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 4, 2\""),
            std::string::npos);
}

TEST(StartPage, AnswersFromTheLogAreShownApartAndTheChartNamesItsWeeks) {
  StartPage::Facts facts;
  facts.summary.records = 9;
  facts.summary.dealtWith = 5;
  facts.summary.today = RegistrationDate::DaysFromCivil(2026, 12, 1);
  // With answersKept, the log's counts of registered, refused and postponed replace the single
  // dealt-with figure, which must then be absent.
  facts.summary.answersKept = true;
  facts.summary.registered = 3;
  facts.summary.refused = 2;
  facts.summary.postponed = 1;
  // A note from loading the log is passed through into the page text.
  facts.notes = {"Журнал ответов: строка 4 повреждена и пропущена."};
  const std::string html = StartPage::Html(facts);
  for (const std::string figure : {">3</span><span class=\"caption\">зарегистрировано",
                                   ">2</span><span class=\"caption\">отказов («Не буду»)",
                                   ">1</span><span class=\"caption\">отложено («Нет»)"}) {
    EXPECT_NE(html.find(figure), std::string::npos) << figure;
  }
  EXPECT_EQ(html.find("обработано"), std::string::npos);
  EXPECT_NE(html.find("строка 4 повреждена"), std::string::npos);
  // Twelve weeks ending 01.12: the last starts 25.11, the first 09.09.
  EXPECT_NE(html.find(">25.11</text>"), std::string::npos);
  EXPECT_NE(html.find(">09.09</text>"), std::string::npos);

  // Without a log, dated rows are "обработано", as they always were.
  facts.summary.answersKept = false;
  // Without the log, the same dealtWith of 5 is shown under обработано.
  EXPECT_NE(StartPage::Html(facts).find(">5</span><span class=\"caption\">обработано"),
            std::string::npos);
}

}  // namespace
}  // namespace tarvik
