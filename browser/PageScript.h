#pragma once

#include <glib.h>
#include <sigc++/connection.h>
#include <sigc++/signal.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "browser/TCppWebBrowser.h"
#include "text/GlibPtr.h"

namespace tarvik {

// A script of the program's own in the pages one browser shows, and the way to talk to it. The
// script runs in a script world of its own (an isolated world, named: the UI process names
// worlds, it cannot make WebKitScriptWorld objects), so the page's scripts reach none of its
// functions, and what they redefine in their own world (JSON, Object.prototype) is not what it
// uses. The program calls functions in that world and gets what they return as JSON; the script
// posts messages to the program through one handler registered only in that world.
class PageScript {
 public:
  enum class Frames { MainOnly, All };

  // What a call came to.
  struct Answer {
    enum class Outcome { Answered, Failed, TimedOut };
    Outcome outcome = Outcome::Failed;
    // Answered: what the function returned (or its promise resolved to), as JSON.stringify in
    // the script's world wrote it; "null" where it returned nothing JSON can hold.
    std::string json;
    // Answered: the same, parsed in the UI process.
    GObjectPtr<JSCValue> value;
    // Failed: the engine's message (the function threw, or its world has no such script yet).
    std::string error;

    bool Answered() const { return outcome == Outcome::Answered; }
  };
  using Done = std::function<void(const Answer&)>;

  // `script` is injected into every document the view loads (its main frame only, or every
  // frame) once it has been parsed, in `world`; it posts with
  // window.webkit.messageHandlers.<handler>.postMessage(). World and handler names are the
  // caller's: two scripts on one browser need two of each. Nothing reaches a page already shown.
  // `lookout`, when given, runs in the page's own world of every frame before the page's
  // scripts, for what only that world can see (the shadow roots a page closes); the page can
  // change anything there, so `script` checks whatever the lookout hands it.
  PageScript(TCppWebBrowser& browser, std::string world, std::string handler, std::string script,
             Frames frames, std::string lookout = std::string());
  ~PageScript();
  PageScript(const PageScript&) = delete;
  PageScript& operator=(const PageScript&) = delete;

  // Runs `body` as the body of a function in the script's world of the main frame, the entries
  // of `args` (a{sv}, or null; a floating one is taken) as its parameters. `done` is told once,
  // from the main loop: the answer, the failure, or that `timeoutMs` passed first (the answer
  // is dropped then). Never told once this object is gone.
  void Call(const std::string& body, GVariant* args, int timeoutMs, Done done);

  // Each message the script posts, as JSON (written after WebKit carried it across, so an
  // object's properties may come in another order), and parsed (valid for the emission only).
  sigc::signal<void(const std::string& json, JSCValue* value)>& signal_message() {
    return message_;
  }

 private:
  // One call under way, until it is answered, times out or this object goes.
  struct Pending {
    Done done;
    GObjectPtr<GCancellable> cancellable;
    sigc::connection timer;
  };
  using ScriptPtr = std::unique_ptr<WebKitUserScript, GlibFree<webkit_user_script_unref>>;

  void Attach(WebKitWebView* view);
  void TimedOut(guintptr id);
  static void OnMessage(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer self);
  static void OnCalled(GObject* view, GAsyncResult* result, gpointer id);

  TCppWebBrowser& browser_;
  const std::string world_;
  const std::string handler_;
  const std::string source_;
  const Frames frames_;
  const std::string lookoutSource_;
  GObjectPtr<WebKitWebView> view_;
  GObjectPtr<WebKitUserContentManager> manager_;
  ScriptPtr script_;
  ScriptPtr lookout_;
  std::map<guintptr, Pending> pending_;
  sigc::connection viewMade_;
  sigc::signal<void(const std::string&, JSCValue*)> message_;
};

}  // namespace tarvik
