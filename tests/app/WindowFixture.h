#pragma once

// The main window on a data folder of the test's own, for the tests that drive the window: the
// folder's catalogue written through the store, the window shown and settled, the seven files
// read back to compare.

#include <glibmm/main.h>
#include <gtest/gtest.h>
#include <gtkmm/button.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/messagedialog.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueStore.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/AnsiCodec.h"

namespace tarvik::test {

// The catalogue's seven files in a data folder: name -> bytes.
using CatalogueFiles = std::map<std::string, std::string>;

inline CatalogueFiles ReadCatalogueFiles(const TempDir& dir) {
  CatalogueFiles files;
  for (const char* name : CatalogueStore::kFileNames) files[name] = dir.Read(name);
  return files;
}

// Writes the catalogue of `dir` through the store: one pending record of the type «каталог» for
// each address, in order; `change` may set cells (dates, notes) before the grid is saved.
inline void WritePendingCatalogue(const TempDir& dir, const std::vector<std::string>& urls,
                                  const std::function<void(Catalogue&)>& change = nullptr) {
  Catalogue grid;
  CatalogueStore store(dir.Path());
  store.SetupGrid(grid);
  CatalogueEntry::AddPending(grid, urls, AnsiCodec::FromUtf8("каталог"));
  if (change) change(grid);
  store.SaveCatalogue(grid);
}

// The main window on the data folder `path`, shown, once the work its start queued on the main
// loop is done. A path for a folder the test did not make itself (a parent process's, say).
inline std::unique_ptr<TForm1> OpenWindow(const std::string& path) {
  auto form = std::make_unique<TForm1>(path);
  ShowAndWait(*form);
  PumpPending();
  return form;
}

inline std::unique_ptr<TForm1> OpenWindow(const TempDir& dir) { return OpenWindow(dir.Path()); }

// Puts `text` on the clipboard and waits until the clipboard gives it back, so that what the test
// does next finds it there.
inline void SetClipboard(const std::string& text) {
  Gtk::Clipboard::get()->set_text(text);
  PumpUntil([&] { return Gtk::Clipboard::get()->wait_for_text() == text; }, 5000);
}

// Answers the questions the window asks while it lives, as the user does: in each message box
// with the button for `response` it presses that button and keeps what the box showed. It answers
// the first question only, unless `everyQuestion`; then any other box (a failure's) gets OK and
// its text is kept in `failures`, while without it such a box is left to the test.
class QuestionAnswerer {
 public:
  explicit QuestionAnswerer(int response, bool everyQuestion = false) {
    poll_ = Glib::signal_timeout().connect(
        [this, response, everyQuestion] {
          for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
            auto* box = dynamic_cast<Gtk::MessageDialog*>(window);
            if (!box || !box->get_mapped() || box == last_) continue;
            auto* button = static_cast<Gtk::Button*>(box->get_widget_for_response(response));
            if (!button) {
              if (!everyQuestion) continue;
              last_ = box;
              failures.push_back(box->property_text().get_value());
              box->response(Gtk::RESPONSE_OK);
              continue;
            }
            last_ = box;
            Keep(*box, *button);
            button->clicked();
            if (!everyQuestion) return false;
          }
          return true;
        },
        20);
  }
  ~QuestionAnswerer() { poll_.disconnect(); }
  QuestionAnswerer(const QuestionAnswerer&) = delete;
  QuestionAnswerer& operator=(const QuestionAnswerer&) = delete;

  std::vector<std::string> texts;     // each question's text
  std::vector<std::string> pressed;   // the accessible name of the button pressed in each
  std::vector<std::string> buttons;   // the accessible names of each question's Yes, No, Cancel
  std::vector<std::string> failures;  // the texts of the other boxes, with `everyQuestion`
  std::string focused;                // the label of the button with the focus in the last one
  bool defaultIsNo = false;           // whether No had the focus and was the default there

 private:
  void Keep(Gtk::MessageDialog& box, Gtk::Button& button) {
    texts.push_back(box.property_text().get_value());
    pressed.push_back(button.get_accessible()->get_name());
    for (int r : {Gtk::RESPONSE_YES, Gtk::RESPONSE_NO, Gtk::RESPONSE_CANCEL}) {
      if (Gtk::Widget* b = box.get_widget_for_response(r))
        buttons.push_back(b->get_accessible()->get_name());
    }
    if (auto* focus = dynamic_cast<Gtk::Button*>(box.get_focus())) focused = focus->get_label();
    Gtk::Widget* no = box.get_widget_for_response(Gtk::RESPONSE_NO);
    defaultIsNo = no && box.get_focus() == no && box.get_default_widget() == no;
  }

  void* last_ = nullptr;
  sigc::connection poll_;
};

// A test of the window: its data folder, and the window opened on it when the test asks.
class WindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<TForm1> Open() { return OpenWindow(dir); }

  TempDir dir;
};

}  // namespace tarvik::test
