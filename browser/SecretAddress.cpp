#include "browser/SecretAddress.h"

#include "text/Url.h"

namespace tarvik {
namespace {

// How a form's values come out of a query. Decoded twice over, a value encoded twice (some
// scripts do) is found too.
std::string Decoded(const std::string& text) {
  return Url::PercentDecoded(text, Url::Plus::kSpace);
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
