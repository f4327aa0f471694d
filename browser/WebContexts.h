#pragma once

#include <webkit2/webkit2.h>

#include <functional>

#include "browser/WebsiteFolders.h"

namespace tarvik {

// The web engine's side of the views: whether its web processes can run in the sandbox, and the
// web contexts the views are made with, one per pair of website-data folders (so each data folder
// keeps its cookies and storage to itself) and one in memory only for the views that keep none.
// A context lives as long as the process, like WebKit's own default one: a second context on the
// same folders, made after the first was dropped, would write the same cookie database while the
// first one's network process may still hold it.
class WebContexts {
 public:
  // The context of a view keeping its site data in `folders` (canonical paths), made and set up on
  // first use.
  static WebKitWebContext* Persistent(const WebsiteFolders& folders);
  // The context of the views that keep nothing on disk.
  static WebKitWebContext* Ephemeral();

  // Every context is set up by each of these, in the order given: contexts made already at once,
  // later ones when made.
  static void AddSetup(std::function<void(WebKitWebContext*)> setup);

  // Whether the contexts run web processes inside bubblewrap; decided once, on first use.
  static bool SandboxEnabled();
  // Starts that decision early, so that the first view need not wait for it; does nothing once
  // it is made or under way.
  static void StartEngineCheck();

 private:
  struct Shared;
  static Shared& TheShared();
  static void Configure(WebKitWebContext* context);
};

}  // namespace tarvik
