#pragma once

#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/grid.h>
#include <gtkmm/label.h>
#include <gtkmm/window.h>

#include <array>
#include <string>
#include <vector>

#include "profile/ProfileField.h"
#include "profile/ProfileVariants.h"

namespace tarvik {

// The variants of one profile text, up to five, each in an entry of its own with its length
// under it. The first is the field's own text (the page's box shows the same); the others are
// kept beside the profile's files. Enter accepts, Escape closes without a change.
class VariantsDialog : public Gtk::Dialog {
 public:
  // `variants`: the first, then the others, as they stand.
  VariantsDialog(Gtk::Window& parent, ProfileField field, const std::vector<std::string>& variants);

  // «Варианты названия», «Варианты описания», «Варианты краткого описания».
  static std::string Title(ProfileField field);

  // What the entries hold now: the first, then the others (empty ones included).
  std::string First() const;
  std::vector<std::string> Further() const;

  Gtk::Entry& Entry(std::size_t k) { return entries_[k]; }

 private:
  void Count(std::size_t k);

  int maxChars_;
  Gtk::Grid grid_;
  std::array<Gtk::Label, ProfileVariants::kMaxVariants> captions_;
  std::array<Gtk::Entry, ProfileVariants::kMaxVariants> entries_;
  std::array<Gtk::Label, ProfileVariants::kMaxVariants> counts_;
};

}  // namespace tarvik
