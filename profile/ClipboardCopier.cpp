/*
 * Copies a profile field to the clipboard through QuickCopy and, for a password, starts a timer
 * that empties the clipboard only if that password is still there. Each copy gets its own shared
 * flag, and QuickCopy's notice that the copy was replaced clears that flag.
 */
#include "profile/ClipboardCopier.h"

#include <glibmm/main.h>
#include <gtkmm/clipboard.h>

#include <string>

#include "profile/QuickCopy.h"

namespace tarvik {

ClipboardCopier::ClipboardCopier(std::chrono::milliseconds passwordLifetime)
    : passwordLifetime_(passwordLifetime) {}

ClipboardCopier::~ClipboardCopier() { ForgetPassword(); }

Glib::ustring ClipboardCopier::Copy(Gtk::Entry& entry, ProfileField field) {
  const bool password = field == ProfileField::PPassword;
  const std::string what = kSelectorItems[SelectorItemForField(field)].text;
  // Replacing the clipboard's password tells the flag of that copy, before this one is set.
  auto holds = std::make_shared<bool>(password);
  const bool copied = QuickCopy::CopyField(entry, password, [holds] { *holds = false; });
  if (!copied) return "Поле «" + what + "» пустое: в буфере осталось прежнее";
  holdsPassword_ = holds;
  // Stops the timer of an earlier password so it cannot empty the clipboard early, while it holds
  // this copy.
  timer_.disconnect();
  if (!password) return "Скопировано в буфер: " + what;
  timer_ = Glib::signal_timeout().connect(
      [this] {
        ForgetPassword();
        return false;
      },
      static_cast<unsigned>(passwordLifetime_.count()));
  // Rounds up to whole seconds: 30000 ms gives 30, 1500 ms gives 2.
  const auto seconds = (passwordLifetime_.count() + 999) / 1000;
  return "Пароль скопирован, буфер очистится через " + std::to_string(seconds) + " с";
}

void ClipboardCopier::ForgetPassword() {
  timer_.disconnect();
  // Nothing to clear when no password was copied or another copy replaced it.
  if (!*holdsPassword_) return;
  *holdsPassword_ = false;
  Gtk::Clipboard::get(GDK_SELECTION_CLIPBOARD)->clear();
}

}  // namespace tarvik
