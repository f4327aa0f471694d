/*
 * Builds the profile page's status texts about a limited box: a count with the noun in the right
 * Russian form, the room left or the overrun, and how much of a cut insert went in.
 */
#include "profile/LengthNotice.h"

namespace tarvik {

std::string LengthNotice::Characters(int count) {
  // Russian plural rule: 11 to 14 always take the third form, whatever the last digit. So 21 gives
  // символ, 23 gives символа, and 112 gives символов.
  const int tens = count % 100, ones = count % 10;
  const std::string n = std::to_string(count);
  if (tens >= 11 && tens <= 14) return n + " символов";
  if (ones == 1) return n + " символ";
  if (ones >= 2 && ones <= 4) return n + " символа";
  return n + " символов";
}

std::string LengthNotice::Left(int length, int maxChars) {
  if (length > maxChars)
    return "Текст длиннее предела на " + Characters(length - maxChars) + " (можно " +
           std::to_string(maxChars) + ")";
  return "Осталось символов: " + std::to_string(maxChars - length) + " из " +
         std::to_string(maxChars);
}

std::string LengthNotice::Cut(const std::string& caption, int offered, int kept, int maxChars) {
  // Keeps the caption up to the first " ("; when there is none, find returns npos and the whole
  // caption stays.
  const std::string name = caption.substr(0, caption.find(" ("));
  const std::string limit = "Поле «" + name + "» вмещает не больше " + Characters(maxChars);
  if (kept <= 0) return limit + ": ничего не добавлено";
  return limit + ": вставлено " + std::to_string(kept) + " из " + std::to_string(offered);
}

}  // namespace tarvik
