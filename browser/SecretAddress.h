#pragma once

#include <string>

namespace tarvik {

// An address that carries the user's password in its query or fragment, as a form sent with GET
// leaves it: such an address is kept only without them.
class SecretAddress {
 public:
  // Whether the query or the fragment of `address` holds `password`, as typed or URL-encoded
  // (%XX, or + for a space). An empty password is never found.
  static bool Carries(const std::string& address, const std::string& password);

  // `address` without its query and fragment.
  static std::string WithoutQuery(const std::string& address);

  // What may be kept of `address`: the address itself, or without query and fragment when it
  // carries the password.
  static std::string Keepable(const std::string& address, const std::string& password);

  // The status bar's word when an address was cut.
  static std::string CutText(const std::string& kept);
};

}  // namespace tarvik
