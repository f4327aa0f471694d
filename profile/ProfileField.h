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
  int selectorItem;  // the field selector's item that copies this field
};

// In load/save order: ProfileFields()[i].field == ProfileField(i).
inline const std::array<ProfileFieldInfo, kProfileFieldCount>& ProfileFields() {
  static const std::array<ProfileFieldInfo, kProfileFieldCount> fields = {{
      {ProfileField::PURL, "PURL", "URL проекта", 0, "project/url.rtf", 0},
      {ProfileField::PName, "PName", "Название проекта", 0, "project/name.rtf", 1},
      {ProfileField::PDescription, "PDescription", "Описание (до 255 символов)", 255,
       "project/description.rtf", 2},
      {ProfileField::PsmallDiscription, "PsmallDiscription", "Маленькое описание (до 155 символов)",
       155, "project/smalldescription.rtf", 3},
      {ProfileField::Pkeywords, "Pkeywords", "Ключевые слова (через запятую)", 0,
       "project/keywords.rtf", 4},
      {ProfileField::Pkeywords2, "Pkeywords2", "Ключевые слова (через пробел)", 0,
       "project/keywords2.rtf", 5},
      {ProfileField::PVName, "PVName", "Имя владельца", 0, "project/vname.rtf", 8},
      {ProfileField::PVSName, "PVSName", "Фамилия", 0, "project/vsname.rtf", 9},
      {ProfileField::PMail, "PMail", "e-mail", 0, "project/mail.rtf", 6},
      {ProfileField::PLogin, "PLogin", "Логин", 0, "project/login.rtf", 10},
      {ProfileField::PPassword, "PPassword", "Пароль", 0, "project/password.rtf", 11},
      {ProfileField::PPage, "PPage", "Страница, где будут ответные ссылки", 0, "project/page.rtf",
       7},
  }};
  return fields;
}

inline const ProfileFieldInfo& InfoOf(ProfileField field) {
  return ProfileFields()[static_cast<std::size_t>(field)];
}

}  // namespace tarvik
