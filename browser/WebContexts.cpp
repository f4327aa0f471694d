#include "browser/WebContexts.h"

#include <glib/gstdio.h>
#include <sys/wait.h>

#include <iostream>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "browser/DownloadSaver.h"
#include "browser/OwnPages.h"
#include "text/GlibPtr.h"

namespace tarvik {

namespace {

// A sandboxed web process that cannot start takes the whole program down, so bubblewrap is tried
// once with the namespaces WebKit asks for before the sandbox is turned on. The try takes tens of
// milliseconds, so it can be started early and its answer collected when the first view is made.
constexpr const gchar* kBubblewrapTry[] = {"bwrap",         "--ro-bind",         "/",    "/",
                                           "--unshare-all", "--die-with-parent", "true", nullptr};
constexpr GSpawnFlags kBubblewrapFlags =
    GSpawnFlags(G_SPAWN_SEARCH_PATH | G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL);
GPid bubblewrapTry = 0;

bool BubblewrapRuns() {
  if (bubblewrapTry) {
    int status = 0;
    const pid_t done = ::waitpid(bubblewrapTry, &status, 0);
    g_spawn_close_pid(bubblewrapTry);
    bubblewrapTry = 0;
    return done > 0 && g_spawn_check_wait_status(status, nullptr);
  }
  gint status = 0;
  GError* raw = nullptr;
  const gboolean spawned =
      g_spawn_sync(nullptr, const_cast<gchar**>(kBubblewrapTry), nullptr, kBubblewrapFlags, nullptr,
                   nullptr, nullptr, nullptr, &status, &raw);
  GErrorPtr error(raw);
  return spawned && g_spawn_check_wait_status(status, nullptr);
}

}  // namespace

struct WebContexts::Shared {
  // Live as long as the process, like WebKit's own default context.
  std::map<WebsiteFolders, WebKitWebContext*> persistent;
  WebKitWebContext* ephemeral = nullptr;
  std::optional<bool> sandboxed;
  std::vector<std::function<void(WebKitWebContext*)>> setups;

  bool Sandboxed() {
    if (!sandboxed) {
      sandboxed = BubblewrapRuns();
      if (!*sandboxed)
        std::cerr << "tarvik: bubblewrap cannot run here; web pages are shown without the sandbox"
                  << std::endl;
    }
    return *sandboxed;
  }
};

WebContexts::Shared& WebContexts::TheShared() {
  static Shared shared;
  return shared;
}

WebKitWebContext* WebContexts::Ephemeral() {
  Shared& shared = TheShared();
  if (!shared.ephemeral) {
    shared.ephemeral = webkit_web_context_new_ephemeral();
    Configure(shared.ephemeral);
  }
  return shared.ephemeral;
}

WebKitWebContext* WebContexts::Persistent(const WebsiteFolders& folders) {
  WebKitWebContext*& context = TheShared().persistent[folders];
  if (!context) {
    g_mkdir_with_parents(folders.data.c_str(), 0700);
    g_mkdir_with_parents(folders.cache.c_str(), 0700);

    GObjectPtr<WebKitWebsiteDataManager> manager(
        webkit_website_data_manager_new("base-data-directory", folders.data.c_str(),
                                        "base-cache-directory", folders.cache.c_str(), nullptr));
    // A login at a catalogue site has to survive a restart.
    GCharPtr cookieFile(g_build_filename(folders.data.c_str(), "cookies.sqlite", nullptr));
    webkit_cookie_manager_set_persistent_storage(
        webkit_website_data_manager_get_cookie_manager(manager.get()), cookieFile.get(),
        WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
    context = webkit_web_context_new_with_website_data_manager(manager.get());
    Configure(context);
  }
  return context;
}

// The one place where a web context the program makes is set up, before any view uses it.
void WebContexts::Configure(WebKitWebContext* context) {
  Shared& shared = TheShared();
  // The views browse sites nobody vetted: keep their web processes in a sandbox where possible.
  if (shared.Sandboxed()) webkit_web_context_set_sandbox_enabled(context, TRUE);
  // A certificate that does not pass the check fails the load, for every host: no exceptions are
  // ever added.
  webkit_website_data_manager_set_tls_errors_policy(
      webkit_web_context_get_website_data_manager(context), WEBKIT_TLS_ERRORS_POLICY_FAIL);
  DownloadSaver::Attach(context);
  OwnPages::Register(context);
  for (const auto& setup : shared.setups) setup(context);
}

void WebContexts::AddSetup(std::function<void(WebKitWebContext*)> setup) {
  Shared& shared = TheShared();
  for (const auto& entry : shared.persistent) setup(entry.second);
  if (shared.ephemeral) setup(shared.ephemeral);
  shared.setups.push_back(std::move(setup));
}

bool WebContexts::SandboxEnabled() { return TheShared().Sandboxed(); }

void WebContexts::StartEngineCheck() {
  if (bubblewrapTry || TheShared().sandboxed) return;
  GError* raw = nullptr;
  // Reaped by BubblewrapRuns(); if the spawn fails, that tries again the plain way.
  if (!g_spawn_async(nullptr, const_cast<gchar**>(kBubblewrapTry), nullptr,
                     GSpawnFlags(kBubblewrapFlags | G_SPAWN_DO_NOT_REAP_CHILD), nullptr, nullptr,
                     &bubblewrapTry, &raw)) {
    bubblewrapTry = 0;
  }
  GErrorPtr error(raw);
}

}  // namespace tarvik
