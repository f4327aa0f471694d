#include "app/ProfilePage.h"

#include <atkmm/object.h>
#include <glibmm/exception.h>

#include <exception>
#include <string>

#include "app/FailureMessage.h"
#include "app/FormLayout.h"
#include "browser/AccessibleName.h"
#include "profile/LengthLimit.h"
#include "profile/LengthNotice.h"
#include "text/HandlerGuard.h"

namespace tarvik {

Gtk::Entry& ProfilePage::Field(ProfileField field) {
  Gtk::Entry* const entries[kProfileFieldCount] = {
      &PURL,    &PName, &PDescription, &PsmallDiscription, &Pkeywords, &Pkeywords2, &PVName,
      &PVSName, &PMail, &PLogin,       &PPassword,         &PPage};
  return *entries[static_cast<std::size_t>(field)];
}

void ProfilePage::BuildProfilePage() {
  // The fields load in the page's order: the left column top to bottom, then the right one.
  for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
    const auto& info = ProfileFields()[i];
    const int left = i < 6 ? 8 : 216;
    const int top = 16 + 40 * static_cast<int>(i % 6);
    auto& label = fieldLabels[i];
    label.set_text(info.caption);
    label.set_xalign(0);
    // The caption's text is 13 pixels high; 3 pixels above the edit.
    FormLayout::Place(TabSheet2, label, left, top - 16);
    FormLayout::Place(TabSheet2, Field(info.field), left, top, 185, 21);
    if (info.maxChars > 0) LimitLength(Field(info.field), info);
  }
  PPassword.set_visibility(false);
  FormLayout::MakeButton(BitBtn2, "object-select", "Сохранить");
  FormLayout::MakeButton(BitBtn5, "application-exit", "Выход");
  FormLayout::Place(TabSheet2, BitBtn2, 424, 96, 81, 25);
  FormLayout::Place(TabSheet2, BitBtn5, 424, 136, 75, 25);
  FormLayout::MakeButton(siteTextsButton, "network-receive", "Заполнить из _сайта");
  siteTextsButton.set_use_underline(true);
  siteTextsButton.set_tooltip_text(
      "Взять название, описания, ключевые слова и e-mail со страницы по адресу «URL проекта»");
  FormLayout::Place(TabSheet2, siteTextsButton, 424, 176, 160, 25);
  // Under the two columns: what is left of the focused box, then what the page has to say.
  lengthLeft.set_xalign(0);
  FormLayout::Place(TabSheet2, lengthLeft, 8, 248, 393, -1);
  profileStatus.set_xalign(0);
  profileStatus.set_line_wrap(true);
  profileStatus.set_selectable(true);
  profileStatus.set_can_focus(false);
  FormLayout::Place(TabSheet2, profileStatus, 8, 272, 497, -1);
  Memo2.set_no_show_all(true);
  FormLayout::Place(TabSheet2, Memo2, 0, 0, 1000, 694);
  TabSheet2.set_focus_chain({&BitBtn2, &PURL, &PName, &PDescription, &PsmallDiscription, &Pkeywords,
                             &Pkeywords2, &PPassword, &PPage, &PLogin, &PMail, &PVSName, &PVName,
                             &siteTextsButton, &BitBtn5});
  FormLayout::ScrollWhenSmall(sheet2Scroll, sheet2View, TabSheet2);
}

void ProfilePage::LimitLength(Gtk::Entry& entry, const ProfileFieldInfo& info) {
  LengthLimit::Attach(entry, info.maxChars);
  // The count is shown while the box has the focus, and follows what is typed.
  const auto count = [this, &entry, max = info.maxChars] {
    if (entry.is_focus()) {
      lengthLeft.set_text(LengthNotice::Left(static_cast<int>(entry.get_text().length()), max));
    } else {
      lengthLeft.set_text("");
    }
  };
  entry.property_is_focus().signal_changed().connect(count);
  entry.signal_changed().connect(count);
  LengthLimit::signal_cut(entry).connect(
      [this, caption = std::string(info.caption), max = info.maxChars](int offered, int kept) {
        SayOnProfilePage(LengthNotice::Cut(caption, offered, kept, max));
      });
}

void ProfilePage::SayOnProfilePage(const Glib::ustring& text) { profileStatus.set_text(text); }

void ProfilePage::SaveProfileAndSay(const std::function<void()>& save) {
  SayOnProfilePage("");
  const auto failed = [this](const std::string& what) {
    SayOnProfilePage("Профиль не сохранён: " + FailureMessage::WithFullStop(what));
  };
  try {
    save();
  } catch (const std::exception& e) {
    failed(e.what());
    throw;
  } catch (const Glib::Exception& e) {
    failed(e.what());
    throw;
  }
  SayOnProfilePage("Профиль сохранён");
}

void ProfilePage::NameProfileControls() {
  for (std::size_t i = 0; i < kProfileFieldCount; ++i) {
    const auto& info = ProfileFields()[i];
    AccessibleName::Caption(fieldLabels[i], Field(info.field), info.caption);
  }
  AccessibleName::Set(siteTextsButton, "Заполнить профиль со страницы сайта");
  AccessibleName::Set(lengthLeft, "Осталось символов");
  AccessibleName::Set(profileStatus, "Состояние профиля");
  // A screen reader tells a status line's changes as they come.
  if (auto accessible = profileStatus.get_accessible()) accessible->set_role(Atk::ROLE_STATUSBAR);
}

void ProfilePage::ShowProfile(ProfileModel& model) {
  for (const auto& info : ProfileFields()) {
    const ProfileField field = info.field;
    Field(field).signal_changed().connect([this, &model, field] {
      if (!showingModel_) model.Set(field, Field(field).get_text());
    });
  }
  // A loaded text is shown whole, even beyond the field's limit for typing.
  model.signal_text_changed().connect([this, &model](ProfileField field) {
    if (Field(field).get_text() == model.Text(field)) return;  // the user's own edit
    showingModel_ = true;
    LengthLimit::SetTextUnlimited(Field(field), model.Text(field));
    showingModel_ = false;
  });
}

void ProfilePage::ShowPasswordState(ProfileStore::PasswordState state, const std::string& problem) {
  using State = ProfileStore::PasswordState;
  PPassword.set_editable(state == State::kReady);
  Glib::ustring hint;
  if (state == State::kPending) {
    PPassword.set_placeholder_text("читается из хранилища…");
    hint = "Пароль ещё читается из хранилища паролей; «Сохранить» его не изменит";
  } else if (state == State::kUnavailable) {
    PPassword.set_placeholder_text("хранилище недоступно");
    hint = "Пароль не удалось прочитать из хранилища паролей: " + problem +
           ". «Сохранить» оставит сохранённый пароль как есть. Перейдите в это поле или нажмите "
           "«Сохранить», чтобы прочитать его снова";
  } else {
    PPassword.set_placeholder_text("");
  }
  if (hint.empty()) {
    gtk_widget_set_tooltip_text(GTK_WIDGET(PPassword.gobj()), nullptr);
  } else {
    PPassword.set_tooltip_text(hint);
  }
  // A screen reader tells the reason as the field's description.
  if (auto accessible = PPassword.get_accessible()) accessible->set_description(hint);
}

void ProfilePage::FollowKeyring(ProfileStore& store,
                                std::function<void(const std::string&)> showFailure) {
  // Going to the field asks again after a failed lookup, so it stays focusable and is made
  // read-only rather than insensitive.
  const auto show = [this, &store] {
    ShowPasswordState(store.Password(), store.PasswordProblem());
  };
  store.signal_password_state().connect(show);
  show();
  // Told once, when the keyring has answered a save; the other fields are written by then.
  store.signal_password_saved().connect([this, showFailure](const std::string& problem) {
    if (problem.empty()) return;
    SayOnProfilePage(problem + ". Остальные поля профиля сохранены");
    showFailure(problem + ".\nОстальные поля профиля сохранены");
  });
  PPassword.property_is_focus().signal_changed().connect([this, &store, showFailure] {
    if (PPassword.is_focus())
      HandlerGuard::Run(showFailure, [&store] { store.RetryPasswordLookup(); });
  });
}

}  // namespace tarvik
