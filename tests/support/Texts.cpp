/*
 * Builds expected texts for tests: UTF-8 converted to catalogue bytes through AnsiCodec, and
 * today's date in the locale's %x form, plain or converted.
 */
#include "tests/support/Texts.h"

#include <ctime>
#include <stdexcept>

#include "text/AnsiCodec.h"

namespace tarvik::test {

std::string Ansi(const std::string& utf8) { return AnsiCodec::FromUtf8(utf8); }

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) throw std::runtime_error("no local time");
  char text[64];
  // strftime returns 0 when the text is empty or does not fit in 64 bytes; both cases throw
  // instead of yielding "".
  const std::size_t length = std::strftime(text, sizeof text, "%x", &local);
  if (length == 0) throw std::runtime_error("no short date format");
  return std::string(text, length);
}

std::string TodayAnsi() { return Ansi(Today()); }

}  // namespace tarvik::test
