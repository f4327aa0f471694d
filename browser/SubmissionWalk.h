#pragma once

#include <gtkmm/comboboxtext.h>
#include <gtkmm/entry.h>
#include <sigc++/signal.h>

#include <functional>
#include <optional>
#include <string>

#include "catalogue/Catalogue.h"

class TForm2;

namespace tarvik {

// The Next button's walk through the catalogue's pending sites: load one, ask about it on the next
// press, move on.
class SubmissionWalk {
 public:
  SubmissionWalk(Catalogue& base, Gtk::Entry& Edit2, Gtk::ComboBoxText& CBURL,
                 std::function<void()> navigateAll);

  // The dialog that asks about the current site. Without one, presses only move on.
  void SetDialog(TForm2& dialog) { dialog_ = &dialog; }

  // One press of the Next button.
  void BitBtn3Click();

  // The first record row at or after `from` that is pending; never the header or trailing row.
  static std::optional<int> FindPending(const Catalogue& base, int from);

  // Told when no pending site is left up to the last record row.
  sigc::signal<void(const std::string&)>& signal_notice() { return notice_; }
  static const char* const kNoneLeft;

  int WalkRow = 0;
  bool WalkStarted = false;

 private:
  bool AskAboutCurrentRow();
  void ShowRow(int row);
  void NoneLeft();

  Catalogue& base_;
  Gtk::Entry& Edit2_;
  Gtk::ComboBoxText& CBURL_;
  std::function<void()> navigateAll_;
  TForm2* dialog_ = nullptr;
  sigc::signal<void(const std::string&)> notice_;
};

}  // namespace tarvik
