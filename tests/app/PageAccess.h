#pragma once

// The tests' way to the controls of the window's pages, which the pages keep to themselves: a test
// presses and reads them as the user does, under the form's names.

#include <gtkmm/notebook.h>

#include <memory>

#include "app/BrowserPage.h"
#include "app/CataloguePage.h"
#include "app/ProfilePage.h"
#include "app/ProjectView.h"
#include "app/Unit1.h"

namespace tarvik::test {

struct PageAccess {
  static CataloguePageControls& Of(CataloguePage& page) { return page; }
  static ProfilePageControls& Of(ProfilePage& page) { return page; }
  static BrowserPageControls& Of(BrowserPage& page) { return page; }

  // The view's own controls: the pages' notebook and the three web views.
  struct ViewControls {
    Gtk::Notebook& PageControl1;
    std::unique_ptr<TCppWebBrowser>& CppWebBrowser1;
    std::unique_ptr<TCppWebBrowser>& CppWebBrowser2;
    std::unique_ptr<TCppWebBrowser>& CppWebBrowser3;
  };
  static ViewControls Of(ProjectView& view) {
    return {view.PageControl1, view.CppWebBrowser1, view.CppWebBrowser2, view.CppWebBrowser3};
  }
};

// The controls of the project the window shows, page by page.
inline CataloguePageControls& OnCatalogue(TForm1& form) {
  return PageAccess::Of(form.View().CatalogueTab());
}
inline ProfilePageControls& OnProfile(TForm1& form) {
  return PageAccess::Of(form.View().ProfileTab());
}
inline BrowserPageControls& OnBrowser(TForm1& form) {
  return PageAccess::Of(form.View().BrowserTab());
}
inline PageAccess::ViewControls InView(TForm1& form) { return PageAccess::Of(form.View()); }

}  // namespace tarvik::test

// The window's tests live in namespaces of their own; the window is TForm1 everywhere.
using tarvik::test::InView;
using tarvik::test::OnBrowser;
using tarvik::test::OnCatalogue;
using tarvik::test::OnProfile;
