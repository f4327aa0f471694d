#pragma once

#include <gtkmm/filechoosernative.h>
#include <webkit2/webkit2.h>

#include "text/GlibPtr.h"

// Files that pages offer for download. WebKit would write them straight into the downloads folder;
// here nothing is written until the user has chosen where, in the desktop's own save dialog, and
// a cancelled dialog cancels the download.
class DownloadSaver {
 public:
  // Takes every download that starts in `context`, for as long as the context lives.
  static void Attach(WebKitWebContext* context);

 private:
  // A download waiting for the user's answer, with its dialog.
  struct Pending {
    Glib::RefPtr<Gtk::FileChooserNative> chooser;
    tarvik::GObjectPtr<WebKitDownload> download;
    void Answer(int response);
  };

  static void OnDownloadStarted(WebKitWebContext*, WebKitDownload* download, gpointer);
  static gboolean OnDecideDestination(WebKitDownload* download, gchar* suggested, gpointer);
};
