// What a page's markup offers for the profile: each source on its own, which one wins, and a
// page that tries to slip something into a box.
#include "check/SiteTexts.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "check/JsonLd.h"
#include "text/WordCut.h"

namespace tarvik {
namespace {

std::string Page(const std::string& head, const std::string& body = {}) {
  return "<!DOCTYPE html><html><head><meta charset=\"utf-8\">" + head + "</head><body>" + body +
         "</body></html>";
}

struct SourceCase {
  const char* name;
  std::string html;
  std::string SiteTexts::*text;
  std::string expected;
};

void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.name; }

class SiteTextsSource : public ::testing::TestWithParam<SourceCase> {};

TEST_P(SiteTextsSource, TakesTheTextFromItsTag) {
  const SourceCase& c = GetParam();
  const SiteTexts texts = SiteTexts::FromPage(c.html);
  EXPECT_EQ(texts.*c.text, c.expected);
}

const std::string kParagraph =
    "Мастерская чинит часы с 1998 года: механические, кварцевые и настенные.";

INSTANTIATE_TEST_SUITE_P(
    EachTag, SiteTextsSource,
    ::testing::Values(
        SourceCase{"Title", Page("<title>\n  Часовая   мастерская &laquo;Ход&raquo; </title>"),
                   &SiteTexts::title, "Часовая мастерская «Ход»"},
        SourceCase{"OgTitle", Page("<meta property=\"og:title\" content=\"Ход &amp; время\">"),
                   &SiteTexts::title, "Ход & время"},
        SourceCase{
            "JsonLdName",
            Page("<script type=\"application/ld+json\">{\"@context\": "
                 "\"https://schema.org\", \"@type\": \"WebSite\", \"name\": "
                 "\"\\u0425\\u043e\\u0434 &amp; \\\"\\u0432\\u0440\\u0435\\u043c\\u044f\\\"\"}"
                 "</script>"),
            &SiteTexts::title, "Ход & \"время\""},
        SourceCase{"MetaDescriptionLong",
                   Page("<meta name=\"Description\" content=\" Ремонт  часов\tв центре. \">"),
                   &SiteTexts::longDescription, "Ремонт часов в центре."},
        SourceCase{"MetaDescriptionShort",
                   Page("<meta name=\"description\" content=\"Ремонт часов в центре.\">"),
                   &SiteTexts::shortDescription, "Ремонт часов в центре."},
        SourceCase{"OgDescription",
                   Page("<meta property=\"og:description\" content=\"Чиним быстро.\">"),
                   &SiteTexts::longDescription, "Чиним быстро."},
        SourceCase{"FirstParagraph",
                   Page("", "<nav><p>Меню</p></nav><p>© 2026</p><p>" + kParagraph +
                                "</p><p>Второй абзац, которого в описании быть не должно.</p>"),
                   &SiteTexts::longDescription, kParagraph},
        SourceCase{"KeywordsWithCommas",
                   Page("<meta name=\"keywords\" content=\"ремонт часов,  батарейки ;"
                        "ремешки, Батарейки\">"),
                   &SiteTexts::keywords, "ремонт часов, батарейки, ремешки"},
        SourceCase{"KeywordsWithCommasAsWords",
                   Page("<meta name=\"keywords\" content=\"ремонт часов,  батарейки ;ремешки\">"),
                   &SiteTexts::keywords2, "ремонт часов батарейки ремешки"},
        SourceCase{"KeywordsWithSpaces",
                   Page("<meta name=\"keywords\" content=\"часы  ремонт ремешки\">"),
                   &SiteTexts::keywords, "часы, ремонт, ремешки"},
        SourceCase{"KeywordsWithSpacesAsWords",
                   Page("<meta name=\"keywords\" content=\"часы  ремонт ремешки\">"),
                   &SiteTexts::keywords2, "часы ремонт ремешки"},
        SourceCase{"Mailto",
                   Page("",
                        "<a href=\"mailto:\">пусто</a><a href=\"mailto:not an address\">x</a>"
                        "<a href=\" MAILTO:Hod%40Chasy.example?subject=Вопрос \">письмо</a>"),
                   &SiteTexts::email, "Hod@Chasy.example"}),
    [](const ::testing::TestParamInfo<SourceCase>& info) { return std::string(info.param.name); });

TEST(SiteTextsTest, ThePageTitleWinsOverOpenGraphAndLinkedData) {
  const std::string ld =
      "<script type=\"application/ld+json\">{\"@type\":\"WebSite\",\"name\":\"ЛД\"}</script>";
  const std::string og = "<meta property=\"og:title\" content=\"Граф\">";
  EXPECT_EQ(SiteTexts::FromPage(Page(ld + og + "<title>Заголовок</title>")).title, "Заголовок");
  EXPECT_EQ(SiteTexts::FromPage(Page(ld + og + "<title> </title>")).title, "Граф");
  EXPECT_EQ(SiteTexts::FromPage(Page(ld)).title, "ЛД");
}

TEST(SiteTextsTest, DescriptionsComeInTheirOrderAndEachFitsItsBox) {
  std::string longText;
  while (WordCut::Length(longText) < 300) longText += "слово ";
  const std::string page =
      Page("<meta name=\"description\" content=\"" + longText +
               "\"><meta property=\"og:description\" content=\"Краткое описание.\">",
           "<p>" + kParagraph + "</p>");
  const SiteTexts texts = SiteTexts::FromPage(page);
  // The long box takes the page's own description, cut at a word; the short one the first
  // description that fits it whole.
  EXPECT_EQ(WordCut::Length(texts.longDescription), 251);
  EXPECT_EQ(texts.longDescription.substr(texts.longDescription.size() - 10), "слово");
  EXPECT_EQ(texts.shortDescription, "Краткое описание.");

  // Nothing fits the short box whole: the first is cut at a word.
  const SiteTexts cut =
      SiteTexts::FromPage(Page("<meta name=\"description\" content=\"" + longText + "\">"));
  EXPECT_LE(WordCut::Length(cut.shortDescription), 155);
  EXPECT_EQ(cut.shortDescription.substr(cut.shortDescription.size() - 10), "слово");

  // With the limits the caller gives.
  SiteTexts::Limits limits;
  limits.longChars = 20;
  EXPECT_EQ(SiteTexts::FromPage(page, limits).longDescription, "слово слово слово");
}

TEST(SiteTextsTest, APageWithoutSuchTagsOffersNothing) {
  const SiteTexts texts =
      SiteTexts::FromPage(Page("<meta name=\"viewport\" content=\"width=device-width\">",
                               "<h1>Привет</h1><p>Коротко.</p><a href=\"/contacts\">Контакты</a>"));
  EXPECT_TRUE(texts.Empty());
  EXPECT_TRUE(SiteTexts::FromPage("").Empty());
  EXPECT_TRUE(SiteTexts::FromPage("%PDF-1.4 \x01\x02\xff").Empty());
}

TEST(SiteTextsTest, LinkedDataIsReadAsDataAndABrokenBlockIsPassedOver) {
  EXPECT_EQ(JsonLd::Name("{\"@graph\": [{\"@type\": \"WebPage\", \"name\": \"Страница\"},"
                         "{\"@type\": [\"Thing\", \"Organization\"], \"name\": {\"@value\": "
                         "\"Фирма\"}}]}"),
            "Фирма");
  EXPECT_EQ(JsonLd::Name("[{\"@type\": \"WebPage\", \"name\": \"Страница\"}]"), "Страница");
  EXPECT_EQ(JsonLd::Name("{\"@type\": \"WebSite\", \"name\": \"\\ud83d\\udd70 Часы\"}"),
            "\xF0\x9F\x95\xB0 Часы");
  for (const char* broken : {"{\"name\": \"Фирма\"", "{\"name\": 'Фирма'}", "{name: \"x\"}",
                             "{\"name\": \"\\ud800\"}", "{\"name\": \"x\"} trailing", ""})
    EXPECT_FALSE(JsonLd::Name(broken)) << broken;
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "[";
  EXPECT_FALSE(JsonLd::Name(deep + "{\"name\": \"x\"}"));

  const std::string page = Page(
      "<script type=\"application/ld+json\">{\"@type\": \"WebSite\", \"name\": \"Сломано\"</script>"
      "<script type=\"text/javascript\">{\"@type\": \"WebSite\", \"name\": \"Скрипт\"}</script>"
      "<script type=\"Application/LD+JSON; charset=utf-8\">\xEF\xBB\xBF{\"@type\": \"WebSite\","
      " \"name\": \"<b>Целое</b>  имя\"}</script>");
  EXPECT_EQ(SiteTexts::FromPage(page).title, "Целое имя");
}

TEST(SiteTextsTest, WhatAPageHidesInItsTextsNeverReachesABox) {
  // Script and style text are no paragraph, controls and bidirectional overrides no text, and
  // what a template or a comment holds is not on the page.
  const std::string page = Page(
      "<title>Ход\xE2\x80\xAE\x01\x07 часов\xC2\xA0\xE2\x80\x8B!</title>"
      "<style>p { content: \"Стиль, которого в описании быть не должно никак.\" }</style>",
      "<script>document.write('<p>Скрипт, которого в описании быть не должно никак.</p>')</script>"
      "<template><p>Шаблон, которого в описании быть не должно никак, нет.</p>"
      "<a href=\"mailto:template@chasy.example\">x</a></template>"
      "<!-- <a href=\"mailto:comment@chasy.example\">x</a> -->"
      "<p>Строка\r\nс переносами\u2028и <b>разметкой</b>, которые стали пробелами.</p>");
  const SiteTexts texts = SiteTexts::FromPage(page);
  EXPECT_EQ(texts.title, "Ход часов !");
  EXPECT_EQ(texts.longDescription, "Строка с переносами и разметкой, которые стали пробелами.");
  EXPECT_EQ(texts.email, "");
}

TEST(SiteTextsTest, BytesInAnotherCodePageAreReadInIt) {
  // "Часы" in Windows-1251 and in KOI8-R.
  const std::string cp1251 = "<title>\xD7\xE0\xF1\xFB</title>";
  EXPECT_EQ(SiteTexts::FromPage(cp1251).title, "Часы");
  EXPECT_EQ(SiteTexts::FromPage("<meta charset=\"utf-8\">" + cp1251).title, "Часы");
  EXPECT_EQ(SiteTexts::FromPage("<meta http-equiv=\"Content-Type\" content=\"text/html; "
                                "charset=KOI8-R\"><title>\xFE\xC1\xD3\xD9</title>")
                .title,
            "Часы");
}

TEST(SiteTextsTest, AHugeOrDeepPageIsReadWithinItsBounds) {
  std::string deep = "<title>Глубоко</title>";
  for (int i = 0; i < 20000; ++i) deep += "<div>";
  deep += "<p>" + kParagraph + "</p><a href=\"mailto:deep@chasy.example\">x</a>";
  const SiteTexts nested = SiteTexts::FromPage(deep);
  EXPECT_EQ(nested.title, "Глубоко");
  EXPECT_EQ(nested.longDescription, kParagraph);
  EXPECT_EQ(nested.email, "deep@chasy.example");

  std::string words;
  for (int i = 0; i < 5000; ++i) words += "часы" + std::to_string(i) + ", ";
  const SiteTexts many =
      SiteTexts::FromPage(Page("<title>" + std::string(100000, 'x') +
                               "</title><meta name=\"keywords\" content=\"" + words + "\">"));
  EXPECT_EQ(WordCut::Length(many.title), 255);
  EXPECT_LE(WordCut::Length(many.keywords), 1000);
  EXPECT_EQ(many.keywords.rfind("часы0, часы1, ", 0), 0u);
  EXPECT_NE(many.keywords.back(), ',');
}

TEST(SiteTextsTest, AMailtoGivesOnlyAnAddressAPersonCouldWriteTo) {
  EXPECT_EQ(SiteTexts::MailAddress("mailto:a.b+c@xn--80aswg.xn--p1ai"),
            "a.b+c@xn--80aswg.xn--p1ai");
  EXPECT_EQ(SiteTexts::MailAddress("mailto:one@chasy.example,two@chasy.example"),
            "one@chasy.example");
  EXPECT_EQ(SiteTexts::MailAddress("mailto:почта@часы.рф"), "");
  EXPECT_EQ(SiteTexts::MailAddress("mailto:info@часы.рф"), "info@часы.рф");
  for (const char* bad :
       {"http://chasy.example/", "mailto:@chasy.example", "mailto:a@b", "mailto:a@@chasy.example",
        "mailto:a b@chasy.example", "mailto:a@chasy.example%0Abcc:x@y.example",
        "mailto:.a@chasy.example", "mailto:a@chasy..example", "mailto:a%22@chasy.example"})
    EXPECT_EQ(SiteTexts::MailAddress(bad), "") << bad;
}

TEST(WordCutTest, CutsAtTheLastWholeWord) {
  EXPECT_EQ(WordCut::Fit("часы и ремешки", 14), "часы и ремешки");
  EXPECT_EQ(WordCut::Fit("часы и ремешки", 13), "часы и");
  EXPECT_EQ(WordCut::Fit("часы, ремешки", 6), "часы");
  EXPECT_EQ(WordCut::Fit("часы и ремешки", 4), "часы");
  EXPECT_EQ(WordCut::Fit("циферблат", 4), "цифе");
  EXPECT_EQ(WordCut::Fit("часы", 0), "");
  EXPECT_EQ(WordCut::Length("часы"), 4);
}

}  // namespace
}  // namespace tarvik
