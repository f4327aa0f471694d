#include "browser/DownloadSaver.h"

#include <glibmm/main.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/window.h>

#include <string>

#include "text/GlibPtr.h"

using tarvik::GCharPtr;
using tarvik::GObjectPtr;

void DownloadSaver::Attach(WebKitWebContext* context) {
  g_signal_connect(context, "download-started", G_CALLBACK(&DownloadSaver::OnDownloadStarted),
                   nullptr);
}

void DownloadSaver::OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer) {
  g_signal_connect(download, "decide-destination", G_CALLBACK(&DownloadSaver::OnDecideDestination),
                   nullptr);
}

gboolean DownloadSaver::OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer) {
  // The name a server suggests is only a proposal for the dialog: never a path of its own.
  GCharPtr name(g_path_get_basename(suggested && *suggested ? suggested : "download"));
  std::string proposed = name.get();
  if (proposed == "." || proposed == ".." || proposed == G_DIR_SEPARATOR_S) proposed = "download";

  Gtk::Window* parent = nullptr;
  if (WebKitWebView* view = webkit_download_get_web_view(download)) {
    GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
    if (gtk_widget_is_toplevel(top)) parent = Glib::wrap(GTK_WINDOW(top));
  }
  auto chooser = Gtk::FileChooserNative::create("Сохранить файл", Gtk::FILE_CHOOSER_ACTION_SAVE,
                                                "Сохранить", "Отмена");
  if (parent) chooser->set_transient_for(*parent);
  chooser->set_modal(true);
  chooser->set_do_overwrite_confirmation(true);
  chooser->set_current_name(proposed);

  // Answered later: the download waits meanwhile, writing nothing, and is held until the answer.
  auto* pending =
      new Pending{chooser, GObjectPtr<WebKitDownload>(WEBKIT_DOWNLOAD(g_object_ref(download)))};
  chooser->signal_response().connect([pending](int response) { pending->Answer(response); });
  chooser->show();
  return TRUE;
}

void DownloadSaver::Pending::Answer(int response) {
  WebKitDownload* d = download.get();
  const std::string path = response == GTK_RESPONSE_ACCEPT ? chooser->get_filename() : "";
  if (path.empty()) {
    webkit_download_cancel(d);
  } else {
    // The dialog has asked before replacing a file.
    webkit_download_set_allow_overwrite(d, TRUE);
    webkit_download_set_destination(d, path.c_str());
  }
  // The dialog goes once its own signal has returned.
  Glib::signal_idle().connect_once([this] { delete this; });
}
