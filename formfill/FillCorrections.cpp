#include "formfill/FillCorrections.h"

#include <cstdlib>
#include <map>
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
  const auto shape = FillShape::FromKey(entry.substr(eq + 1));
  if (!shape) return lesson;
  lesson.taught = true;
  lesson.shape = *shape;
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

std::vector<FillCorrections::Lesson> FillCorrections::LessonsFor(
    const std::vector<ControlDescription>& page) const {
  std::vector<Lesson> lessons(page.size());
  std::map<int, std::vector<std::size_t>> forms;
  for (std::size_t k = 0; k < page.size(); ++k) forms[page[k].formIndex].push_back(k);
  for (const auto& [form, members] : forms) {
    std::vector<ControlDescription> controls;
    for (std::size_t k : members) controls.push_back(page[k]);
    const FormSignature signature(controls, controls.front().formPath);
    for (std::size_t j = 0; j < members.size(); ++j) {
      lessons[members[j]] = Lookup(signature, signature.PositionOf(j));
    }
  }
  return lessons;
}

bool FillCorrections::Learn(const FormSignature& form, int position, const FillShape& shape) {
  if (position < 0 || static_cast<std::size_t>(position) >= form.Controls().size()) return false;
  if (shape.Has(ProfileField::PPassword)) return false;
  const Lesson known = Lookup(form, position);
  if (known.taught && known.shape == shape) return false;
  Lesson lesson;
  lesson.taught = true;
  lesson.shape = shape;
  Put(form, position, lesson);
  return true;
}

void FillCorrections::Unlearn(const FormSignature& form, int position, const Lesson& before) {
  if (position < 0 || static_cast<std::size_t>(position) >= form.Controls().size()) return;
  Put(form, position, before);
}

void FillCorrections::Put(const FormSignature& form, int position, const Lesson& lesson) {
  KeyFilePtr next = Copy();
  const std::string group = GroupOf(form);
  std::vector<std::string> entries;
  for (auto& entry : ListOf(next.get(), group, kFields)) {
    if (PositionOfEntry(entry) != position) entries.push_back(std::move(entry));
  }
  if (lesson.taught) {
    entries.push_back(std::to_string(position) + " " + NameOf(form, position) + "=" +
                      lesson.shape.Key());
  }
  if (entries.empty()) {
    g_key_file_remove_group(next.get(), group.c_str(), nullptr);
  } else {
    g_key_file_set_string(next.get(), group.c_str(), kPath, form.Path().c_str());
    SetList(next.get(), group, kControls, form.Controls());
    SetList(next.get(), group, kFields, entries);
  }
  Save(std::move(next));
}

bool FillCorrections::Forget(const FormSignature& form) {
  if (!Knows(form)) return false;
  KeyFilePtr next = Copy();
  g_key_file_remove_group(next.get(), GroupOf(form).c_str(), nullptr);
  Save(std::move(next));
  return true;
}

FillCorrections::Lesson FillCorrections::FromEdit(const std::string& value, bool filled,
                                                  int maxLength, const ProfileTexts& profile,
                                                  const std::string& filledText) {
  const std::string typed(TextRules::Trim(value));
  Lesson lesson;
  if (typed.empty()) {
    lesson.taught = filled;
    return lesson;
  }
  std::optional<ProfileField> exact, inside, cut;
  int insideCount = 0;  // two texts in the user's words (a name and a surname): not one field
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
  auto taught = [&lesson](FillShape shape) {
    lesson.taught = true;
    lesson.shape = std::move(shape);
    return lesson;
  };
  if (exact) return taught(*exact);
  // The page's limit cut it: the fill cuts the whole text the same way.
  if (cut && maxLength > 0 && FillValue::PageLength(typed) >= maxLength) return taught(*cut);
  // Texts joined word by word; the first words of one only where the fill put it there and the
  // user shortened it (in an empty box, a word or two of a long text is no sign of it).
  if (const auto shape = FillShape::Compose(typed, profile)) {
    if (shape->Parts().size() > 1 || filled) return taught(*shape);
  }
  if (insideCount == 1) return taught(*inside);
  if (cut) return taught(*cut);
  // The fill's text made longer or shorter in a way none of that tells: whatever the user meant,
  // it was not an empty box.
  const std::string was(TextRules::Trim(filledText));
  if (filled && !was.empty() &&
      (typed.find(was) != std::string::npos || was.find(typed) != std::string::npos)) {
    return lesson;
  }
  lesson.taught = filled;
  return lesson;
}

FillShape FillCorrections::Heed(const Lesson& lesson, const ControlDescription& c,
                                std::optional<ProfileField> classified) {
  const FillShape otherwise = classified ? FillShape(*classified) : FillShape();
  if (!lesson.taught) return otherwise;
  const bool textBox =
      c.kind == "textarea" || (c.kind == "input" && (c.type.empty() || c.type == "text" ||
                                                     c.type == "email" || c.type == "url"));
  if (!textBox || c.disabled || c.readOnly || !c.visible) return otherwise;
  return lesson.shape;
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
