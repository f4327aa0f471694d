#include "browser/OwnPages.h"

#include <algorithm>
#include <utility>

#include "browser/ProgramResources.h"

namespace tarvik {

namespace {

// What a view may be served, kept on the view itself so that it goes with it.
struct Admission {
  std::string awaited;  // the own page the program is loading there, until it is asked for
  std::string served;   // that page, once served, until the view shows it or something else
  bool shown = false;   // the main document is the own page the program loaded
  std::function<std::string()> start;  // builds this view's tarvik:start
};
constexpr const char* kAdmissionKey = "tarvik-own-pages";

Admission& AdmissionOf(WebKitWebView* view) {
  auto* admission = static_cast<Admission*>(g_object_get_data(G_OBJECT(view), kAdmissionKey));
  if (!admission) {
    admission = new Admission;
    g_object_set_data_full(G_OBJECT(view), kAdmissionKey, admission,
                           [](gpointer data) { delete static_cast<Admission*>(data); });
  }
  return *admission;
}

// The document an address names: requests come without the fragment.
std::string Document(const std::string& uri) { return uri.substr(0, uri.find('#')); }

bool IsPageName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

}  // namespace

void OwnPages::SetStartPage(WebKitWebView* view, std::function<std::string()> build) {
  AdmissionOf(view).start = std::move(build);
}

OwnPages::Page OwnPages::Find(const std::string& name, WebKitWebView* view) {
  const std::string html = "text/html; charset=utf-8";
  if (name == "start" && view) {
    // Copied: building the page may set another builder on the view.
    const std::function<std::string()> build = AdmissionOf(view).start;
    if (build) return {build(), html};
  }
  if (name == "pages.css") {
    if (auto css = ProgramResources::Read("pages/pages.css")) return {*css, "text/css"};
  }
  // The failed load's page is a template the program fills in itself, never a page to open.
  if (IsPageName(name) && name != "not-found" && name != "load-error") {
    if (auto page = ProgramResources::Read("pages/" + name + ".html")) return {*page, html};
  }
  // An unknown address gets a page of the program's own, never the engine's error page.
  return {ProgramResources::Read("pages/not-found.html").value_or(""), html};
}

void OwnPages::Register(WebKitWebContext* context) {
  ProgramResources::Register();
  webkit_web_context_register_uri_scheme(context, kScheme, &OwnPages::OnRequest, nullptr, nullptr);
  // Local: only local pages may load or link to it; display-isolated: only the program's own
  // pages may show one another. The engine lets a synchronous XMLHttpRequest past both, so every
  // request is decided again when it comes (Admits).
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_local(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_display_isolated(security, kScheme);
}

void OwnPages::Decided(WebKitWebView* view, const std::string& uri, bool byProgram) {
  Admission& admission = AdmissionOf(view);
  // The page shown, if it was one of the program's, is being left or gets a frame: it needs
  // nothing more.
  admission.shown = false;
  // A page's navigation leaves the program's load alone: the page being left may still have
  // frames that move while the own page comes.
  if (!byProgram) return;
  const bool own = g_strcmp0(g_uri_peek_scheme(uri.c_str()), kScheme) == 0;
  admission.awaited = own ? Document(uri) : std::string();
}

void OwnPages::Committed(WebKitWebView* view, const std::string& uri) {
  Admission& admission = AdmissionOf(view);
  admission.shown = !admission.served.empty() && Document(uri) == admission.served;
  admission.served.clear();
}

bool OwnPages::Admits(WebKitURISchemeRequest* request) {
  WebKitWebView* view = webkit_uri_scheme_request_get_web_view(request);
  if (!view) return false;
  // Own pages run no script and send no form, and what they load goes without an Origin or a
  // Referer; whatever a web page's script asks for carries at least its origin. That shuts out
  // the page being left too, while the program's load of an own page is under way in its view.
  if (g_strcmp0(webkit_uri_scheme_request_get_http_method(request), "GET") != 0) return false;
  if (SoupMessageHeaders* headers = webkit_uri_scheme_request_get_http_headers(request)) {
    if (soup_message_headers_get_one(headers, "Origin") ||
        soup_message_headers_get_one(headers, "Referer")) {
      return false;
    }
  }
  Admission& admission = AdmissionOf(view);
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  if (!admission.awaited.empty() && g_strcmp0(uri, admission.awaited.c_str()) == 0) {
    admission.served = admission.awaited;
    admission.awaited.clear();
    return true;
  }
  // What the page links to may come before the view has told that it shows the page.
  return admission.shown || !admission.served.empty();
}

void OwnPages::OnRequest(WebKitURISchemeRequest* request, gpointer) {
  if (!Admits(request)) {
    // An error, never a page: the asker learns nothing, not even whether there is such a page.
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED,
                                        "the program's own pages are not for web content");
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  Page page;
  try {
    page = Find(path ? path : "", webkit_uri_scheme_request_get_web_view(request));
  } catch (...) {
    // Nothing may cross back into the engine; a dashboard that failed is a missing page.
    page = {ProgramResources::Read("pages/not-found.html").value_or(""),
            "text/html; charset=utf-8"};
  }
  GBytes* bytes = g_bytes_new(page.body.data(), page.body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(page.body.size()),
                                   page.mimeType.c_str());
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace tarvik
