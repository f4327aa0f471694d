/*
 * Makes text that came from a site printable on one line, and names in Russian why an HTTP error
 * status gives no page. Printable steps through the input one ASCII byte or one validated UTF-8
 * character at a time: good characters are copied, controls become a space and bytes that do not
 * decode become U+FFFD.
 */
#include "check/CheckText.h"

#include <glib.h>

namespace tarvik {

namespace {

// U+200E/200F, U+202A–202E and U+2066–2069 are the Unicode bidirectional marks, embeddings and
// isolates, which could reorder what a terminal or tooltip shows.
bool Control(gunichar c) {
  return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029 || c == 0x200e ||
         c == 0x200f || (c >= 0x202a && c <= 0x202e) || (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string CheckText::Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const char* at = text.data();
  const char* const end = text.data() + text.size();
  while (at < end) {
    const auto byte = static_cast<unsigned char>(*at);
    if (byte < 0x80) {
      out += byte >= 0x20 && byte != 0x7f ? *at : ' ';
      ++at;
      continue;
    }
    const gunichar c = g_utf8_get_char_validated(at, end - at);
    // Both -1 (invalid) and -2 (cut off at the end) replace only the first byte, so reading starts
    // again at the next one.
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += "\xEF\xBF\xBD";
      ++at;
      continue;
    }
    const char* const next = g_utf8_next_char(at);
    if (Control(c))
      out += ' ';
    else
      out.append(at, static_cast<std::size_t>(next - at));
    at = next;
  }
  return out;
}

std::string CheckText::StatusReason(int status) {
  const std::string code = " (HTTP " + std::to_string(status) + ")";
  switch (status) {
    case 401:
      return "страница только для вошедших" + code;
    case 403:
      return "доступ запрещён" + code;
    case 404:
      return "страница не найдена" + code;
    case 410:
      return "страница удалена" + code;
    case 429:
      return "сайт просит обращаться реже" + code;
    default:
      break;
  }
  if (status >= 500) return "ошибка сервера" + code;
  return "сервер отклонил запрос" + code;
}

}  // namespace tarvik
