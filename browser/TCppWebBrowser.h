#pragma once

#include <giomm/cancellable.h>
#include <glibmm/ustring.h>
#include <gtkmm/box.h>
#include <sigc++/signal.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <optional>
#include <utility>

// The embedded web browser: a WebKitWebView packed to fill the box, with the few operations and
// notifications the program uses. All views share one web context (cookies and site data on disk,
// the web-process sandbox where it can run).
class TCppWebBrowser : public Gtk::Box {
 public:
  TCppWebBrowser();
  ~TCppWebBrowser() override;
  TCppWebBrowser(const TCppWebBrowser&) = delete;
  TCppWebBrowser& operator=(const TCppWebBrowser&) = delete;

  // Starts loading `url` and returns at once; the outcome is not reported.
  void Navigate(const Glib::ustring& url);

  // The title of the document shown, empty when it has none.
  Glib::ustring LocationName() const;

  // Every navigation of the view before it starts: loads, link clicks, form posts, script
  // location changes, every frame's document and each redirect step. Never cancelled.
  sigc::signal<void(const Glib::ustring&)>& OnBeforeNavigate2() { return beforeNavigate2_; }

  // Download progress of the main document, (progress, progressMax) in bytes.
  sigc::signal<void(int, int)>& OnProgressChange() { return progressChange_; }

  // The web view, made on first use (Navigate makes it too).
  WebKitWebView* View();
  // Told once, when the view has been made and before it loads anything.
  sigc::signal<void(WebKitWebView*)>& OnViewMade() { return viewMade_; }

  // Whether the shared context runs web processes inside bubblewrap. Sets the context up on first
  // use, like the first view does.
  static bool SandboxEnabled();
  // Starts the check whether the web process sandbox can run, so that the first view need not
  // wait for it. Optional: the first view checks by itself otherwise.
  static void StartEngineCheck();

 private:
  struct SharedContext;
  static SharedContext& Shared();

  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                 gpointer self);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self);
  static void OnTitle(GObject*, GParamSpec*, gpointer self);
  static void OnEstimatedProgress(GObject*, GParamSpec*, gpointer self);
  static void OnMeasured(GObject* view, GAsyncResult* result, gpointer self);

  void ReportEstimate();
  void MeasureFinishedLoad();
  void Report(std::uint64_t progress, std::uint64_t progressMax);

  WebKitWebView* view_ = nullptr;  // owned by the box, as its child
  sigc::signal<void(const Glib::ustring&)> beforeNavigate2_;
  sigc::signal<void(int, int)> progressChange_;
  sigc::signal<void(WebKitWebView*)> viewMade_;
  Glib::RefPtr<Gio::Cancellable> measuring_;
  bool loadFailed_ = false;
  bool navigationDecided_ = false;  // since the last load started or failed
  bool committed_ = false;          // the current load has its response
  std::optional<std::pair<std::uint64_t, std::uint64_t>> lastReport_;  // of the current load
};
