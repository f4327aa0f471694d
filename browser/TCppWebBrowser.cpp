#include "browser/TCppWebBrowser.h"

#include <atkmm/object.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "browser/BrowserNotice.h"
#include "browser/LoadErrorPage.h"
#include "browser/OwnPages.h"
#include "browser/WebContexts.h"
#include "text/GlibPtr.h"

namespace {

using tarvik::GCharPtr;
using tarvik::GErrorPtr;
using tarvik::GObjectPtr;
using tarvik::NavigationSource;

// Resource Timing in the page: the document's and every resource's body as read from the network.
// Run in a world of its own so that the page's scripts cannot replace what it calls.
constexpr const char* kMeasureScript =
    "(function () {"
    "  let bytes = 0;"
    "  for (const e of performance.getEntriesByType('navigation')) bytes += e.encodedBodySize;"
    "  for (const e of performance.getEntriesByType('resource')) bytes += e.encodedBodySize;"
    "  return bytes;"
    "})()";
constexpr const char* kMeasureWorld = "tarvik-measure";

// The first button inside `widget`, depth first.
GtkWidget* FirstButton(GtkWidget* widget) {
  if (GTK_IS_BUTTON(widget)) return widget;
  if (!GTK_IS_CONTAINER(widget)) return nullptr;
  GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
  GtkWidget* found = nullptr;
  for (GList* child = children; child && !found; child = child->next)
    found = FirstButton(GTK_WIDGET(child->data));
  g_list_free(children);
  return found;
}

}  // namespace

bool TCppWebBrowser::SandboxEnabled() { return tarvik::WebContexts::SandboxEnabled(); }

void TCppWebBrowser::StartEngineCheck() { tarvik::WebContexts::StartEngineCheck(); }

void TCppWebBrowser::AddContextSetup(std::function<void(WebKitWebContext*)> setup) {
  tarvik::WebContexts::AddSetup(std::move(setup));
}

TCppWebBrowser::TCppWebBrowser(WebsiteFolders folders)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), data_(WebsiteData::Persistent) {
  if (folders.data.empty() || folders.cache.empty())
    throw std::invalid_argument("a persistent web view needs its data and cache folders");
  // Two spellings of one folder must not make two contexts writing one cookie database.
  GCharPtr data(g_canonicalize_filename(folders.data.c_str(), nullptr));
  GCharPtr cache(g_canonicalize_filename(folders.cache.c_str(), nullptr));
  folders_ = {data.get(), cache.get()};
}

TCppWebBrowser::TCppWebBrowser(WebsiteData data)
    : Gtk::Box(Gtk::ORIENTATION_VERTICAL), data_(data) {
  if (data_ == WebsiteData::Persistent)
    throw std::invalid_argument("a persistent web view needs its data and cache folders");
}

WebKitWebView* TCppWebBrowser::View() {
  // The web engine starts with the first view (network process, sandbox check), so a view is
  // made only when it is first needed: the window can be on screen before the engine is up.
  if (view_) return view_;
  view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(
      data_ == WebsiteData::Ephemeral ? tarvik::WebContexts::Ephemeral()
                                      : tarvik::WebContexts::Persistent(folders_)));
  Gtk::Widget* widget = Gtk::manage(Glib::wrap(GTK_WIDGET(view_)));
  pack_start(*widget, Gtk::PACK_EXPAND_WIDGET);
  widget->show();
  if (!accessibleName_.empty()) widget->get_accessible()->set_name(accessibleName_);
  if (startPage_) tarvik::OwnPages::SetStartPage(view_, std::move(startPage_));

  g_signal_connect(view_, "decide-policy", G_CALLBACK(&TCppWebBrowser::OnDecidePolicy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&TCppWebBrowser::OnLoadChanged), this);
  g_signal_connect(view_, "load-failed", G_CALLBACK(&TCppWebBrowser::OnLoadFailed), this);
  g_signal_connect(view_, "load-failed-with-tls-errors",
                   G_CALLBACK(&TCppWebBrowser::OnLoadFailedWithTlsErrors), this);
  g_signal_connect(view_, "web-process-terminated",
                   G_CALLBACK(&TCppWebBrowser::OnWebProcessTerminated), this);
  g_signal_connect(view_, "notify::estimated-load-progress",
                   G_CALLBACK(&TCppWebBrowser::OnEstimatedProgress), this);
  g_signal_connect(view_, "notify::title", G_CALLBACK(&TCppWebBrowser::OnTitle), this);
  g_signal_connect(view_, "notify::uri", G_CALLBACK(&TCppWebBrowser::OnUri), this);
  g_signal_connect(view_, "script-dialog", G_CALLBACK(&TCppWebBrowser::OnScriptDialog), this);
  g_signal_connect(webkit_web_view_get_context(view_), "download-started",
                   G_CALLBACK(&TCppWebBrowser::OnDownloadStarted), this);
  g_signal_connect(view_, "create", G_CALLBACK(&TCppWebBrowser::OnCreate), this);
  viewMade_.emit(view_);
  return view_;
}

GtkWidget* TCppWebBrowser::OnCreate(WebKitWebView* view, WebKitNavigationAction* action,
                                    gpointer self) {
  // A registration link that asks for a new window (target="_blank", window.open) must still
  // lead somewhere: the program has no second browser window, so it opens in this view.
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const gchar* uri = webkit_uri_request_get_uri(request);
  if (!tarvik::AddressPolicy::IsLoadableAddress(uri ? uri : "", NavigationSource::Page)) {
    static_cast<TCppWebBrowser*>(self)->refused_.emit(uri ? uri : "");
    return nullptr;
  }
  webkit_web_view_load_request(view, request);
  return nullptr;
}

TCppWebBrowser::~TCppWebBrowser() {
  // The view outlives this object by a moment (the box destroys its children afterwards), and a
  // measurement may still be under way.
  if (view_) {
    g_signal_handlers_disconnect_by_data(view_, this);
    g_signal_handlers_disconnect_by_data(webkit_web_view_get_context(view_), this);
  }
  if (measuring_) measuring_->cancel();
  if (checkingStatus_) checkingStatus_->cancel();
}

void TCppWebBrowser::SetStartPage(std::function<std::string()> build) {
  if (view_)
    tarvik::OwnPages::SetStartPage(view_, std::move(build));
  else
    startPage_ = std::move(build);
}

void TCppWebBrowser::SetAccessibleName(const Glib::ustring& name) {
  // The view is what takes the focus, and it may not be made yet.
  accessibleName_ = name;
  get_accessible()->set_name(name);
  if (view_) Glib::wrap(GTK_WIDGET(view_))->get_accessible()->set_name(name);
}

bool TCppWebBrowser::Navigate(const Glib::ustring& url) {
  if (!tarvik::AddressPolicy::IsLoadableAddress(url.raw(), NavigationSource::Program)) {
    refused_.emit(url);
    return false;
  }
  WebKitWebView* view = View();
  // A load asked for while the last one is still undecided supersedes it, but WebKit may still
  // ask about the earlier one: each stays the program's until decided. A few are plenty.
  programLoads_.push_back(url.raw());
  if (programLoads_.size() > 4) programLoads_.pop_front();
  // The new load's first estimate may come before it starts, while the main resource is still
  // the last page's: nothing is measured until the new document is committed.
  committed_ = false;
  // WebKit shows the asked-for address before it decides on it.
  Remember({url.raw(), false, false});
  awaitingStart_ = true;
  // A page waiting for the answer to its box would hold the load back; the page being left gets
  // no more boxes.
  dialogsSuppressed_ = true;
  CloseShownDialogs();
  webkit_web_view_load_uri(view, url.c_str());
  return true;
}

NavigationSource TCppWebBrowser::SourceOf(WebKitNavigationAction* action, const std::string& uri) {
  // The decision for the program's load comes before that load starts; a redirect from it, a
  // link or a script is the page's. Letter case aside, WebKit reports the address as asked.
  // Loading the address already shown comes as a reload, and so does reloading the page: either
  // way the document stays what the program put there.
  const auto type = webkit_navigation_action_get_navigation_type(action);
  if (webkit_navigation_action_is_redirect(action)) return NavigationSource::Page;
  if (type == WEBKIT_NAVIGATION_TYPE_RELOAD && view_) {
    const gchar* shown = webkit_web_view_get_uri(view_);
    if (shown && uri == shown) {
      TakeProgramLoad(uri);
      return NavigationSource::Program;
    }
  }
  if (type != WEBKIT_NAVIGATION_TYPE_OTHER || !TakeProgramLoad(uri)) return NavigationSource::Page;
  return NavigationSource::Program;
}

bool TCppWebBrowser::TakeProgramLoad(const std::string& uri) {
  for (auto it = programLoads_.begin(); it != programLoads_.end(); ++it) {
    if (g_ascii_strcasecmp(it->c_str(), uri.c_str()) == 0) {
      programLoads_.erase(programLoads_.begin(), it + 1);
      return true;
    }
  }
  return false;
}

Glib::ustring TCppWebBrowser::LocationName() const {
  if (!view_) return Glib::ustring();
  const gchar* title = webkit_web_view_get_title(view_);
  return title ? Glib::ustring(title) : Glib::ustring();
}

Glib::ustring TCppWebBrowser::LocationURL() const {
  const gchar* uri = view_ ? webkit_web_view_get_uri(view_) : nullptr;
  return uri ? Glib::ustring(uri) : Glib::ustring();
}

gboolean TCppWebBrowser::OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision,
                                        WebKitPolicyDecisionType type, gpointer self) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;  // responses keep WebKit's own handling
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const gchar* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  const Glib::ustring url = uri ? uri : "";
  auto* browser = static_cast<TCppWebBrowser*>(self);
  // Decided before the handlers run, so that nothing they do can leave the navigation hanging;
  // it does not start before control is back in the main loop.
  const NavigationSource source = browser->SourceOf(action, url.raw());
  const bool loadable = tarvik::AddressPolicy::IsLoadableAddress(url.raw(), source);
  tarvik::OwnPages::Decided(browser->view_, url.raw(),
                            loadable && source == NavigationSource::Program);
  if (!loadable) {
    webkit_policy_decision_ignore(decision);
    browser->awaitingStart_ = false;
    browser->refused_.emit(url);
    return TRUE;
  }
  webkit_policy_decision_use(decision);
  // An address the user typed (the program's load) is as good as a click.
  browser->gestures_.emplace_back(url.raw(), source == NavigationSource::Program ||
                                                 webkit_navigation_action_is_user_gesture(action));
  if (browser->gestures_.size() > 32) browser->gestures_.pop_front();
  browser->navigationDecided_ = true;
  const auto how = webkit_navigation_action_get_navigation_type(action);
  browser->Remember({url.raw(),
                     how == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
                         how == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED,
                     webkit_navigation_action_is_redirect(action) != FALSE});
  return TRUE;
}

void TCppWebBrowser::Remember(Decision decision) {
  // Frames decide too, and a page may have many: a few dozen cover what is still to come.
  decisions_.push_back(std::move(decision));
  if (decisions_.size() > 32) decisions_.pop_front();
}

gboolean TCppWebBrowser::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self) {
  // A page that opens box after box would keep the user from everything else: from the third
  // within a few seconds on, the page gets no more boxes until another page is loaded. A
  // suppressed confirm() answers "Cancel", a prompt() nothing.
  constexpr gint64 kWindow = 5 * G_USEC_PER_SEC;
  constexpr std::size_t kShownAtMost = 2;
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    return FALSE;
  auto* browser = static_cast<TCppWebBrowser*>(self);
  if (browser->dialogsSuppressed_) return TRUE;
  const gint64 now = g_get_monotonic_time();
  auto& times = browser->dialogTimes_;
  while (!times.empty() && now - times.front() > kWindow) times.pop_front();
  if (times.size() < kShownAtMost) {
    times.push_back(now);
    return FALSE;
  }
  browser->dialogsSuppressed_ = true;
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM)
    webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
  browser->notice_.emit(tarvik::BrowserNotice::DialogsSuppressed());
  return TRUE;
}

// WebKit shows a page's box inside the view, as a child of it, with its buttons: the first one
// (Cancel where there are two, else OK) answers it the way leaving the page would.
void TCppWebBrowser::CloseShownDialogs() {
  std::vector<GtkWidget*> boxes;
  gtk_container_forall(
      GTK_CONTAINER(view_),
      +[](GtkWidget* child, gpointer found) {
        if (g_str_has_suffix(G_OBJECT_TYPE_NAME(child), "ScriptDialogImpl"))
          static_cast<std::vector<GtkWidget*>*>(found)->push_back(child);
      },
      &boxes);
  for (GtkWidget* box : boxes) {
    if (GtkWidget* button = FirstButton(box)) gtk_button_clicked(GTK_BUTTON(button));
  }
}

void TCppWebBrowser::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer self) {
  auto* browser = static_cast<TCppWebBrowser*>(self);
  if (webkit_download_get_web_view(download) != browser->view_) return;
  const gchar* uri = webkit_uri_request_get_uri(webkit_download_get_request(download));
  const std::string address = uri ? uri : "";
  // A page that starts downloads by itself would open save dialog after save dialog: a download
  // starts only from a navigation the user's click on the page led to.
  for (auto it = browser->gestures_.rbegin(); it != browser->gestures_.rend(); ++it) {
    if (it->first == address) {
      if (it->second) return;
      break;
    }
  }
  webkit_download_cancel(download);
  browser->notice_.emit(tarvik::BrowserNotice::DownloadRefused(address));
}

void TCppWebBrowser::OnUri(GObject*, GParamSpec*, gpointer self) {
  // While a load the program asked for has not started, the view shows the asked-for address and
  // then, for a moment, the old one again: the start tells.
  auto* browser = static_cast<TCppWebBrowser*>(self);
  if (browser->awaitingStart_) return;
  browser->MainFrameMoved(webkit_web_view_is_loading(browser->view_) ? Step::kInLoad
                                                                     : Step::kWithinDocument);
}

void TCppWebBrowser::MainLoadStarted() {
  // The main frame's decision is the last one before its load starts (a frame may decide later,
  // never in between: WebKit starts the load at once). The view may still show the old address
  // here, and for a form sent with POST it never shows the address the form went to.
  startFormSent_ = false;
  for (auto it = decisions_.rbegin(); it != decisions_.rend(); ++it) {
    if (it->redirect) continue;
    startFormSent_ = it->formSent;
    break;
  }
  mainFormSent_ = startFormSent_;
  MainFrameMoved(Step::kInLoad);
}

// The view's address is the main frame's alone: each new one is reported, with how the main
// frame got there.
void TCppWebBrowser::MainFrameMoved(Step step) {
  const gchar* shown = webkit_web_view_get_uri(view_);
  const std::string uri = shown ? shown : "";
  if (uri.empty() || uri == mainUri_) return;
  mainUri_ = uri;
  auto it = decisions_.rbegin();
  while (it != decisions_.rend() && g_ascii_strcasecmp(it->uri.c_str(), uri.c_str()) != 0) ++it;
  if (it != decisions_.rend() && !it->redirect) {
    mainFormSent_ = it->formSent;
  } else if (step == Step::kInLoad) {
    // A redirect (WebKit may report it before deciding on it) is what its load was.
    mainFormSent_ = startFormSent_;
  }
  // A move within the document without a decision of its own (history.pushState) stays what the
  // page was.
  if (it != decisions_.rend()) decisions_.erase(decisions_.begin(), it.base());
  beforeNavigate2_.emit(uri);
  mainAddress_.emit(uri, mainFormSent_ ? Reached::kFormSent : Reached::kFollowed);
}

void TCppWebBrowser::OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer self) {
  auto* browser = static_cast<TCppWebBrowser*>(self);
  switch (event) {
    case WEBKIT_LOAD_STARTED: {
      browser->awaitingStart_ = false;
      browser->MainLoadStarted();
      // The page saying why a load failed starts a load of its own, for the failed address,
      // without asking for a navigation decision: it stays a failed load.
      const bool newPage = browser->navigationDecided_;
      browser->loadFailed_ = browser->loadFailed_ && !newPage;
      browser->navigationDecided_ = false;
      browser->committed_ = false;
      browser->lastReport_.reset();
      if (browser->measuring_) browser->measuring_->cancel();
      browser->measuring_.reset();
      if (browser->checkingStatus_) browser->checkingStatus_->cancel();
      browser->checkingStatus_.reset();
      if (newPage) browser->loadStarted_.emit();
      break;
    }
    case WEBKIT_LOAD_REDIRECTED:
      browser->MainFrameMoved(Step::kInLoad);
      break;
    case WEBKIT_LOAD_COMMITTED: {
      browser->committed_ = true;
      const gchar* shown = webkit_web_view_get_uri(browser->view_);
      tarvik::OwnPages::Committed(browser->view_, shown ? shown : "");
      // A new page may show its boxes again.
      browser->dialogsSuppressed_ = false;
      browser->dialogTimes_.clear();
      browser->MainFrameMoved(Step::kInLoad);
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      if (!browser->loadFailed_) {
        browser->MeasureFinishedLoad();
        browser->CheckErrorStatus();
        const gchar* uri = webkit_web_view_get_uri(browser->view_);
        browser->pageLoaded_.emit(uri ? uri : "");
      }
      break;
    default:
      break;
  }
}

namespace {

// Why a load failed, in the program's terms; nothing when it was only stopped (by the user, a
// newer load, a download or the address policy), which shows no page.
std::optional<tarvik::LoadErrorPage::Reason> FailureReason(const GError* error) {
  using Reason = tarvik::LoadErrorPage::Reason;
  if (!error || g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) ||
      g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) ||
      error->domain == WEBKIT_POLICY_ERROR || error->domain == WEBKIT_PLUGIN_ERROR ||
      error->domain == WEBKIT_DOWNLOAD_ERROR) {
    return std::nullopt;
  }
  if (error->domain == G_RESOLVER_ERROR) return Reason::kHostNotFound;
  if (error->domain == G_TLS_ERROR) return Reason::kCertificate;
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED:
        return Reason::kRefused;
      case G_IO_ERROR_TIMED_OUT:
        return Reason::kTimedOut;
      case G_IO_ERROR_NETWORK_UNREACHABLE:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return Reason::kNoNetwork;
      case G_IO_ERROR_BROKEN_PIPE:
      case G_IO_ERROR_PARTIAL_INPUT:
        return Reason::kConnectionLost;
      default:
        break;
    }
  }
  return Reason::kOther;
}

}  // namespace

gboolean TCppWebBrowser::OnLoadFailed(WebKitWebView* view, WebKitLoadEvent, gchar* uri,
                                      GError* error, gpointer self) {
  // The page that says why follows; its bytes are no download of the user's.
  auto* browser = static_cast<TCppWebBrowser*>(self);
  browser->loadFailed_ = true;
  browser->navigationDecided_ = false;
  browser->awaitingStart_ = false;
  const std::string address = uri ? uri : "";
  browser->loadError_.emit(address);
  const auto reason = FailureReason(error);
  if (!reason) return FALSE;
  const std::string detail = error ? error->message : "";
  // A refused certificate has said why in more words already.
  if (*reason != tarvik::LoadErrorPage::Reason::kCertificate)
    browser->notice_.emit(tarvik::LoadErrorPage::StatusText(address, *reason, detail));
  // In place of the engine's page, which speaks English: at the failed address, so that Back,
  // Forward and the address box go on as with any page.
  const std::string html = tarvik::LoadErrorPage::Html(address, *reason, detail);
  webkit_web_view_load_alternate_html(view, html.c_str(), address.c_str(), nullptr);
  return TRUE;
}

void TCppWebBrowser::CheckErrorStatus() {
  WebKitWebResource* main = webkit_web_view_get_main_resource(view_);
  WebKitURIResponse* response = main ? webkit_web_resource_get_response(main) : nullptr;
  if (!response || webkit_uri_response_get_status_code(response) < 400) return;
  checkingStatus_ = Gio::Cancellable::create();
  webkit_web_resource_get_data(main, checkingStatus_->gobj(), &TCppWebBrowser::OnErrorStatusData,
                               this);
}

void TCppWebBrowser::OnErrorStatusData(GObject* resource, GAsyncResult* result, gpointer self) {
  gsize length = 0;
  GError* raw = nullptr;
  guchar* data =
      webkit_web_resource_get_data_finish(WEBKIT_WEB_RESOURCE(resource), result, &length, &raw);
  GErrorPtr error(raw);
  GCharPtr bytes(reinterpret_cast<gchar*>(data));
  // Cancelled means the browser is gone or a newer load replaced this one: `self` may be stale.
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* browser = static_cast<TCppWebBrowser*>(self);
  browser->checkingStatus_.reset();
  // A site's own error page is shown as it is; only an empty one leaves the user nothing to read
  // (WebKit hands an empty body over as one NUL byte).
  for (gsize i = 0; i < length; ++i) {
    if (data[i] != '\0' && !g_ascii_isspace(static_cast<char>(data[i]))) return;
  }
  WebKitURIResponse* response = webkit_web_resource_get_response(WEBKIT_WEB_RESOURCE(resource));
  const gchar* uri = webkit_web_resource_get_uri(WEBKIT_WEB_RESOURCE(resource));
  const std::string address = uri ? uri : "";
  const std::string status = std::to_string(webkit_uri_response_get_status_code(response));
  using Reason = tarvik::LoadErrorPage::Reason;
  browser->notice_.emit(tarvik::LoadErrorPage::StatusText(address, Reason::kHttpStatus, status));
  // Loaded as a failed load's page is: no decision comes for it, so it counts as no page.
  browser->loadFailed_ = true;
  const std::string html = tarvik::LoadErrorPage::Html(address, Reason::kHttpStatus, status);
  webkit_web_view_load_alternate_html(browser->view_, html.c_str(), address.c_str(), nullptr);
}

gboolean TCppWebBrowser::OnLoadFailedWithTlsErrors(WebKitWebView*, gchar* uri, GTlsCertificate*,
                                                   GTlsCertificateFlags errors, gpointer self) {
  // No exception is offered: the load fails (load-failed follows) and the user is told why.
  static_cast<TCppWebBrowser*>(self)->notice_.emit(
      tarvik::BrowserNotice::CertificateRefused(uri ? uri : "", errors));
  return FALSE;
}

void TCppWebBrowser::OnWebProcessTerminated(WebKitWebView*,
                                            WebKitWebProcessTerminationReason reason,
                                            gpointer self) {
  using Ending = tarvik::BrowserNotice::Ending;
  Ending ending = Ending::Crashed;
  if (reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT) ending = Ending::OutOfMemory;
  if (reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API) ending = Ending::Stopped;
  auto* browser = static_cast<TCppWebBrowser*>(self);
  // Whatever was under way is gone with the process; the next load starts afresh.
  if (browser->measuring_) browser->measuring_->cancel();
  browser->measuring_.reset();
  browser->loadFailed_ = false;
  browser->navigationDecided_ = false;
  browser->committed_ = false;
  browser->lastReport_.reset();
  browser->notice_.emit(tarvik::BrowserNotice::WebProcessEnded(ending));
}

void TCppWebBrowser::OnTitle(GObject*, GParamSpec*, gpointer self) {
  // The title often comes after the last figures; sending them again lets the receiver show the
  // document's name with them.
  auto* browser = static_cast<TCppWebBrowser*>(self);
  if (browser->lastReport_ && !browser->loadFailed_)
    browser->Report(browser->lastReport_->first, browser->lastReport_->second);
}

void TCppWebBrowser::OnEstimatedProgress(GObject*, GParamSpec*, gpointer self) {
  static_cast<TCppWebBrowser*>(self)->ReportEstimate();
}

// How the two figures are made, from what WebKit measures:
// - while loading: progressMax = the main response's Content-Length, progress = WebKit's
//   estimated-load-progress fraction of it (rounded). Without a Content-Length (a chunked reply,
//   or before the response is committed) nothing is reported, since no byte count is known.
// - when the load has finished: progress = progressMax = the sum of encodedBodySize over the
//   page's Resource Timing entries (the document and every resource), i.e. the bodies actually
//   read. Cross-origin resources without Timing-Allow-Origin count 0 there: the total errs low,
//   never high.
// - a failed load reports nothing further, so its error page is never counted.
// Both figures are clamped to the signed 32-bit range the receivers take.
void TCppWebBrowser::ReportEstimate() {
  // Until the new document is committed the main resource is still the previous page's.
  if (loadFailed_ || !committed_) return;
  WebKitWebResource* main = webkit_web_view_get_main_resource(view_);
  WebKitURIResponse* response = main ? webkit_web_resource_get_response(main) : nullptr;
  const std::uint64_t length = response ? webkit_uri_response_get_content_length(response) : 0;
  if (length == 0) return;
  const double fraction = std::clamp(webkit_web_view_get_estimated_load_progress(view_), 0.0, 1.0);
  Report(static_cast<std::uint64_t>(std::llround(fraction * static_cast<double>(length))), length);
}

void TCppWebBrowser::MeasureFinishedLoad() {
  if (measuring_) measuring_->cancel();
  measuring_ = Gio::Cancellable::create();
  webkit_web_view_evaluate_javascript(view_, kMeasureScript, -1, kMeasureWorld, nullptr,
                                      measuring_->gobj(), &TCppWebBrowser::OnMeasured, this);
}

void TCppWebBrowser::OnMeasured(GObject* view, GAsyncResult* result, gpointer self) {
  GError* raw = nullptr;
  GObjectPtr<JSCValue> value(
      webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &raw));
  GErrorPtr error(raw);
  // Cancelled means the browser is gone or a newer load replaced this one: `self` may be stale.
  if (error && g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;
  auto* browser = static_cast<TCppWebBrowser*>(self);
  browser->measuring_.reset();
  if (error || !value || !jsc_value_is_number(value.get()) || browser->loadFailed_) return;
  const double bytes = jsc_value_to_double(value.get());
  if (!(bytes > 0)) return;
  const auto total = static_cast<std::uint64_t>(std::min(bytes, double(INT_MAX)));
  browser->Report(total, total);
}

void TCppWebBrowser::Report(std::uint64_t progress, std::uint64_t progressMax) {
  lastReport_.emplace(progress, progressMax);
  const auto clamp = [](std::uint64_t v) {
    return static_cast<int>(std::min<std::uint64_t>(v, INT_MAX));
  };
  progressChange_.emit(clamp(progress), clamp(progressMax));
}
