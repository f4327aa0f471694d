#pragma once

#include <array>
#include <cstddef>

namespace tarvik {

// The twelve profile fields, in the order in which they are loaded and saved (the order of the
// profile page: left column top to bottom, then the right column).
enum class ProfileField {
  PURL,
  PName,
  PDescription,
  PsmallDiscription,
  Pkeywords,
  Pkeywords2,
  PVName,
  PVSName,
  PMail,
  PLogin,
  PPassword,
  PPage
};

constexpr std::size_t kProfileFieldCount = 12;

struct ProfileFieldInfo {
  ProfileField field;
  const char* name;     // the edit's name on the profile page
  const char* caption;  // the label above the edit
  int maxChars;         // what typing and pasting may reach; 0: no limit
  // Relative to the data directory. The password's file is only read (its text lives in the
  // password store), so saving skips it.
  const char* file;
};

// In load/save order: ProfileFields()[i].field == ProfileField(i).
inline const std::array<ProfileFieldInfo, kProfileFieldCount>& ProfileFields() {
  static const std::array<ProfileFieldInfo, kProfileFieldCount> fields = {{
      {ProfileField::PURL, "PURL", "URL проекта", 0, "project/url.rtf"},
      {ProfileField::PName, "PName", "Название проекта", 0, "project/name.rtf"},
      {ProfileField::PDescription, "PDescription", "Описание (до 255 символов)", 255,
       "project/description.rtf"},
      {ProfileField::PsmallDiscription, "PsmallDiscription", "Маленькое описание (до 155 символов)",
       155, "project/smalldescription.rtf"},
      {ProfileField::Pkeywords, "Pkeywords", "Ключевые слова (через запятую)", 0,
       "project/keywords.rtf"},
      {ProfileField::Pkeywords2, "Pkeywords2", "Ключевые слова (через пробел)", 0,
       "project/keywords2.rtf"},
      {ProfileField::PVName, "PVName", "Имя владельца", 0, "project/vname.rtf"},
      {ProfileField::PVSName, "PVSName", "Фамилия", 0, "project/vsname.rtf"},
      {ProfileField::PMail, "PMail", "e-mail", 0, "project/mail.rtf"},
      {ProfileField::PLogin, "PLogin", "Логин", 0, "project/login.rtf"},
      {ProfileField::PPassword, "PPassword", "Пароль", 0, "project/password.rtf"},
      {ProfileField::PPage, "PPage", "Страница, где будут ответные ссылки", 0, "project/page.rtf"},
  }};
  return fields;
}

inline const ProfileFieldInfo& InfoOf(ProfileField field) {
  return ProfileFields()[static_cast<std::size_t>(field)];
}

}  // namespace tarvik
