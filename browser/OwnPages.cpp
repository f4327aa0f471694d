#include "browser/OwnPages.h"

#include <algorithm>
#include <utility>

#include "browser/ProgramResources.h"

namespace tarvik {

namespace {

std::function<std::string()>& StartPageBuilder() {
  static std::function<std::string()> build;
  return build;
}

bool IsPageName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
  });
}

}  // namespace

void OwnPages::SetStartPage(std::function<std::string()> build) {
  StartPageBuilder() = std::move(build);
}

OwnPages::Page OwnPages::Find(const std::string& name) {
  const std::string html = "text/html; charset=utf-8";
  if (name == "start" && StartPageBuilder()) return {StartPageBuilder()(), html};
  if (name == "pages.css") {
    if (auto css = ProgramResources::Read("pages/pages.css")) return {*css, "text/css"};
  }
  if (IsPageName(name) && name != "not-found") {
    if (auto page = ProgramResources::Read("pages/" + name + ".html")) return {*page, html};
  }
  // An unknown address gets a page of the program's own, never the engine's error page.
  return {ProgramResources::Read("pages/not-found.html").value_or(""), html};
}

void OwnPages::Register(WebKitWebContext* context) {
  ProgramResources::Register();
  webkit_web_context_register_uri_scheme(context, kScheme, &OwnPages::OnRequest, nullptr, nullptr);
  // Local: only local pages may load or link to it, so no web site can reach the dashboard;
  // display-isolated: only the program's own pages may show one another.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_local(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_display_isolated(security, kScheme);
}

void OwnPages::OnRequest(WebKitURISchemeRequest* request, gpointer) {
  const gchar* path = webkit_uri_scheme_request_get_path(request);
  Page page;
  try {
    page = Find(path ? path : "");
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
