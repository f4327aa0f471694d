#pragma once

#include <string>

#include "app/ProjectList.h"

namespace tarvik {

// A data folder copied by hand keeps project/keyring-id, and with it the other folder's keyring
// entry: a password changed in one would change in both. This finds such a folder and gives it an
// entry of its own.
class CopiedFolder {
 public:
  // The identifier in the folder's project/keyring-id, "" when it has none or it does not read.
  static std::string KeyringId(const std::string& folder);

  // Another known project, at another path, whose keyring id is the folder's; nullptr when none.
  static const ProjectEntry* SharesWith(const ProjectList& list, const std::string& folder);

  // A new identifier for the folder, holding the password its entry holds now. When the keyring
  // cannot be read or written, throws std::runtime_error with the user's message, and the folder
  // keeps its old identifier.
  static void GiveOwnEntry(const std::string& folder, int timeoutMs = 5000);
};

}  // namespace tarvik
