// The password leaves the clipboard once its time is up or the copier goes, while anything copied
// after it, here or by another program, stays; every copy says what it did.
#include <gtest/gtest.h>
#include <gtkmm/box.h>
#include <gtkmm/clipboard.h>
#include <gtkmm/entry.h>
#include <gtkmm/window.h>

#include <chrono>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "profile/ClipboardCopier.h"
#include "tests/support/Ui.h"

namespace tarvik {
namespace {

using namespace std::chrono_literals;

// Runs a shell command beside the main loop, so that this process can answer the clipboard
// requests it makes; its output.
std::string Outside(const std::string& command) {
  auto result = std::async(std::launch::async, [command] {
    std::string out;
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) throw std::runtime_error("cannot run " + command);
    char buf[256];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
    pclose(pipe);
    return out;
  });
  test::PumpUntil(
      [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  return result.get();
}

std::string OtherProgramsClipboard() { return Outside("xclip -o -selection clipboard"); }

std::optional<std::string> OwnClipboard() {
  const Glib::ustring text = Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->wait_for_text();
  if (text.empty()) return std::nullopt;
  return text.raw();
}

class ClipboardCopierTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* box = Gtk::make_managed<Gtk::Box>(Gtk::ORIENTATION_VERTICAL);
    box->add(password_);
    box->add(login_);
    window_.add(*box);
    password_.set_visibility(false);
    password_.set_text("Пароль-42{}");
    login_.set_text("ivan");
    test::ShowAndWait(window_);
  }

  // Waits past the copier's lifetime for the password (a test's short one).
  static void WaitPast(std::chrono::milliseconds time) {
    test::PumpUntil([] { return false; }, static_cast<int>(time.count()));
  }

  Gtk::Window window_;
  Gtk::Entry password_, login_;
};

TEST_F(ClipboardCopierTest, PasswordIsGoneOnceItsTimeIsUp) {
  ClipboardCopier copier(300ms);
  EXPECT_EQ(copier.Copy(password_, ProfileField::PPassword),
            "Пароль скопирован, буфер очистится через 1 с");
  EXPECT_EQ(OtherProgramsClipboard(), "Пароль-42{}");
  EXPECT_TRUE(copier.HoldsPassword());
  WaitPast(600ms);
  EXPECT_FALSE(copier.HoldsPassword());
  EXPECT_EQ(OwnClipboard(), std::nullopt);
  EXPECT_EQ(OtherProgramsClipboard(), "");
}

TEST_F(ClipboardCopierTest, TheProgramsEndTakesThePasswordWithIt) {
  {
    ClipboardCopier copier;
    EXPECT_EQ(copier.Copy(password_, ProfileField::PPassword),
              "Пароль скопирован, буфер очистится через 30 с");
    EXPECT_EQ(OwnClipboard(), "Пароль-42{}");
  }
  EXPECT_EQ(OwnClipboard(), std::nullopt);
  EXPECT_EQ(OtherProgramsClipboard(), "");
}

// What came after the password is not the password: neither a later copy nor another program's
// text is cleared.
TEST_F(ClipboardCopierTest, LeavesWhatCameAfterThePassword) {
  {
    ClipboardCopier copier(300ms);
    copier.Copy(password_, ProfileField::PPassword);
    EXPECT_EQ(copier.Copy(login_, ProfileField::PLogin), "Скопировано в буфер: Логин");
    WaitPast(600ms);
    EXPECT_EQ(OtherProgramsClipboard(), "ivan");
  }
  EXPECT_EQ(OwnClipboard(), "ivan");

  ClipboardCopier copier(300ms);
  copier.Copy(password_, ProfileField::PPassword);
  Outside("printf 'другая программа' | xclip -i -selection clipboard >/dev/null");
  ASSERT_TRUE(test::PumpUntil([&] { return !copier.HoldsPassword(); }));
  WaitPast(600ms);
  EXPECT_EQ(OwnClipboard(), "другая программа");
}

TEST_F(ClipboardCopierTest, EmptyFieldSaysTheClipboardKeptItsText) {
  ClipboardCopier copier(300ms);
  copier.Copy(login_, ProfileField::PLogin);
  Gtk::Entry empty;
  EXPECT_EQ(copier.Copy(empty, ProfileField::PPage),
            "Поле «Страница с обратной ссылкой» пустое: в буфере осталось прежнее");
  EXPECT_EQ(OwnClipboard(), "ivan");
  EXPECT_EQ(copier.Copy(empty, ProfileField::PPassword),
            "Поле «Пароль» пустое: в буфере осталось прежнее");
  EXPECT_FALSE(copier.HoldsPassword());
}

}  // namespace
}  // namespace tarvik
