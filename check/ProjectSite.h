#pragma once

#include <string>
#include <string_view>

namespace tarvik {

// The project's own site, as the profile's "URL проекта" names it: which links point to it and
// which addresses carry it.
class ProjectSite {
 public:
  // `address` may lack its scheme ("tarvik.example"); `name` is the project's name (UTF-8).
  ProjectSite(std::string_view address, std::string name = {});

  // Whether the profile named a site at all.
  bool Valid() const { return !host_.empty(); }
  // The host without "www.", in its ASCII form.
  const std::string& Host() const { return host_; }

  // A page of the project's host: any scheme of http and https, with or without "www.", any
  // letter case, Unicode or "xn--" form. A look-alike host is another host. A project address
  // with a port of its own (a site on a test machine) counts only on that port.
  bool IsProjectPage(std::string_view address) const;

  // Whether the address (of a redirect script) carries the project's address in its path or
  // query, escaped or not.
  bool CarriedBy(std::string_view address) const;

  // Whether the address mentions the project's host or name: such pages of a sitemap come first.
  bool MentionedBy(std::string_view address) const;

 private:
  bool PortMatches(std::string_view text, std::size_t end) const;

  std::string host_;
  std::string port_;     // only when the address gives one that is not the scheme's default
  std::string nameKey_;  // the name in lower case without blanks, for addresses
};

}  // namespace tarvik
