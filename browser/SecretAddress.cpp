#include "browser/SecretAddress.h"

#include <cctype>

namespace tarvik {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Percent-decoded, + read as a space: how a form's values come out of a query. Decoded twice
// over, a value encoded twice (some scripts do) is found too.
std::string Decoded(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
               HexValue(text[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string SecretAddress::WithoutQuery(const std::string& address) {
  return address.substr(0, address.find_first_of("?#"));
}

bool SecretAddress::Carries(const std::string& address, const std::string& password) {
  if (password.empty()) return false;
  const std::size_t start = address.find_first_of("?#");
  if (start == std::string::npos) return false;
  const std::string tail = address.substr(start);
  const std::string once = Decoded(tail);
  return tail.find(password) != std::string::npos || once.find(password) != std::string::npos ||
         Decoded(once).find(password) != std::string::npos;
}

std::string SecretAddress::Keepable(const std::string& address, const std::string& password) {
  return Carries(address, password) ? WithoutQuery(address) : address;
}

std::string SecretAddress::CutText(const std::string& kept) {
  return "В адресе страницы был пароль проекта: сохранён только адрес без параметров — " + kept;
}

}  // namespace tarvik
