/*
 * Shortens UTF-8 text to a character count at word boundaries. Fit counts characters with GLib,
 * notes the last separator within the limit, and trims what the cut leaves at its end.
 */
#include "text/WordCut.h"

#include <glib.h>

#include "text/TextRules.h"

namespace tarvik {

namespace {

bool IsSeparator(gunichar c) { return g_unichar_isspace(c) || c == ',' || c == ';'; }

std::string WithoutTrailingSeparators(std::string text) {
  while (!text.empty()) {
    const char c = text.back();
    if (!TextRules::IsBlank(c) && c != ',' && c != ';' && c != ':' && c != '-') break;
    text.pop_back();
  }
  return text;
}

}  // namespace

int WordCut::Length(const std::string& utf8) {
  if (!g_utf8_validate(utf8.data(), static_cast<gssize>(utf8.size()), nullptr))
    return static_cast<int>(utf8.size());
  return static_cast<int>(g_utf8_strlen(utf8.data(), static_cast<gssize>(utf8.size())));
}

std::string WordCut::Fit(const std::string& utf8, int maxChars) {
  if (maxChars <= 0) return std::string();
  if (Length(utf8) <= maxChars) return utf8;
  std::string text = utf8;
  // Invalid bytes are replaced first, which can change the length, so the length is checked again.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    text = valid;
    g_free(valid);
    if (Length(text) <= maxChars) return text;
  }
  int chars = 0;
  std::size_t fits = 0;       // bytes of the longest start that fits
  std::size_t lastBreak = 0;  // bytes up to the last separator within it
  const char* const begin = text.c_str();
  const char* p = begin;
  for (; *p && chars < maxChars; p = g_utf8_next_char(p), ++chars) {
    if (IsSeparator(g_utf8_get_char(p))) lastBreak = static_cast<std::size_t>(p - begin);
    fits = static_cast<std::size_t>(g_utf8_next_char(p) - begin);
  }
  // The cut falls between words when the character after it separates them.
  const bool atBreak = *p && IsSeparator(g_utf8_get_char(p));
  std::string cut = WithoutTrailingSeparators(text.substr(0, atBreak ? fits : lastBreak));
  // With no separator within the limit, or only separators before the cut, Fit makes a hard cut at
  // whole characters.
  if (cut.empty()) cut = text.substr(0, fits);
  return cut;
}

}  // namespace tarvik
