#pragma once

#include <string>

#include "app/ProjectList.h"

namespace tarvik {

class Catalogue;
class ProfileModel;

// A new project made from the current one, under the list's projects/<name>: the catalogue's
// addresses, types and notes as pending records when asked (no answers, findings, traits or
// accounts, which belong to the site they were given for), a profile holding the new site's
// address and, when asked, the owner's texts, and a keyring entry of its own that stays empty
// until the user sets a password there. It is made under a hidden name and renamed into place
// at the end, so a failure leaves nothing behind.
class NewProject {
 public:
  struct Request {
    std::string name;                       // UTF-8, the folder's name
    std::string address;                    // the new site's address
    const Catalogue* catalogues = nullptr;  // the current project's catalogue, when taken
    const ProfileModel* owner = nullptr;    // the current profile, when the owner's texts go along
  };

  // The folder made. Throws std::runtime_error with the user's message (Russian) when the name or
  // the address cannot be taken or the folder cannot be made; nothing is then changed.
  static std::string Create(ProjectList& list, const Request& request);

  // "" when the name can be a new project's; otherwise why not.
  static std::string NameProblem(const ProjectList& list, const std::string& name);
  // "" when the address is a site's (http or https with a host; a bare host reads as http).
  static std::string AddressProblem(const std::string& address);
  // The address as the profile keeps it: trimmed, with its scheme.
  static std::string Address(const std::string& address);
};

}  // namespace tarvik
