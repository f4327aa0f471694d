#pragma once

#include <memory>
#include <string>
#include <string_view>

struct psl_ctx_st;

namespace tarvik {

// The public suffix list (libpsl): where names stop being a registry's ("ru", "co.uk", "msk.ru",
// "github.io") and start being an owner's. Hosts are given lower case in their ASCII ("xn--")
// form, without a trailing dot.
class PublicSuffixList {
 public:
  // The list the system keeps (Debian's publicsuffix package, updated with the distribution),
  // or libpsl's own copy when that is newer or missing; opened once.
  static const PublicSuffixList& System();

  PublicSuffixList(const PublicSuffixList&) = delete;
  PublicSuffixList& operator=(const PublicSuffixList&) = delete;
  ~PublicSuffixList();

  // Whether the list was read: without one no name is a public suffix.
  bool Loaded() const { return context_ != nullptr; }

  // Whether nobody but a registry owns `host` ("co.uk", and every single label by the list's
  // "*" rule, "localhost" too).
  bool IsPublicSuffix(std::string_view host) const;

  // The public suffix and one label more ("forum.site.co.uk" gives "site.co.uk"): the name its
  // owner registered. Empty for a public suffix itself, and without a list.
  std::string RegistrableDomain(std::string_view host) const;

 private:
  PublicSuffixList();
  struct Free {
    void operator()(psl_ctx_st* context) const;
  };
  std::unique_ptr<psl_ctx_st, Free> context_;
};

}  // namespace tarvik
