#pragma once

#include <string>

namespace tarvik::test {

// UTF-8 text as the catalogue keeps it (Windows-1251 bytes).
std::string Ansi(const std::string& utf8);

// Today in the locale's short date format (as `date +%x` prints it), from the C library's own
// clock and strftime, so that a wrong format in the program does not pass as the expected one.
std::string Today();
// The same as catalogue bytes.
std::string TodayAnsi();

}  // namespace tarvik::test
