/*
 * Checks that QuickCopy::CopyField selects the whole entry text and puts it on the CLIPBOARD
 * selection. The checks go through GTK's own clipboard API and through an external xclip process.
 * A hidden password also gets an extra target that marks it for password managers. An empty field
 * leaves the clipboard unchanged. A last test checks that the tables between selector items and
 * profile fields map both ways.
 */
#include <gtest/gtest.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>

#include <algorithm>
#include <cstdio>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "profile/QuickCopy.h"
#include "tests/support/Ui.h"

namespace tarvik {
namespace {

const char* const kHint = "x-kde-passwordManagerHint";

// GDK_SELECTION_CLIPBOARD is the Ctrl+C selection, not PRIMARY.
Glib::RefPtr<Gtk::Clipboard> Clipboard() { return Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD); }

std::vector<std::string> Targets() {
  std::vector<std::string> names;
  for (const Glib::ustring& t : Clipboard()->wait_for_targets()) names.push_back(t);
  return names;
}

bool Has(const std::vector<std::string>& list, const std::string& name) {
  return std::find(list.begin(), list.end(), name) != list.end();
}

// Another program's view of the clipboard; the main loop runs meanwhile, so that this process
// can answer it.
std::string Xclip(const std::string& args) {
  // xclip runs on a worker thread because it blocks until this process, the clipboard owner,
  // answers its request.
  auto result = std::async(std::launch::async, [args] {
    std::string out;
    FILE* pipe = popen(("xclip -o -selection clipboard " + args + " 2>/dev/null").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run xclip");
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
  });
  // Keeps the GTK main loop running until xclip ends; without it the owner never serves the
  // request and the test hangs.
  test::PumpUntil(
      [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return result.get();
}

class QuickCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.add(entry_);
    // The entry is shown and mapped before any test, so selection and clipboard calls act on a
    // realized widget.
    test::ShowAndWait(window_);
  }

  void ExpectWholeTextSelected() {
    int start = -1, end = -1;
    EXPECT_TRUE(entry_.get_selection_bounds(start, end));
    EXPECT_EQ(start, 0);
    // Glib::ustring::length counts characters and the selection bounds are character offsets, so a
    // multi-byte emoji counts once on each side.
    EXPECT_EQ(end, static_cast<int>(entry_.get_text().length()));
  }

  Gtk::Window window_;
  Gtk::Entry entry_;
};

TEST_F(QuickCopyTest, PutsTheWholeTextOnTheClipboardAsPlainText) {
  // Leading and trailing spaces, braces, a backslash and an emoji must all come through unchanged.
  const Glib::ustring text = "  Описание {проекта} \\ 😀 ";
  entry_.set_text(text);
  QuickCopy::CopyField(entry_, false);
  EXPECT_EQ(Clipboard()->wait_for_text(), text);
  ExpectWholeTextSelected();
  const auto targets = Targets();
  for (const char* t : {"UTF8_STRING", "text/plain;charset=utf-8", "TEXT", "STRING"})
    EXPECT_TRUE(Has(targets, t)) << t;
  // A non-hidden copy must not carry the password-manager hint.
  EXPECT_FALSE(Has(targets, kHint));
  EXPECT_EQ(Xclip(""), text.raw());

  // A second copy of another field replaces the first.
  entry_.set_text("second");
  QuickCopy::CopyField(entry_, false);
  EXPECT_EQ(Clipboard()->wait_for_text(), "second");
}

TEST_F(QuickCopyTest, CopiesAHiddenPasswordWithTheManagerHint) {
  entry_.set_visibility(false);
  const Glib::ustring password = "пароль\\{} 123";
  entry_.set_text(password);
  QuickCopy::CopyField(entry_, true);
  EXPECT_EQ(Clipboard()->wait_for_text(), password);
  ExpectWholeTextSelected();
  EXPECT_TRUE(Has(Targets(), kHint));
  const Gtk::SelectionData hint = Clipboard()->wait_for_contents(kHint);
  // The hint target's payload is the literal word secret.
  EXPECT_EQ(hint.get_data_as_string(), "secret");
  // Other programs see the same.
  EXPECT_EQ(Xclip(""), password.raw());
  // The hint must also be listed in the TARGETS that other programs see.
  EXPECT_NE(Xclip("-t TARGETS").find(kHint), std::string::npos);
}

TEST_F(QuickCopyTest, EmptyFieldLeavesTheClipboardAsItWas) {
  Clipboard()->set_text("older content");
  // Lets the main loop take ownership of the clipboard before the empty copies run.
  test::PumpPending();
  entry_.set_text("");
  QuickCopy::CopyField(entry_, false);
  // Neither the normal nor the password path may clear the clipboard for empty text.
  QuickCopy::CopyField(entry_, true);
  EXPECT_EQ(Clipboard()->wait_for_text(), "older content");
  EXPECT_EQ(Xclip(""), "older content");
}

TEST(QuickCopyTables, SelectorItemsAndFieldsMapBothWays) {
  // Every selector index must survive the round trip field and back to itself.
  for (int item = 0; item < static_cast<int>(kSelectorItemCount); ++item)
    EXPECT_EQ(SelectorItemForField(FieldForSelectorItem(item)), item);
  EXPECT_THROW(FieldForSelectorItem(-1), std::out_of_range);
  EXPECT_THROW(FieldForSelectorItem(12), std::out_of_range);
  EXPECT_EQ(FieldForSelectorItem(7), ProfileField::PPage);
  EXPECT_EQ(FieldForSelectorItem(8), ProfileField::PVName);
}

}  // namespace
}  // namespace tarvik
