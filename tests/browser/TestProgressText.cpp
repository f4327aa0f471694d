/*
 * Checks the progress line: bytes read and the total are shown in whole kilobytes truncated toward
 * zero. Progress of zero or less gives no text, and the document name is inserted verbatim.
 */
#include <gtest/gtest.h>

#include <climits>

#include "browser/ProgressText.h"

namespace tarvik {
namespace {

TEST(ProgressText, FormatsKilobytesTruncatedTowardZero) {
  struct Case {
    int progress, progressMax;
    // 5000 bytes is 4.88 KB and shows as 4. Totals of -3000 and -1 give -2.93 and -0.001, shown as
    // -2 and 0, because division truncates toward zero. INT_MAX gives 2097151.
    const char* text;
  } cases[] = {
      {5000, 20480, "Документ Главная: прочитано 4 Кбайт из 20"},
      {1023, 2048, "Документ Главная: прочитано 0 Кбайт из 2"},
      {204800, 204800, "Документ Главная: прочитано 200 Кбайт из 200"},
      {1, 0, "Документ Главная: прочитано 0 Кбайт из 0"},
      {3000, -1, "Документ Главная: прочитано 2 Кбайт из 0"},
      {3000, -2048, "Документ Главная: прочитано 2 Кбайт из -2"},
      {3000, -3000, "Документ Главная: прочитано 2 Кбайт из -2"},
      {INT_MAX, INT_MAX, "Документ Главная: прочитано 2097151 Кбайт из 2097151"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ProgressText::Format("Главная", c.progress, c.progressMax), std::string(c.text));
  }
}

// Progress of zero or less gives no text at all, whatever the total.
TEST(ProgressText, NothingForProgressZeroOrBelow) {
  for (int progress : {0, -1, INT_MIN}) {
    EXPECT_EQ(ProgressText::Format("Главная", progress, 1000), std::nullopt) << progress;
  }
}

TEST(ProgressText, NameGoesInUnchanged) {
  EXPECT_EQ(ProgressText::Format("", 2048, 4096), std::string("Документ : прочитано 2 Кбайт из 4"));
  // Percent signs and format codes in the name come out as written, not as format directives.
  EXPECT_EQ(ProgressText::Format("100% %s %d", 2048, 4096),
            std::string("Документ 100% %s %d: прочитано 2 Кбайт из 4"));
}

}  // namespace
}  // namespace tarvik
