#include "formfill/FillCorrections.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>
#include <vector>

#include "text/SettingsFile.h"
#include "text/TextRules.h"

namespace tarvik {

namespace {

constexpr const char* kPath = "path";
constexpr const char* kControls = "controls";
constexpr const char* kFields = "fields";
constexpr const char* kEmpty = "-";

std::string GroupOf(const FormSignature& form) { return "form " + form.Key(); }

std::vector<std::string> ListOf(GKeyFile* keys, const std::string& group, const char* key) {
  std::vector<std::string> out;
  gsize length = 0;
  gchar** list = g_key_file_get_string_list(keys, group.c_str(), key, &length, nullptr);
  for (gsize i = 0; list && i < length; ++i) out.emplace_back(list[i]);
  g_strfreev(list);
  return out;
}

void SetList(GKeyFile* keys, const std::string& group, const char* key,
             const std::vector<std::string>& items) {
  std::vector<const gchar*> raw;
  for (const auto& item : items) raw.push_back(item.c_str());
  g_key_file_set_string_list(keys, group.c_str(), key, raw.data(), raw.size());
}

// "3 descr=PsmallDiscription": the control's position, its name (for the reader), the field.
// Position -1 for an entry that does not read so; such an entry is kept as it stands.
int PositionOfEntry(const std::string& entry) {
  const auto space = entry.find(' ');
  if (space == 0 || space == std::string::npos) return -1;
  for (std::size_t i = 0; i < space; ++i) {
    if (entry[i] < '0' || entry[i] > '9') return -1;
  }
  return space > 6 ? -1 : std::atoi(entry.substr(0, space).c_str());
}

FillCorrections::Lesson LessonOfEntry(const std::string& entry) {
  FillCorrections::Lesson lesson;
  const auto eq = entry.rfind('=');
  if (eq == std::string::npos) return lesson;
  const std::string field = entry.substr(eq + 1);
  lesson.taught = field == kEmpty;
  for (const auto& info : ProfileFields()) {
    if (field == info.name && info.field != ProfileField::PPassword) {
      lesson.taught = true;
      lesson.field = info.field;
    }
  }
  return lesson;
}

std::string NameOf(const FormSignature& form, int position) {
  const std::string& control = form.Controls()[static_cast<std::size_t>(position)];
  const auto second = control.find(' ', control.find(' ') + 1);
  return second == std::string::npos ? std::string() : control.substr(second + 1);
}

}  // namespace

FillCorrections::FillCorrections(std::string directory)
    : directory_(std::move(directory)), keys_(g_key_file_new()) {}

std::string FillCorrections::File() const {
  return SettingsFile(directory_, "corrections.ini").Path();
}

std::string FillCorrections::Load() {
  keys_.reset(g_key_file_new());
  unreadable_ = false;
  const SettingsFile file(File());
  std::string reason;
  if (file.Load(keys_, &reason) == SettingsFile::State::kUnreadable) {
    unreadable_ = true;
    return "Файл исправлений заполнения " + file.Path() + " не прочитан (" + reason +
           "); исправления не применяются и не запоминаются, файл оставлен как есть";
  }
  return std::string();
}

FillCorrections::Lesson FillCorrections::Lookup(const FormSignature& form, int position) const {
  if (position < 0) return Lesson();
  for (const auto& entry : ListOf(keys_.get(), GroupOf(form), kFields)) {
    if (PositionOfEntry(entry) == position) return LessonOfEntry(entry);
  }
  return Lesson();
}

bool FillCorrections::Knows(const FormSignature& form) const {
  return g_key_file_has_group(keys_.get(), GroupOf(form).c_str());
}

bool FillCorrections::Learn(const FormSignature& form, int position, Taught field) {
  if (position < 0 || static_cast<std::size_t>(position) >= form.Controls().size()) return false;
  if (field == ProfileField::PPassword) return false;
  const Lesson known = Lookup(form, position);
  if (known.taught && known.field == field) return false;
  KeyFilePtr next = Copy();
  const std::string group = GroupOf(form);
  std::vector<std::string> entries;
  for (auto& entry : ListOf(next.get(), group, kFields)) {
    if (PositionOfEntry(entry) != position) entries.push_back(std::move(entry));
  }
  entries.push_back(std::to_string(position) + " " + NameOf(form, position) + "=" +
                    (field ? InfoOf(*field).name : kEmpty));
  g_key_file_set_string(next.get(), group.c_str(), kPath, form.Path().c_str());
  SetList(next.get(), group, kControls, form.Controls());
  SetList(next.get(), group, kFields, entries);
  Save(std::move(next));
  return true;
}

bool FillCorrections::Forget(const FormSignature& form) {
  if (!Knows(form)) return false;
  KeyFilePtr next = Copy();
  g_key_file_remove_group(next.get(), GroupOf(form).c_str(), nullptr);
  Save(std::move(next));
  return true;
}

FillCorrections::Lesson FillCorrections::FromEdit(const std::string& value, bool filled,
                                                  int maxLength, const ProfileTexts& profile) {
  const std::string typed(TextRules::Trim(value));
  Lesson lesson;
  if (typed.empty()) {
    lesson.taught = filled;
    return lesson;
  }
  std::optional<ProfileField> exact, inside, cut;
  int insideCount = 0;  // two texts in the user's words (a first name and a surname): no lesson
  for (const auto& info : ProfileFields()) {
    if (info.field == ProfileField::PPassword) continue;
    const std::string text(TextRules::Trim(profile[static_cast<std::size_t>(info.field)]));
    if (text.empty()) continue;
    if (typed == text) {
      if (!exact) exact = info.field;
    } else if (text.size() >= 3 && typed.find(text) != std::string::npos) {
      inside = info.field;
      ++insideCount;
    } else if (!cut && text.compare(0, typed.size(), typed) == 0 &&
               (typed.size() >= text.size() / 2 ||
                (maxLength > 0 && FillValue::PageLength(typed) >= maxLength))) {
      cut = info.field;
    }
  }
  if (insideCount > 1) inside.reset();
  for (const auto& found : {exact, inside, cut}) {
    if (found) {
      lesson.taught = true;
      lesson.field = found;
      return lesson;
    }
  }
  lesson.taught = filled;
  return lesson;
}

std::optional<ProfileField> FillCorrections::Heed(const Lesson& lesson, const ControlDescription& c,
                                                  std::optional<ProfileField> classified) {
  if (!lesson.taught) return classified;
  const bool textBox =
      c.kind == "textarea" || (c.kind == "input" && (c.type.empty() || c.type == "text" ||
                                                     c.type == "email" || c.type == "url"));
  if (!textBox || c.disabled || c.readOnly || !c.visible) return classified;
  return lesson.field;
}

FillCorrections::KeyFilePtr FillCorrections::Copy() const {
  gsize length = 0;
  GCharPtr data(g_key_file_to_data(keys_.get(), &length, nullptr));
  KeyFilePtr copy(g_key_file_new());
  g_key_file_load_from_data(copy.get(), data.get(), length, G_KEY_FILE_KEEP_COMMENTS, nullptr);
  return copy;
}

void FillCorrections::Save(KeyFilePtr next) {
  const SettingsFile file(File());
  if (unreadable_) {
    throw std::runtime_error(
        "Файл исправлений заполнения " + file.Path() +
        " испорчен; исправление не запомнено. Исправьте или удалите этот файл");
  }
  GCharPtr comment(g_key_file_get_comment(next.get(), nullptr, nullptr, nullptr));
  if (!comment || !*comment) {
    g_key_file_set_comment(next.get(), nullptr, nullptr,
                           " Tarvik: the profile field each box of a corrected form takes (\"-\": "
                           "left empty).\n Field names only; one group a form, by its controls and "
                           "the path it sends to.",
                           nullptr);
  }
  file.Save(next.get());
  keys_ = std::move(next);
}

}  // namespace tarvik
