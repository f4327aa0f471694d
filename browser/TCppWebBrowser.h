#pragma once

#include <giomm/cancellable.h>
#include <glibmm/ustring.h>
#include <gtkmm/box.h>
#include <sigc++/signal.h>
#include <webkit2/webkit2.h>

#include "browser/AddressPolicy.h"
#include "browser/WebsiteFolders.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>

// The embedded web browser: a WebKitWebView packed to fill the box, with the few operations and
// notifications the program uses. Views that keep their site data on disk, in the folders the
// program gives them, share one web context per pair of folders; views that keep none share
// another, in memory only (WebContexts keeps them). All run web processes in the sandbox where it
// can run, and load only the addresses AddressPolicy allows.
class TCppWebBrowser : public Gtk::Box {
 public:
  // Persistent: the main browser, whose logins at catalogue sites survive a restart. Ephemeral:
  // the promotional panels, which must never see those cookies and storage.
  enum class WebsiteData { Persistent, Ephemeral };
  using WebsiteFolders = tarvik::WebsiteFolders;

  // A persistent view whose cookies, storage and cache lie in `folders`.
  explicit TCppWebBrowser(WebsiteFolders folders);
  // An ephemeral view. Persistent views need their folders: Persistent here throws
  // std::invalid_argument.
  explicit TCppWebBrowser(WebsiteData data);
  ~TCppWebBrowser() override;
  TCppWebBrowser(const TCppWebBrowser&) = delete;
  TCppWebBrowser& operator=(const TCppWebBrowser&) = delete;

  // Starts loading `url` and returns at once; the outcome is not reported. An address the policy
  // refuses loads nothing and is reported through OnRefused; the result says whether it started.
  bool Navigate(const Glib::ustring& url);

  // The title of the document shown, empty when it has none.
  Glib::ustring LocationName() const;
  // The address of the document shown, empty before the first load.
  Glib::ustring LocationURL() const;

  // Every new address of the main frame, as it starts loading: loads, link clicks, form posts,
  // script location changes, each redirect step, moves within the document. A frame inside the
  // page never reports here: its documents are the page's business, not a place the user went.
  sigc::signal<void(const Glib::ustring&)>& OnBeforeNavigate2() { return beforeNavigate2_; }

  // How the main frame came to its address: sending a form (or sending it again) and every
  // redirect that follows such a load are kFormSent; links, typing, the program's loads kFollowed.
  enum class Reached { kFollowed, kFormSent };
  // Told right after OnBeforeNavigate2, with the same address and how it was reached.
  sigc::signal<void(const Glib::ustring&, Reached)>& OnMainFrameAddress() { return mainAddress_; }

  // The main frame's document has loaded, with its address: after the page's own load event,
  // so its scripts have run and every script the program injects is there. Once per load of the
  // main frame, never for its frames; not for a load that failed (WebKit's error page).
  sigc::signal<void(const Glib::ustring&)>& OnPageLoaded() { return pageLoaded_; }

  // Download progress of the main document, (progress, progressMax) in bytes.
  sigc::signal<void(int, int)>& OnProgressChange() { return progressChange_; }

  // What the program's page tarvik:start shows in this view, built on every load of it.
  void SetStartPage(std::function<std::string()> build);

  // What a screen reader calls the view.
  void SetAccessibleName(const Glib::ustring& name);
  // An address that was not loaded because AddressPolicy refuses it, asked for by the program or
  // by a page (link, script, redirect, new window).
  sigc::signal<void(const Glib::ustring&)>& OnRefused() { return refused_; }

  // A page that could not be shown for a reason the user should know (a certificate that did not
  // pass the check), or the web process that showed the pages ended: the status bar's text.
  sigc::signal<void(const Glib::ustring&)>& OnNotice() { return notice_; }

  // A new page's load has started (not that of the page that says why a load failed).
  sigc::signal<void()>& OnLoadStarted() { return loadStarted_; }
  // A load of the main frame failed, with its address; unless it was only stopped, the
  // program's own page saying why then stands in its place.
  sigc::signal<void(const Glib::ustring&)>& OnLoadError() { return loadError_; }

  // The web view, made on first use (Navigate makes it too).
  WebKitWebView* View();
  bool HasView() const { return view_ != nullptr; }
  // Told once, when the view has been made and before it loads anything.
  sigc::signal<void(WebKitWebView*)>& OnViewMade() { return viewMade_; }

  // Every web context the program makes is set up by each of these (the program's own URI scheme,
  // for instance), in the order given: contexts made already at once, later ones when made.
  static void AddContextSetup(std::function<void(WebKitWebContext*)> setup);

  // Whether the shared context runs web processes inside bubblewrap. Sets the context up on first
  // use, like the first view does.
  static bool SandboxEnabled();

  // Starts the check whether the web process sandbox can run, so that the first view need not
  // wait for it. Optional: the first view checks by itself otherwise, and after that this does
  // nothing.
  static void StartEngineCheck();

 private:
  static gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType,
                                 gpointer self);
  static GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction*, gpointer self);
  static void OnLoadChanged(WebKitWebView*, WebKitLoadEvent, gpointer self);
  static gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, gchar*, GError*, gpointer self);
  static gboolean OnLoadFailedWithTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                            GTlsCertificateFlags errors, gpointer self);
  static void OnWebProcessTerminated(WebKitWebView*, WebKitWebProcessTerminationReason,
                                     gpointer self);
  static void OnTitle(GObject*, GParamSpec*, gpointer self);
  static void OnUri(GObject*, GParamSpec*, gpointer self);
  static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self);
  static gboolean OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self);
  static void OnEstimatedProgress(GObject*, GParamSpec*, gpointer self);
  static void OnMeasured(GObject* view, GAsyncResult* result, gpointer self);

  void ReportEstimate();
  void MeasureFinishedLoad();
  void Report(std::uint64_t progress, std::uint64_t progressMax);

  // Whether a navigation of this view was asked for by the program: the one its last Navigate()
  // started, not a redirect.
  tarvik::NavigationSource SourceOf(WebKitNavigationAction* action, const std::string& uri);
  // Whether `uri` is one the program asked for and not yet decided; forgets it and older ones.
  bool TakeProgramLoad(const std::string& uri);

  // A navigation decided for some frame: its address and how it came, kept until the main frame
  // shows which one was its own.
  struct Decision {
    std::string uri;
    bool formSent = false;
    bool redirect = false;
  };
  void Remember(Decision decision);
  void CloseShownDialogs();
  enum class Step { kInLoad, kWithinDocument };
  void MainLoadStarted();
  void MainFrameMoved(Step step);
  // An error status with an empty page gets the program's page saying why.
  void CheckErrorStatus();
  static void OnErrorStatusData(GObject* resource, GAsyncResult* result, gpointer self);

  WebsiteData data_;
  WebsiteFolders folders_;         // of a persistent view
  WebKitWebView* view_ = nullptr;  // owned by the box, as its child
  Glib::ustring accessibleName_;
  std::function<std::string()> startPage_;  // until the view is made
  std::deque<std::string> programLoads_;    // addresses Navigate() asked for, until decided
  sigc::signal<void(const Glib::ustring&)> refused_;
  sigc::signal<void(const Glib::ustring&)> notice_;
  sigc::signal<void(const Glib::ustring&)> beforeNavigate2_;
  sigc::signal<void(const Glib::ustring&)> pageLoaded_;
  sigc::signal<void(const Glib::ustring&, Reached)> mainAddress_;
  sigc::signal<void(int, int)> progressChange_;
  sigc::signal<void(WebKitWebView*)> viewMade_;
  sigc::signal<void()> loadStarted_;
  sigc::signal<void(const Glib::ustring&)> loadError_;
  Glib::RefPtr<Gio::Cancellable> measuring_;
  Glib::RefPtr<Gio::Cancellable> checkingStatus_;
  std::deque<Decision> decisions_;
  // Addresses decided on lately, and whether a click (or key) of the user's on the page led there:
  // only those may start a download.
  std::deque<std::pair<std::string, bool>> gestures_;
  std::deque<gint64> dialogTimes_;  // of the page shown: when its last script dialogs came
  bool dialogsSuppressed_ = false;  // for the page shown
  std::string mainUri_;             // the main frame's address last reported
  bool mainFormSent_ = false;       // how the main frame came to the address last reported
  bool startFormSent_ = false;      // how the main frame's current load came
  bool awaitingStart_ = false;      // a Navigate() whose load has not started yet
  bool loadFailed_ = false;
  bool navigationDecided_ = false;  // since the last load started or failed
  bool committed_ = false;          // the current load has its response
  std::optional<std::pair<std::uint64_t, std::uint64_t>> lastReport_;  // of the current load
};
