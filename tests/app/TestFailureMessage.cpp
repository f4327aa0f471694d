/*
 * Checks that FailureMessage::WithFullStop adds a full stop depending on a message's last
 * character, and leaves empty messages as they are.
 */
#include "app/FailureMessage.h"

#include <gtest/gtest.h>

namespace {

TEST(FailureMessage, AddsAFullStopOnlyAfterACharacterAboveIt) {
  struct Case {
    std::string message;
    std::string shown;
  };
  // A stop follows a Latin or Cyrillic letter or '/', but never '.', ')', ',' or a space.
  const Case cases[] = {
      {"Cannot open file url.rtf", "Cannot open file url.rtf."},
      {"'abc' is not a valid integer value", "'abc' is not a valid integer value."},
      {"Stream write error.", "Stream write error."},
      {"Closed (by the user)", "Closed (by the user)"},
      {"ends with a space ", "ends with a space "},
      {"ends with a comma,", "ends with a comma,"},
      {"ends with a slash/", "ends with a slash/."},
      {"Сайтов больше нет", "Сайтов больше нет."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(tarvik::FailureMessage::WithFullStop(c.message), c.shown);
}

}  // namespace
